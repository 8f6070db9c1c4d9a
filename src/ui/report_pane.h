#pragma once

#include <QMetaObject>
#include <QString>
#include <string>
#include <string_view>

class QPlainTextEdit;
class QScrollBar;

namespace arborin::ui {

class ReportView;

// What the report pane shows, and what the user made of it. The report itself (exact bytes,
// CR LF line breaks) is kept by the surface; the view draws its lines from those bytes until
// the user begins to edit, and from then on its text box shows them with its own line breaks
// and takes what is added at the end of its document, so that a long report costs time in
// proportion to what is added rather than to what is there.
class ReportPane {
  public:
    // The report the surface keeps: what the pane is given is always a start of it.
    ReportPane(ReportView& view, const std::string& report);
    ~ReportPane();
    ReportPane(const ReportPane&) = delete;
    ReportPane& operator=(const ReportPane&) = delete;

    // The first text.size() bytes of the report.
    void replace(std::string_view text);
    // The report's bytes after those shown. Unless the user has scrolled up, the pane
    // scrolls to the last line.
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
    // The text box, as the user begins to edit, gets the report shown so far.
    void fill_editor(QPlainTextEdit& editor);
    void append_to_editor(QPlainTextEdit& editor, std::string_view text);
    QScrollBar& scroll_bar() const;

    ReportView& view_;
    const std::string& report_;
    std::size_t shown_ = 0; // the report's bytes the view shows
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
