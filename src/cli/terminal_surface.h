#pragma once

#include "cli/printer.h"
#include "core/feedback.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace arborin::cli {

// Thrown from the surface when the user pressed Ctrl+C: the engine unwinds between two
// entries, and what it was replacing stays as it was. Not a std::exception, so that no
// failure handler on the way takes it for a failure of its own.
struct StopRequested {};

// How the questions are answered on a command line.
struct Answers {
    bool remove = false;      // --delete: redundant entries may be deleted
    bool yes = false;         // --yes: without asking
    bool restore_ini = false; // --restore-ini
    bool can_ask = false;     // a terminal to ask on (standard input and error)
};

// The feedback surface of the command line: the report kept as the window keeps it and
// printed at the end (and before a question asked on the terminal), the boxes on standard
// error, the result events to the printer, and a progress line on standard error when it is
// a terminal.
class TerminalSurface final : public FeedbackSurface {
  public:
    struct Streams {
        std::FILE* in = stdin;
        std::FILE* err = stderr;
    };

    TerminalSurface(Printer& printer, Streams streams, Answers answers,
                    std::function<bool()> stop_requested, bool show_progress);

    void replace_report(std::string_view text) override;
    void append_text(std::string_view text) override;
    std::string read_report() const override { return report_; }

    void show_light(Light /*light*/) override {}
    void repaint() override;

    double progress_value() const override { return value_; }
    void set_progress_value(double value) override;
    void set_progress_max(double max) override;

    Answer query(std::string_view message, std::string_view detail = {}) override;
    void error_box(std::string_view message, std::string_view detail) override;
    Answer ask(Prompt prompt, std::string_view message, std::string_view detail = {}) override;
    void record(const ResultEvent& event) override;

    // A line on standard error, after the progress line is cleared.
    void note(std::string_view message, std::string_view detail = {});
    // Prints what of the report is not printed yet, ending with a line end.
    void print_report();

    // Throws StopRequested once Ctrl+C was pressed.
    void stop_if_requested() const;

    const Tally& tally() const { return tally_; }
    Tally& tally() { return tally_; }

  private:
    Answer ask_on_terminal(std::string_view message, std::string_view detail);
    void show_progress();
    void clear_progress();

    Printer& printer_;
    Streams streams_;
    Answers answers_;
    std::function<bool()> stop_requested_;
    bool progress_on_;
    std::string report_;
    std::size_t printed_ = 0; // how much of the report is on standard output
    double value_ = 0;
    double max_ = 100;
    std::size_t steps_ = 0; // the walk's steps; its bar goes round and round
    std::chrono::steady_clock::time_point next_progress_{};
    bool progress_shown_ = false;
    Tally tally_;
};

} // namespace arborin::cli
