#include "ui/report_pane.h"

#include "core/flag_scope.h"
#include "ui/display_text.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace arborin::ui {

namespace {

// The report's lines go into the document as soft line breaks within paragraphs of this many
// lines: the text shows and copies the same, but a long report makes a few thousand
// paragraphs instead of one per line, which is what costs time in the text box.
constexpr std::size_t kLinesPerParagraph = 64;

// Bytes that show as themselves: printable ASCII but the backslash, which may start an
// escape's look-alike.
bool shows_plain(char c) {
    return c >= 0x20 && c < 0x7F && c != '\\';
}

} // namespace

// One pass over the report's bytes, written straight into the text: plain ASCII goes over
// byte by byte, and only a line with other bytes in it takes the longer way through its
// displayed form, which may be longer than the bytes.
QString ReportPane::to_document_text(std::string_view report_text) {
    const auto size = static_cast<qsizetype>(report_text.size());
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    qsizetype written = 0;
    std::string shown;
    for (qsizetype i = 0; i < size;) {
        const char c = report_text[static_cast<std::size_t>(i)];
        if (shows_plain(c)) {
            out[written++] = QLatin1Char(c);
            ++i;
        } else if (c == '\r' && i + 1 < size &&
                   report_text[static_cast<std::size_t>(i + 1)] == '\n') {
            ++i;
        } else if (c == '\n') {
            if (++lines_in_paragraph_ < kLinesPerParagraph) {
                out[written++] = QChar::LineSeparator;
            } else {
                out[written++] = QLatin1Char('\n');
                lines_in_paragraph_ = 0;
            }
            ++i;
        } else if (c == '\r') {
            out[written++] = QLatin1Char('\r');
            ++i;
        } else {
            // The rest of the line; no UTF-8 sequence holds a CR or LF byte.
            const auto end = std::min(
                report_text.find_first_of("\r\n", static_cast<std::size_t>(i)), report_text.size());
            shown.clear();
            append_display(shown, report_text.substr(static_cast<std::size_t>(i),
                                                     end - static_cast<std::size_t>(i)));
            const QString line =
                QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
            const qsizetype needed = written + line.size() + (size - static_cast<qsizetype>(end));
            if (needed > text.size()) {
                text.resize(needed);
                out = text.data();
            }
            std::copy(line.cbegin(), line.cend(), out + written);
            written += line.size();
            i = static_cast<qsizetype>(end);
        }
    }
    text.truncate(written);
    return text;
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

ReportPane::ReportPane(QPlainTextEdit& edit) : edit_(edit) {
    edits_ =
        QObject::connect(edit_.document(), &QTextDocument::contentsChange, [this](int, int, int) {
            if (!writing_) {
                edited_by_user_ = true;
            }
        });
}

ReportPane::~ReportPane() {
    QObject::disconnect(edits_);
}

void ReportPane::replace(std::string_view text) {
    edited_by_user_ = false;
    const FlagScope own_write(writing_); // only the user's edits count as edits
    lines_in_paragraph_ = 0;
    edit_.setPlainText(to_document_text(text));
    // A new report is read from its top, and what is appended to it is followed.
    following_ = true;
    left_at_ = edit_.verticalScrollBar()->value();
}

void ReportPane::append(std::string_view text) {
    const QString batch = to_document_text(text);
    QScrollBar& scroll = *edit_.verticalScrollBar();
    if (scroll.value() >= scroll.maximum()) {
        following_ = true;
    } else if (scroll.value() != left_at_) {
        following_ = false; // the user has scrolled up to read
    }

    const FlagScope own_write(writing_); // only the user's edits count as edits
    QTextDocument& document = *edit_.document();
    // The engine's writes are no steps the user could undo, and recording them would cost
    // memory in proportion to the report.
    document.setUndoRedoEnabled(false);
    QTextCursor end(&document);
    end.movePosition(QTextCursor::End);
    end.insertText(batch);
    document.setUndoRedoEnabled(!undo_held_);
    if (following_) {
        scroll.setValue(scroll.maximum());
    }
    left_at_ = scroll.value();
}

void ReportPane::scroll_to_end() {
    QScrollBar& scroll = *edit_.verticalScrollBar();
    scroll.setValue(scroll.maximum());
    following_ = true;
    left_at_ = scroll.value();
}

void ReportPane::hold_undo(bool held) {
    undo_held_ = held;
    edit_.document()->setUndoRedoEnabled(!held);
}

std::string ReportPane::take_users_text() {
    edited_by_user_ = false;
    // The raw text keeps non-breaking spaces; paragraph and line separators become CR LF.
    QString raw = edit_.document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    raw.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return from_widget_text(raw);
}

} // namespace arborin::ui
