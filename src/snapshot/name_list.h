#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace arborin {

// Names kept back to back in one byte pool, each found by where it starts and how long it
// is: a directory of a million files costs a few large allocations, not a string per name.
// Sorting or removing names moves only their places, never their bytes.
class NameList {
  public:
    class Iterator;

    NameList() = default;
    explicit NameList(std::span<const std::string> names);

    std::size_t size() const { return places_.size(); }
    bool empty() const { return places_.empty(); }
    // The memory the names and their places take.
    std::size_t bytes() const { return pool_.size() + places_.size() * sizeof(Place); }
    std::string_view operator[](std::size_t index) const {
        const Place& place = places_[index];
        return {pool_.data() + place.offset, place.length};
    }
    std::string_view at(std::size_t index) const;
    Iterator begin() const;
    Iterator end() const;

    void push_back(std::string_view name);
    // Places name at index, moving the names from there on one place back.
    void insert(std::size_t index, std::string_view name);
    // Removes every name the predicate holds for, keeping the order of the rest.
    template <class Predicate> void erase_if(Predicate removed);
    // Empties the list, keeping its capacity for the next names.
    void clear();

    // Orders the names by their bytes, as strcmp orders them.
    void sort_by_bytes();

    // The same names in the same order.
    friend bool operator==(const NameList& a, const NameList& b);

  private:
    struct Place {
        std::uint32_t offset;
        std::uint32_t length;
    };

    std::string pool_;
    std::vector<Place> places_;
};

class NameList::Iterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    Iterator() = default;
    Iterator(const NameList* list, std::size_t index) : list_(list), index_(index) {}

    std::string_view operator*() const { return (*list_)[index_]; }
    std::string_view operator[](difference_type n) const {
        return (*list_)[index_ + static_cast<std::size_t>(n)];
    }
    Iterator& operator++() {
        ++index_;
        return *this;
    }
    Iterator operator++(int) {
        Iterator was = *this;
        ++index_;
        return was;
    }
    Iterator& operator--() {
        --index_;
        return *this;
    }
    Iterator operator--(int) {
        Iterator was = *this;
        --index_;
        return was;
    }
    Iterator& operator+=(difference_type n) {
        index_ += static_cast<std::size_t>(n);
        return *this;
    }
    Iterator& operator-=(difference_type n) {
        index_ -= static_cast<std::size_t>(n);
        return *this;
    }
    friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
    friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
    friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) {
        return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }
    friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.index_ <=> b.index_; }

  private:
    const NameList* list_ = nullptr;
    std::size_t index_ = 0;
};

inline NameList::Iterator NameList::begin() const {
    return {this, 0};
}

inline NameList::Iterator NameList::end() const {
    return {this, places_.size()};
}

template <class Predicate> void NameList::erase_if(Predicate removed) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < places_.size(); ++i) {
        if (!removed((*this)[i])) {
            places_[kept++] = places_[i];
        }
    }
    places_.resize(kept);
}

} // namespace arborin
