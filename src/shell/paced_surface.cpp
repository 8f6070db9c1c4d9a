/*
 * Implements the window's FeedbackSurface over a FramePacer. Report writes go through the pacer
 * and record whether the last one replaced the report. Lights map to picture indexes by
 * kLightOrder, and progress and repaints call on_step. Boxes make the pacer follow at once before
 * they run and restart its frame clock afterwards. Subclasses supply drawing and boxes;
 * begin_command and end_command bound the stretch paced at frame rate.
 */
#include "shell/paced_surface.h"

#include "shell/lights.h"

namespace arborin::shell {

std::string box_detail(std::string_view detail, std::string_view more_lines_are) {
    std::string shown;
    std::size_t lines = 0;
    std::size_t at = 0;
    while (at < detail.size()) {
        std::size_t end = detail.find('\n', at);
        // end includes the newline, so each kept piece keeps its break; a last line without one
        // still counts.
        end = end == std::string_view::npos ? detail.size() : end + 1;
        if (lines < kBoxDetailLines) {
            shown.append(detail.substr(at, end - at));
        }
        ++lines;
        at = end;
    }
    // For example, 20 lines keep the first 14 and add "... 6 more lines" on a line of its own.
    if (lines > kBoxDetailLines) {
        if (!shown.empty() && shown.back() != '\n') {
            shown.push_back('\n');
        }
        shown += "... " + std::to_string(lines - kBoxDetailLines) + " more lines";
        if (!more_lines_are.empty()) {
            shown.append(" ").append(more_lines_are);
        }
    }
    return shown;
}

PacedSurface::PacedSurface() : pacer_(*this) {}

void PacedSurface::replace_report(std::string_view text) {
    pacer_.replace_report(text);
    // The user's edits are not adopted first, as the whole text is replaced.
    replaced_last_ = true;
}

void PacedSurface::append_text(std::string_view text) {
    adopt_users_edits();
    pacer_.append_report(text);
    replaced_last_ = false;
}

void PacedSurface::append_line(std::string_view piece) {
    adopt_users_edits();
    pacer_.append_report_line(piece, kNl);
    replaced_last_ = false;
}

std::string PacedSurface::read_report() const {
    adopt_users_edits();
    return pacer_.report();
}

void PacedSurface::show_light(Light light) {
    lit_since_start_ = true;
    // Every picture is set, so exactly one shows when light is one of the three.
    for (std::size_t i = 0; i < kLightOrder.size(); ++i) {
        show_picture(i, kLightOrder[i] == light);
    }
}

void PacedSurface::repaint() {
    note_step();
    pacer_.repaint();
}

void PacedSurface::set_progress_value(double value) {
    note_step();
    pacer_.set_progress_value(value);
}

void PacedSurface::set_progress_max(double max) {
    note_step();
    pacer_.set_progress_max(max);
}

void PacedSurface::note_step() const {
    if (on_step) {
        on_step();
    }
}

Answer PacedSurface::query(std::string_view message, std::string_view detail) {
    // The window catches up before the box, so the box appears over the state the engine has
    // reached. Pacing then restarts from when the box closed.
    pacer_.follow_now();
    const bool ok = run_box(BoxKind::Query, message, detail);
    pacer_.restart_frame_clock();
    return ok ? Answer::Ok : Answer::Cancel;
}

void PacedSurface::error_box(std::string_view message, std::string_view detail) {
    pacer_.follow_now();
    run_box(BoxKind::Error, message, detail);
    pacer_.restart_frame_clock();
}

void PacedSurface::disk_may_change() {
    if (on_disk_change) {
        on_disk_change();
    }
}

void PacedSurface::begin_command() {
    adopt_users_edits();
    pacer_.begin_command();
    replaced_last_ = false;
}

void PacedSurface::end_command() {
    pacer_.end_command();
}

void PacedSurface::present(bool at_frame) {
    if (on_present) {
        on_present(at_frame);
    }
    present_window(at_frame);
}

} // namespace arborin::shell
