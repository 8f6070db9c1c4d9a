#include "view/frame_pacer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace arborin::view {

FramePacer::FramePacer(PacedDrawing& drawing, Clock clock)
    : drawing_(drawing), clock_(std::move(clock)) {}

void FramePacer::replace_report(std::string_view text) {
    report_.assign(text);
    shown_up_to_ = 0;
    replaced_ = true;
    replaced_size_ = text.size();
    follow_if_frame_due();
}

void FramePacer::append_report(std::string_view text) {
    report_.append(text);
    show_appended();
}

void FramePacer::append_report_line(std::string_view piece, std::string_view line_end) {
    report_.append(piece);
    report_.append(line_end);
    show_appended();
}

void FramePacer::adopt_shown_report(std::string shown) {
    if (replaced_) {
        return; // the text box is about to get the whole report anyway
    }
    shown.append(report_, shown_up_to_);
    shown_up_to_ = shown.size() - (report_.size() - shown_up_to_);
    report_ = std::move(shown);
}

void FramePacer::set_progress_value(double value) {
    value_ = value;
    show_bar_change();
}

void FramePacer::set_progress_max(double max) {
    max_ = max;
    show_bar_change();
}

// Between commands the bar follows at once; during one, at the next frame.
void FramePacer::show_bar_change() {
    if (!throttled_) {
        show_bar();
    } else {
        follow_if_frame_due();
    }
}

void FramePacer::repaint() {
    if (!throttled_) {
        follow_now();
        drawing_.paint_now();
        return;
    }
    follow_if_frame_due();
}

void FramePacer::follow_now() {
    show_report(true);
    show_bar();
    drawing_.present(false);
}

void FramePacer::restart_frame_clock() {
    last_frame_ = clock_();
}

void FramePacer::begin_command() {
    throttled_ = true;
    last_frame_ = clock_();
    next_report_frame_ = last_frame_;
}

void FramePacer::end_command() {
    throttled_ = false;
    follow_now();
}

void FramePacer::show_appended() {
    if (!throttled_) {
        show_report(true);
    } else {
        follow_if_frame_due();
    }
}

void FramePacer::follow_if_frame_due() {
    if (!throttled_) {
        follow_now();
    } else if (clock_() - last_frame_ >= kFrame) {
        present_frame();
    }
}

void FramePacer::present_frame() {
    const auto now = clock_();
    if (now >= next_report_frame_) {
        // Some text boxes take time in proportion to their whole text for each piece
        // appended: a report that has grown that costly is shown less often, so that showing
        // it never costs more than a fifth of the command's time.
        show_report(false);
        const auto took = clock_() - now;
        next_report_frame_ = now + std::max<std::chrono::steady_clock::duration>(kFrame, 4 * took);
    }
    show_bar();
    drawing_.present(true);
    last_frame_ = clock_();
}

void FramePacer::show_report(bool final) {
    std::size_t up_to = report_.size();
    if (!final && up_to > shown_up_to_ && report_[up_to - 1] == '\r') {
        --up_to;
    }
    const std::string_view report(report_);
    if (replaced_) {
        // What was appended after the new report is added to it, as the text box shows a new
        // report from its top and follows what is appended.
        shown_up_to_ = std::min(replaced_size_, up_to);
        drawing_.show_whole_report(report.substr(0, shown_up_to_));
        replaced_ = false;
    }
    if (up_to > shown_up_to_) {
        drawing_.show_appended_report(report.substr(shown_up_to_, up_to - shown_up_to_));
    }
    shown_up_to_ = up_to;
}

void FramePacer::show_bar() {
    const int maximum = std::max(1, static_cast<int>(std::lround(max_)));
    const int value = std::clamp(static_cast<int>(std::lround(value_)), 0, maximum);
    drawing_.show_bar(value, maximum);
}

} // namespace arborin::view
