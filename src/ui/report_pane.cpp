#include "ui/report_pane.h"

#include "core/flag_scope.h"
#include "ui/display_text.h"
#include "ui/report_view.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace arborin::ui {

namespace {

// The report's appended lines go into the document as soft line breaks within paragraphs of
// this many lines: the text shows and copies the same, but a long report makes a few
// thousand paragraphs instead of one per line, which is what costs time in the text box. A
// paragraph is laid out whole, though, when any of it shows: the report the text box gets
// whole, as the user begins to edit it, keeps a paragraph per line, so that only the lines in
// sight are laid out and every row lands on the pixel where the pane's line view drew it (the
// rows of a longer paragraph may round to a pixel lower). Filling it so costs about four times
// as long as in paragraphs of sixteen lines, once, as the user begins to edit.
constexpr std::size_t kLinesPerAppendedParagraph = 16;
constexpr std::size_t kLinesPerReplacedParagraph = 1;
// A batch goes into the document in pieces of about this many bytes, cut after a line.
constexpr std::size_t kBytesPerPiece = 32 * 1024;

// Bytes that show as themselves: printable ASCII but the backslash, which may start an
// escape's look-alike.
bool shows_plain(char c) {
    return c >= 0x20 && c < 0x7F && c != '\\';
}

// Widens the bytes into the text and tells whether every one shows as itself; one loop
// without a branch, which the compiler turns into vector instructions.
bool widen_if_plain(const unsigned char* bytes, std::size_t count, char16_t* out) {
    unsigned char odd = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const unsigned char c = bytes[k];
        out[k] = c;
        odd |= static_cast<unsigned char>((c < 0x20) | (c >= 0x7F) | (c == '\\'));
    }
    return odd == 0;
}

} // namespace

// One pass over the report's bytes, written straight into the text: a line of plain ASCII is
// widened in one tight loop, and only a line with other bytes in it takes the longer way
// through its displayed form, which may be longer than the bytes.
void ReportPane::to_document_text(std::string_view report_text, std::size_t lines_per_paragraph,
                                  QString& text) {
    const std::size_t size = report_text.size();
    text.resize(static_cast<qsizetype>(size));
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* bytes = reinterpret_cast<const unsigned char*>(report_text.data());
    std::size_t written = 0;
    std::string shown;
    for (std::size_t i = 0; i < size;) {
        const std::size_t line_end = std::min(report_text.find('\n', i), size);
        const std::size_t text_end =
            line_end > i && report_text[line_end - 1] == '\r' ? line_end - 1 : line_end;
        std::size_t run_end = text_end;
        if (!widen_if_plain(bytes + i, text_end - i, out + written)) {
            run_end = i;
            while (run_end < size && shows_plain(static_cast<char>(bytes[run_end]))) {
                out[written + run_end - i] = bytes[run_end];
                ++run_end;
            }
        }
        written += run_end - i;
        i = run_end;
        if (i == size) {
            break;
        }
        const char c = report_text[i];
        if (c == '\r' && i + 1 < size && report_text[i + 1] == '\n') {
            ++i;
        } else if (c == '\n') {
            if (++lines_in_paragraph_ < lines_per_paragraph) {
                out[written++] = QChar::LineSeparator;
            } else {
                out[written++] = u'\n';
                lines_in_paragraph_ = 0;
            }
            ++i;
        } else if (c == '\r') {
            out[written++] = u'\r';
            ++i;
        } else {
            // The rest of the line; no UTF-8 sequence holds a CR or LF byte.
            const auto end = std::min(report_text.find_first_of("\r\n", i), size);
            shown.clear();
            append_display(shown, report_text.substr(i, end - i));
            const QString line =
                QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
            const std::size_t needed =
                written + static_cast<std::size_t>(line.size()) + (size - end);
            if (needed > static_cast<std::size_t>(text.size())) {
                text.resize(static_cast<qsizetype>(needed));
                out = reinterpret_cast<char16_t*>(text.data());
            }
            std::copy(line.utf16(), line.utf16() + line.size(), out + written);
            written += static_cast<std::size_t>(line.size());
            i = end;
        }
    }
    text.truncate(static_cast<qsizetype>(written));
}

QString to_widget_text(std::string_view report_text) {
    std::string text;
    text.reserve(report_text.size());
    for (std::size_t i = 0; i < report_text.size(); ++i) {
        if (report_text[i] == '\r' && i + 1 < report_text.size() && report_text[i + 1] == '\n') {
            continue;
        }
        text.push_back(report_text[i]);
    }
    return to_display(text);
}

std::string from_widget_text(const QString& widget_text) {
    const std::string bytes = from_display(widget_text);
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        if (c == '\n') {
            text.append("\r\n");
        } else {
            text.push_back(c);
        }
    }
    return text;
}

ReportPane::ReportPane(ReportView& view, const std::string& report) : view_(view), report_(report) {
    view_.fill_editor = [this](QPlainTextEdit& editor) { fill_editor(editor); };
    view_.show_bytes(report_, 0);
}

ReportPane::~ReportPane() {
    view_.fill_editor = nullptr;
    QObject::disconnect(edits_);
}

QScrollBar& ReportPane::scroll_bar() const {
    return view_.shown_scroll_bar();
}

void ReportPane::replace(std::string_view text) {
    edited_by_user_ = false;
    const FlagScope own_write(writing_); // only the user's edits count as edits
    shown_ = text.size();
    view_.show_bytes(report_, shown_);
    // A new report is read from its top, and what is appended to it is followed.
    following_ = true;
    left_at_ = scroll_bar().value();
}

void ReportPane::fill_editor(QPlainTextEdit& editor) {
    if (!edits_) {
        edits_ = QObject::connect(editor.document(), &QTextDocument::contentsChange,
                                  [this](int, int, int) {
                                      if (!writing_) {
                                          edited_by_user_ = true;
                                      }
                                  });
    }
    const FlagScope own_write(writing_);
    lines_in_paragraph_ = 0;
    QString document_text;
    to_document_text(std::string_view(report_).substr(0, shown_), kLinesPerReplacedParagraph,
                     document_text);
    editor.setPlainText(document_text);
    editor.document()->setUndoRedoEnabled(!undo_held_);
}

void ReportPane::append(std::string_view text) {
    QScrollBar& scroll = scroll_bar();
    if (scroll.value() >= scroll.maximum()) {
        following_ = true;
    } else if (scroll.value() != left_at_) {
        following_ = false; // the user has scrolled up to read
    }

    if (QPlainTextEdit* editor = view_.editor()) {
        append_to_editor(*editor, text);
    } else {
        shown_ += text.size();
        view_.show_more(shown_);
    }
    if (following_) {
        scroll.setValue(scroll.maximum());
    }
    left_at_ = scroll.value();
}

void ReportPane::append_to_editor(QPlainTextEdit& editor, std::string_view text) {
    const FlagScope own_write(writing_); // only the user's edits count as edits
    QTextDocument& document = *editor.document();
    // The engine's writes are no steps the user could undo, and recording them would cost
    // memory in proportion to the report.
    document.setUndoRedoEnabled(false);
    QTextCursor end(&document);
    end.movePosition(QTextCursor::End);
    // One edit for the document's layout, made of pieces that stay in the cache: one text as
    // large as the whole batch would be new memory for every batch.
    end.beginEditBlock();
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t line_end = text.find('\n', std::min(text.size(), at + kBytesPerPiece));
        const std::size_t stop = line_end == std::string_view::npos ? text.size() : line_end + 1;
        to_document_text(text.substr(at, stop - at), kLinesPerAppendedParagraph, piece_);
        end.insertText(piece_);
        at = stop;
    }
    end.endEditBlock();
    document.setUndoRedoEnabled(!undo_held_);
}

void ReportPane::scroll_to_end() {
    QScrollBar& scroll = scroll_bar();
    scroll.setValue(scroll.maximum());
    following_ = true;
    left_at_ = scroll.value();
}

void ReportPane::hold_undo(bool held) {
    undo_held_ = held;
    if (QPlainTextEdit* editor = view_.editor()) {
        editor->document()->setUndoRedoEnabled(!held);
    }
}

std::string ReportPane::take_users_text() {
    edited_by_user_ = false;
    const QPlainTextEdit* editor = view_.editor();
    if (editor == nullptr) {
        return std::string(report_, 0, shown_);
    }
    // The raw text keeps non-breaking spaces; paragraph and line separators become CR LF.
    QString raw = editor->document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    raw.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return from_widget_text(raw);
}

} // namespace arborin::ui
