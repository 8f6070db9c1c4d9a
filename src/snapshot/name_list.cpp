#include "snapshot/name_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace arborin {

namespace {

// The first eight bytes of a name as a number that orders like the bytes themselves.
std::uint64_t leading_bytes(std::string_view name) {
    std::array<unsigned char, 8> bytes{};
    if (!name.empty()) {
        std::memcpy(bytes.data(), name.data(), std::min(name.size(), bytes.size()));
    }
    std::uint64_t head = 0;
    for (const unsigned char byte : bytes) {
        head = (head << 8) | byte;
    }
    return head;
}

} // namespace

NameList::NameList(std::span<const std::string> names) {
    places_.reserve(names.size());
    for (const std::string& name : names) {
        push_back(name);
    }
}

std::string_view NameList::at(std::size_t index) const {
    if (index >= places_.size()) {
        throw std::out_of_range("no name at this index");
    }
    return (*this)[index];
}

void NameList::push_back(std::string_view name) {
    // Places hold 32-bit offsets: far beyond the names of any one directory, or all the
    // names in which two snapshots of a tree differ.
    if (pool_.size() + name.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("a list of names exceeds 4 GiB, more than it can hold");
    }
    places_.push_back(
        {static_cast<std::uint32_t>(pool_.size()), static_cast<std::uint32_t>(name.size())});
    pool_.append(name);
}

void NameList::insert(std::size_t index, std::string_view name) {
    push_back(name);
    std::rotate(places_.begin() + static_cast<std::ptrdiff_t>(index), places_.end() - 1,
                places_.end());
}

void NameList::clear() {
    pool_.clear();
    places_.clear();
}

// Names in one directory often share long beginnings; comparing the leading bytes as one
// number first settles most comparisons without a call to memcmp. The pool is then written
// again in the new order, so that whatever goes through the names later reads it front to
// back instead of jumping about a large directory's pool.
void NameList::sort_by_bytes() {
    {
        struct Key {
            std::uint64_t head;
            Place place;
        };
        std::vector<Key> keys;
        keys.reserve(places_.size());
        for (std::size_t i = 0; i < places_.size(); ++i) {
            keys.push_back({leading_bytes((*this)[i]), places_[i]});
        }
        const auto text = [this](const Place& place) {
            return std::string_view(pool_.data() + place.offset, place.length);
        };
        std::sort(keys.begin(), keys.end(), [&text](const Key& a, const Key& b) {
            return a.head != b.head ? a.head < b.head : text(a.place) < text(b.place);
        });
        for (std::size_t i = 0; i < keys.size(); ++i) {
            places_[i] = keys[i].place;
        }
    }
    std::size_t bytes = 0;
    for (const Place& place : places_) {
        bytes += place.length;
    }
    std::string sorted;
    sorted.reserve(bytes);
    for (Place& place : places_) {
        const auto offset = static_cast<std::uint32_t>(sorted.size());
        sorted.append(pool_, place.offset, place.length);
        place.offset = offset;
    }
    pool_ = std::move(sorted);
}

bool operator==(const NameList& a, const NameList& b) {
    return std::ranges::equal(a, b);
}

} // namespace arborin
