#include "compare/comparison.h"

#include "compare/sorted_merge.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace arborin {

namespace {

// Positions in an entry set are 32 bits, one value kept for an empty slot.
constexpr std::size_t kEntrySetLimit = static_cast<std::uint32_t>(-1);

// The entries of a list, found by their text: an open-addressing table of positions in the
// list, sized once, so that a large directory costs no allocation per entry.
template <class List> class EntrySet {
  public:
    explicit EntrySet(const List& entries) : entries_(entries) {
        std::size_t size = 16;
        while (size < 2 * entries.size()) {
            size *= 2;
        }
        slots_.assign(size, kEmpty);
        mask_ = size - 1;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string_view entry = entries[i];
            std::size_t slot = std::hash<std::string_view>{}(entry)&mask_;
            while (slots_[slot] != kEmpty) {
                if (std::string_view(entries_[slots_[slot]]) == entry) {
                    break; // a repeated entry: the first one stands for both
                }
                slot = (slot + 1) & mask_;
            }
            slots_[slot] = static_cast<std::uint32_t>(i);
        }
    }

    bool contains(std::string_view entry) const {
        for (std::size_t slot = std::hash<std::string_view>{}(entry)&mask_; slots_[slot] != kEmpty;
             slot = (slot + 1) & mask_) {
            if (std::string_view(entries_[slots_[slot]]) == entry) {
                return true;
            }
        }
        return false;
    }

  private:
    // Positions fit 32 bits: half the table's size on the largest directories.
    static constexpr std::uint32_t kEmpty = static_cast<std::uint32_t>(-1);
    const List& entries_;
    std::vector<std::uint32_t> slots_;
    std::size_t mask_ = 0;
};

template <class List> bool sorted_by_bytes(const List& entries) {
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (std::string_view(entries[i]) < std::string_view(entries[i - 1])) {
            return false;
        }
    }
    return true;
}

// A list already known to be in byte order, gone through by position.
template <class List> class SortedSide {
  public:
    explicit SortedSide(const List& list) : list_(list) {}

    bool at_end() const { return at_ == list_.size(); }
    bool in_order() const { return true; }
    std::string_view name() const { return list_[at_]; }
    std::size_t place() const { return at_; }
    void advance() { ++at_; }
    void pass_over_run() {
        const std::string_view run = list_[at_];
        while (!at_end() && std::string_view(list_[at_]) == run) {
            ++at_;
        }
    }

  private:
    const List& list_;
    std::size_t at_ = 0;
};

// Two lists in byte order are compared in one pass side by side: no table to build, and each
// list's findings come in its own order.
template <class List> Findings findings_of_sorted(const List& stored, const List& current) {
    Findings findings;
    SortedSide<List> stored_side(stored);
    SortedSide<List> current_side(current);
    merge_in_byte_order(
        stored_side, current_side,
        [&findings](const SortedSide<List>& side) { findings.missing.push_back(side.place()); },
        [&findings](const SortedSide<List>& side) { findings.redundant.push_back(side.place()); });
    return findings;
}

template <class List> Findings findings_by_bytes(const List& stored, const List& current) {
    if (sorted_by_bytes(stored) && sorted_by_bytes(current)) {
        return findings_of_sorted(stored, current);
    }
    if (stored.size() >= kEntrySetLimit || current.size() >= kEntrySetLimit) {
        throw std::length_error("a list of entries too long to compare");
    }
    Findings findings;
    const EntrySet<List> present(current);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (!present.contains(stored[i])) {
            findings.missing.push_back(i);
        }
    }
    if (!current.empty()) {
        const EntrySet<List> known(stored);
        for (std::size_t i = 0; i < current.size(); ++i) {
            if (!known.contains(current[i])) {
                findings.redundant.push_back(i);
            }
        }
    }
    return findings;
}

// Where names ignore case the lists are matched as multisets: first by exact spelling, then
// what is left of each list by key, one stored entry to one current entry in list order. A
// rename in case is so no difference, while a second spelling beside the first (a new
// "a.txt" next to the renamed "A.TXT") stays found. Only the entries left by the first pass
// need a key.
template <class List>
Findings findings_ignoring_case(const List& stored, const List& current, const NameMatch& names) {
    Findings exact = findings_by_bytes(stored, current);
    if (exact.missing.empty() || exact.redundant.empty()) {
        return exact;
    }
    struct Unpaired {
        std::vector<std::size_t> positions; // in the stored list, in its order
        std::size_t taken = 0;              // the first ones, paired already
    };
    std::unordered_map<std::string, Unpaired> stored_by_key;
    for (const std::size_t i : exact.missing) {
        stored_by_key[names.key(stored[i])].positions.push_back(i);
    }
    Findings findings;
    for (const std::size_t i : exact.redundant) {
        const auto found = stored_by_key.find(names.key(current[i]));
        if (found == stored_by_key.end() || found->second.taken == found->second.positions.size()) {
            findings.redundant.push_back(i);
        } else {
            ++found->second.taken;
        }
    }
    for (const auto& [key, unpaired] : stored_by_key) {
        findings.missing.insert(findings.missing.end(),
                                unpaired.positions.begin() +
                                    static_cast<std::ptrdiff_t>(unpaired.taken),
                                unpaired.positions.end());
    }
    std::ranges::sort(findings.missing);
    return findings;
}

template <class List>
Findings compare_lists(const List& stored, const List& current, const NameMatch& names) {
    // An unchanged directory gives the same entries in the same order: no sets to build, and
    // no keys.
    if (std::ranges::equal(stored, current)) {
        return {};
    }
    return names.by_bytes() ? findings_by_bytes(stored, current)
                            : findings_ignoring_case(stored, current, names);
}

} // namespace

Findings compare_entries(std::span<const std::string> stored, std::span<const std::string> current,
                         const NameMatch& names) {
    return compare_lists(stored, current, names);
}

Findings compare_entries(const NameList& stored, const NameList& current, const NameMatch& names) {
    return compare_lists(stored, current, names);
}

} // namespace arborin
