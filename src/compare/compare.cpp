#include "compare/summary.h"
#include "core/engine.h"

#include <algorithm>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace arborin {

namespace {

constexpr std::size_t kSeparatorWidth = 50;

// The first count entries of a list; the count never reaches past the list.
std::span<const std::string> entries_of(const std::vector<std::string>& list, std::size_t count) {
    return {list.data(), std::min(count, list.size())};
}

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

std::string finding_line(std::string_view word, std::string_view kind, std::string_view entry) {
    std::string line;
    line.reserve(word.size() + kind.size() + 2 + entry.size());
    line.append(word).append(" ").append(kind).append(" ").append(entry);
    return line;
}

// A count keeps one blank before its digits, the place of a sign.
std::string count_line(std::size_t count, std::string_view word, std::string_view kind) {
    std::string line(" ");
    line.append(std::to_string(count)).append(" ").append(word).append(" ").append(kind);
    line.append("s");
    return line;
}

} // namespace

// Reports every stored entry the current list lacks as missing and every current entry the
// stored list lacks as redundant, each group in its own list's order. Hash sets give the
// same lines as searching the other list entry by entry, repeated entries included, in
// linear time.
void Engine::compare() {
    auto& s = state;
    if (!s.file_mode) {
        surface_.replace_report({});
        s.missing_count = 0;
        s.redundant_count = 0;
    }
    // In file mode the redundant entries of the earlier calls stay and this call's follow.
    s.redundant_list.resize(s.redundant_count);

    const auto stored = entries_of(s.stored_list, s.stored_count);
    const auto current = entries_of(s.current_list, s.current_count);
    // An unchanged directory gives the same entries in the same order: nothing to report,
    // and no sets to build.
    if (!std::ranges::equal(stored, current)) {
        const EntrySet present(current);
        for (const auto& entry : stored) {
            if (!present.contains(entry)) {
                surface_.append_line(finding_line("Missing", s.kind, entry));
                ++s.missing_count;
            }
        }
        if (!current.empty()) {
            const EntrySet known(stored);
            for (const auto& entry : current) {
                if (!known.contains(entry)) {
                    surface_.append_line(finding_line("redundant", s.kind, entry));
                    s.redundant_list.push_back(entry);
                    ++s.redundant_count;
                }
            }
        }
    }
    s.errors = s.missing_count + s.redundant_count;
    if (!s.file_mode) {
        write_summary(*this);
    }
}

void write_summary(Engine& engine) {
    const auto& s = engine.state;
    auto& surface = engine.surface();
    surface.append_line(std::string(kSeparatorWidth, '-'));
    if (s.missing_count > 0) {
        surface.append_line(count_line(s.missing_count, "missing", s.kind));
    }
    if (s.redundant_count > 0) {
        surface.append_line(count_line(s.redundant_count, "redundant", s.kind));
    }
    if (s.errors == 0) {
        surface.append_line("No errors found with " + s.kind + "s");
    }
    surface.append_line({});
}

} // namespace arborin
