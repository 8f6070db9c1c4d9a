/*
 * Turns the engine's results into standard output. exit_code and outcome_word derive the ending
 * from a Tally. Printer writes either the text report or, in JSON mode, one line per difference,
 * deletion or ini failure and a closing summary. Every write folds its success into ok_, so a
 * single failure is remembered until the end.
 */
#include "cli/printer.h"

#include "cli/json_line.h"

namespace arborin::cli {

namespace {

std::string_view event_type(ResultEvent::Kind kind) {
    using Kind = ResultEvent::Kind;
    switch (kind) {
    case Kind::Missing:
    case Kind::Redundant:
        return "difference";
    case Kind::Deleted:
    case Kind::NotDeleted:
        return "deletion";
    case Kind::IniFilesNotCopied:
        return "ini";
    // Stored and Checked produce no event line; they reach the summary through the tally instead.
    case Kind::Stored:
    case Kind::Checked:
        break;
    }
    return {};
}

} // namespace

int exit_code(const Tally& tally) {
    // Errors outrank differences: an interrupted check that had found differences still yields 2.
    if (tally.interrupted || tally.failed || !tally.completed || tally.ini_failed) {
        return 2;
    }
    // Deletions do not change the result: three missing entries, all deleted afterwards, still
    // give 1.
    return tally.missing + tally.redundant > 0 ? 1 : 0;
}

std::string_view outcome_word(const Tally& tally) {
    // Tested first, because exit_code alone would give an interruption the word "error".
    if (tally.interrupted) {
        return "interrupted";
    }
    switch (exit_code(tally)) {
    case 0:
        return "match";
    case 1:
        return "differences";
    default:
        return "error";
    }
}

void Printer::write(std::string_view bytes) {
    // ok_ stays false after the first short write, even if later writes succeed.
    ok_ = std::fwrite(bytes.data(), 1, bytes.size(), out_) == bytes.size() && ok_;
}

void Printer::report(std::string_view text) {
    if (format_ != Format::Text) {
        return;
    }
    // One line end of the system's (the stream's text mode makes it CR LF on Windows).
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops the CR of each CR LF pair; a lone CR is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        lines.push_back(text[i]);
    }
    write(lines);
    ok_ = std::fflush(out_) == 0 && ok_;
}

void Printer::event(const ResultEvent& event) {
    using Kind = ResultEvent::Kind;
    const std::string_view type = event_type(event.kind);
    if (format_ != Format::Json || type.empty()) {
        return;
    }
    JsonLine line;
    line.text("type", type);
    if (event.kind == Kind::Missing || event.kind == Kind::Redundant) {
        line.text("kind", event.kind == Kind::Missing ? "missing" : "redundant");
    } else if (event.kind != Kind::IniFilesNotCopied) {
        line.text("result", event.kind == Kind::Deleted ? "done" : "failed");
    }
    if (event.kind != Kind::IniFilesNotCopied) {
        line.text("entry", event.directory ? "dir" : "file");
    }
    line.text("path", event.path);
    if (!event.reason.empty()) {
        line.text("reason", event.reason);
    }
    write(line.end());
    ok_ = std::fflush(out_) == 0 && ok_;
}

void Printer::summary(std::string_view command, const Tally& tally) {
    if (format_ != Format::Json) {
        return;
    }
    JsonLine line;
    line.text("type", "summary").text("command", command);
    line.number("missing", tally.missing).number("redundant", tally.redundant);
    line.number("deleted", tally.deleted).number("not_deleted", tally.not_deleted);
    if (!tally.archive.empty()) {
        line.text("archive", tally.archive);
    }
    line.text("outcome", outcome_word(tally))
        .number("exit_code", static_cast<std::size_t>(exit_code(tally)));
    if (!tally.failure.empty()) {
        line.text("error", tally.failure);
    }
    write(line.end());
}

} // namespace arborin::cli
