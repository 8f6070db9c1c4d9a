#include "core/feedback.h"

namespace arborin {

void FeedbackSurface::append_line(std::string_view piece) {
    std::string line;
    line.reserve(piece.size() + kNl.size());
    line.append(piece).append(kNl);
    append_text(line);
}

} // namespace arborin
