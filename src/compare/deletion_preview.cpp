#include "compare/deletion_preview.h"

#include "platform/trash.h"

#include <algorithm>

namespace arborin {

namespace {

constexpr std::size_t kNamesShown = 10;

} // namespace

std::string with_thousands(std::size_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

std::string deletion_preview(std::string_view kind, const std::vector<std::string>& entries,
                             std::size_t count) {
    const bool dirs = kind == "Dir";
    const std::string_view noun =
        dirs ? (count == 1 ? "directory" : "directories") : (count == 1 ? "file" : "files");
    std::string text = with_thousands(count) + " redundant " + std::string(noun) +
                       " would be deleted" + (dirs ? ", with the files they hold" : "") + ":\n";
    const std::size_t shown = std::min({count, entries.size(), kNamesShown});
    for (std::size_t i = 0; i < shown; ++i) {
        text.append(entries[i]).push_back('\n');
    }
    if (count > shown) {
        text.append("... and " + with_thousands(count - shown) + " more, all listed in the report");
    } else if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

} // namespace arborin

namespace arborin {

std::string deletion_destination(std::size_t count, const TrashCan* trash, bool for_good_asked) {
    if (for_good_asked || trash == nullptr) {
        return "They will be deleted for good.";
    }
    if (trash->place()) {
        return "They go to the Trash.";
    }
    return with_thousands(count) +
           " of them cannot go to the Trash and will be deleted for good.\n(" + trash->why_not() +
           ")";
}

} // namespace arborin
