#include "compare/comparison.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace arborin {

namespace {

// The entries of a list, found by their text: an open-addressing table of positions in the
// list, sized once, so that a large directory costs no allocation per entry.
class EntrySet {
  public:
    explicit EntrySet(std::span<const std::string> entries) : entries_(entries) {
        std::size_t size = 16;
        while (size < 2 * entries.size()) {
            size *= 2;
        }
        slots_.assign(size, kEmpty);
        mask_ = size - 1;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::size_t slot = std::hash<std::string_view>{}(entries[i]) & mask_;
            while (slots_[slot] != kEmpty) {
                if (entries_[slots_[slot]] == entries[i]) {
                    break; // a repeated entry: the first one stands for both
                }
                slot = (slot + 1) & mask_;
            }
            slots_[slot] = i;
        }
    }

    bool contains(std::string_view entry) const {
        for (std::size_t slot = std::hash<std::string_view>{}(entry)&mask_; slots_[slot] != kEmpty;
             slot = (slot + 1) & mask_) {
            if (entries_[slots_[slot]] == entry) {
                return true;
            }
        }
        return false;
    }

  private:
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
    std::span<const std::string> entries_;
    std::vector<std::size_t> slots_;
    std::size_t mask_ = 0;
};

std::vector<std::string> keys_of(std::span<const std::string> entries, const NameMatch& names) {
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const std::string& entry : entries) {
        keys.push_back(names.key(entry));
    }
    return keys;
}

} // namespace

Findings compare_entries(std::span<const std::string> stored, std::span<const std::string> current,
                         const NameMatch& names) {
    Findings findings;
    // An unchanged directory gives the same entries in the same order: no sets to build, and
    // no keys.
    if (std::ranges::equal(stored, current)) {
        return findings;
    }
    if (!names.by_bytes()) {
        return compare_entries(keys_of(stored, names), keys_of(current, names));
    }
    const EntrySet present(current);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (!present.contains(stored[i])) {
            findings.missing.push_back(i);
        }
    }
    if (!current.empty()) {
        const EntrySet known(stored);
        for (std::size_t i = 0; i < current.size(); ++i) {
            if (!known.contains(current[i])) {
                findings.redundant.push_back(i);
            }
        }
    }
    return findings;
}

} // namespace arborin
