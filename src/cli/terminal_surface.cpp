/*
 * Stands in for the window's dialogs and controls on a terminal. The engine sends it report text,
 * progress and questions; it keeps the report, counts result events into the tally, answers
 * prompts from the command-line options or the terminal, and draws a progress line on standard
 * error. The engine-facing calls that begin with stop_if_requested throw StopRequested once a stop
 * is wanted, which is how Ctrl+C ends the engine's work between entries. print_report prints only
 * what was added since the last print, so the report can be shown before a question and finished
 * afterwards without repeating lines.
 */
#include "cli/terminal_surface.h"

#include <cerrno>
#include <optional>

namespace arborin::cli {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kProgressInterval = std::chrono::milliseconds(250);
constexpr std::size_t kProgressWidth = 60;

bool put(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

// A line from the terminal without its line end; nothing at the end of the input, or when
// the read was cut short (by Ctrl+C).
std::optional<std::string> read_answer(std::FILE* in) {
    std::string line;
    int c = 0;
    errno = 0;
    while ((c = std::getc(in)) != EOF && c != '\n') {
        line.push_back(static_cast<char>(c));
    }
    // End of input and a cut-short read both clear the stream's flags, so a later question can
    // read again.
    if (c == EOF) {
        std::clearerr(in);
        return std::nullopt;
    }
    // The CR of a CR LF line end is dropped, so "y" still matches.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

} // namespace

TerminalSurface::TerminalSurface(Printer& printer, Streams streams, Answers answers,
                                 std::function<bool()> stop_requested, bool show_progress)
    : printer_(printer), streams_(streams), answers_(answers),
      stop_requested_(std::move(stop_requested)), progress_on_(show_progress) {}

void TerminalSurface::stop_if_requested() const {
    if (stop_requested_ && stop_requested_()) {
        throw StopRequested{};
    }
}

void TerminalSurface::replace_report(std::string_view text) {
    stop_if_requested();
    report_.assign(text);
    // What was printed of the former report stays on the screen; the new one starts afresh.
    printed_ = 0;
}

void TerminalSurface::append_text(std::string_view text) {
    stop_if_requested();
    report_.append(text);
}

void TerminalSurface::repaint() {
    stop_if_requested();
    show_progress();
}

void TerminalSurface::set_progress_value(double value) {
    stop_if_requested();
    value_ = value;
    // A maximum of 100 marks the tree walk, where each call counts one step; any other maximum is
    // the comparison, shown as value of maximum.
    if (max_ == 100) {
        ++steps_;
    }
    show_progress();
}

void TerminalSurface::set_progress_max(double max) {
    max_ = max;
}

void TerminalSurface::show_progress() {
    if (!progress_on_) {
        return;
    }
    const auto now = Clock::now();
    // Redrawn at most every 250 ms; calls in between only update the numbers.
    if (now < next_progress_) {
        return;
    }
    next_progress_ = now + kProgressInterval;
    std::string line =
        max_ == 100 ? "walking the tree: " + std::to_string(steps_) + " steps"
                    : "comparing files: " + std::to_string(static_cast<std::size_t>(value_)) +
                          " of " + std::to_string(static_cast<std::size_t>(max_)) + " directories";
    // Padded or cut to 60 columns, so after the carriage return a shorter line fully covers a
    // longer one.
    line.resize(kProgressWidth, ' ');
    put(streams_.err, "\r" + line);
    std::fflush(streams_.err);
    progress_shown_ = true;
}

void TerminalSurface::clear_progress() {
    if (progress_shown_) {
        // Blanks the line and returns the cursor, so the next output starts at column zero.
        put(streams_.err, "\r" + std::string(kProgressWidth, ' ') + "\r");
        progress_shown_ = false;
    }
}

void TerminalSurface::note(std::string_view message, std::string_view detail) {
    // Progress is cleared first, so a message never shares a line with it.
    clear_progress();
    std::string text = "arborin-cli: " + std::string(message) + "\n";
    // Each line of detail goes on its own indented line: "a\nb" becomes "  a" and "  b".
    while (!detail.empty()) {
        const auto end = detail.find('\n');
        text.append("  ").append(detail.substr(0, end)).append("\n");
        detail = end == std::string_view::npos ? std::string_view() : detail.substr(end + 1);
    }
    put(streams_.err, text);
    std::fflush(streams_.err);
}

void TerminalSurface::print_report() {
    clear_progress();
    // Only the part not yet printed; printed_ then marks the whole report as shown.
    std::string rest = report_.substr(printed_);
    printed_ = report_.size();
    // A missing final line end is added, so later output starts on a new line.
    if (!rest.empty() && !rest.ends_with('\n')) {
        rest.append(kNl);
    }
    printer_.report(rest);
}

Answer TerminalSurface::query(std::string_view message, std::string_view detail) {
    // Every question the engine asks has a kind; one without is kept to the safe answer.
    note(message, detail);
    return Answer::Cancel;
}

void TerminalSurface::error_box(std::string_view message, std::string_view detail) {
    ++tally_.error_boxes;
    // Only the first error's text is kept for the summary; later ones are still counted and shown.
    if (tally_.failure.empty()) {
        tally_.failure = detail.empty() ? std::string(message)
                                        : std::string(message) + " " + std::string(detail);
    }
    note(message, detail);
}

Answer TerminalSurface::ask(Prompt prompt, std::string_view message, std::string_view detail) {
    stop_if_requested();
    switch (prompt) {
    // Creating an archive and storing ini files go ahead without a question.
    case Prompt::CreateArchive:
    case Prompt::StoreIniFiles:
        return Answer::Ok;
    case Prompt::ReplaceArchive:
        note("replacing the existing archive without asking", detail);
        return Answer::Ok;
    case Prompt::RestoreIniFiles:
        return answers_.restore_ini ? Answer::Ok : Answer::Cancel;
    case Prompt::DeleteDirectories:
    case Prompt::DeleteFiles:
        break;
    }
    // For deletion prompts, no --delete keeps everything and --yes deletes; otherwise the terminal
    // decides, if it can be asked.
    if (!answers_.remove) {
        return Answer::Cancel;
    }
    if (answers_.yes) {
        return Answer::Ok;
    }
    if (!answers_.can_ask) {
        note("no terminal to ask on, so nothing is deleted (--yes deletes without asking)");
        return Answer::Cancel;
    }
    return ask_on_terminal(message, detail);
}

Answer TerminalSurface::ask_on_terminal(std::string_view message, std::string_view detail) {
    // What was found stands above the question, as in the window.
    print_report();
    note(message, detail);
    put(streams_.err, "Type y to delete, anything else keeps everything: ");
    std::fflush(streams_.err);
    const auto answer = read_answer(streams_.in);
    // Checked after the read, so Ctrl+C during the question stops the command instead of counting
    // as a no.
    stop_if_requested();
    if (!answer) {
        put(streams_.err, "\n");
    }
    // Only y or Y deletes; an empty line or the end of input keeps everything.
    return answer && (*answer == "y" || *answer == "Y") ? Answer::Ok : Answer::Cancel;
}

void TerminalSurface::record(const ResultEvent& event) {
    using Kind = ResultEvent::Kind;
    switch (event.kind) {
    case Kind::Missing:
        ++tally_.missing;
        break;
    case Kind::Redundant:
        ++tally_.redundant;
        break;
    case Kind::Deleted:
        ++tally_.deleted;
        break;
    case Kind::NotDeleted:
        ++tally_.not_deleted;
        break;
    case Kind::IniFilesNotCopied:
        tally_.ini_failed = true;
        break;
    case Kind::Stored:
    case Kind::Checked:
        // Both Stored and Checked mark completion and give the summary its archive path.
        tally_.completed = true;
        tally_.archive = event.path;
        break;
    }
    // Every event goes to the printer, which decides what its format writes for it.
    printer_.event(event);
}

} // namespace arborin::cli
