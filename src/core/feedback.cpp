#include "core/feedback.h"

namespace arborin {

void FeedbackSurface::append_line(std::string_view piece) {
    std::string line;
    line.reserve(piece.size() + kNl.size());
    line.append(piece).append(kNl);
    append_text(line);
}

void FeedbackSurface::append_own_line(std::string_view piece) {
    // Only the last bytes matter; this is for the rare line that tells a failure.
    const std::string report = read_report();
    if (!report.empty() && !report.ends_with(kNl)) {
        append_text(kNl);
    }
    append_line(piece);
}

} // namespace arborin
