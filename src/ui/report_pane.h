#pragma once

#include <QMetaObject>
#include <QString>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace arborin::ui {

// The report pane's text box. The report itself (exact bytes, CR LF line breaks) is kept by
// the surface; the text box shows it with its own line breaks and takes what is added at the
// end of its document, so that a long report costs time in proportion to what is added rather
// than to what is there. The user may edit it between commands.
class ReportPane {
  public:
    explicit ReportPane(QPlainTextEdit& edit);
    ~ReportPane();
    ReportPane(const ReportPane&) = delete;
    ReportPane& operator=(const ReportPane&) = delete;

    void replace(std::string_view text);
    // Adds to the end of the text box and, unless the user has scrolled up, scrolls to the
    // last line.
    void append(std::string_view text);

    bool edited_by_user() const { return edited_by_user_; }
    // The text box's text as report bytes, once the user has edited it; the edit counts once.
    std::string take_users_text();

    // Shows the last line and follows the newest again.
    void scroll_to_end();

    // While held, the engine's writes go into the document without the toggling of its
    // undo history that each append otherwise needs; the user cannot edit meanwhile.
    void hold_undo(bool held);

  private:
    void to_document_text(std::string_view report_text, std::size_t lines_per_paragraph,
                          QString& text);

    QPlainTextEdit& edit_;
    QMetaObject::Connection edits_;
    QString piece_; // reused for each piece of a batch
    bool edited_by_user_ = false;
    bool writing_ = false;
    bool undo_held_ = false;
    std::size_t lines_in_paragraph_ = 0; // soft line breaks in the document's last paragraph
    // The pane scrolls to the newest line as it is written, until the user scrolls up; back
    // at the bottom, it follows again.
    bool following_ = true;
    int left_at_ = 0; // where the pane's own writes left the scroll bar
};

// The text box's form of a report text (LF line breaks) and back (CR LF).
QString to_widget_text(std::string_view report_text);
std::string from_widget_text(const QString& widget_text);

} // namespace arborin::ui
