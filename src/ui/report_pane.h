#pragma once

#include <QMetaObject>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace arborin::ui {

// The report pane's text as the engine sees it: exact bytes with CR LF line breaks, while
// the text box shows the same text with its own line breaks. Appends go into the report at
// once and into the document in batches, at the end of the document, so that a long report
// costs time in proportion to what is added rather than to what is there.
class ReportPane {
  public:
    explicit ReportPane(QPlainTextEdit& edit);
    ~ReportPane();
    ReportPane(const ReportPane&) = delete;
    ReportPane& operator=(const ReportPane&) = delete;

    void replace(std::string_view text);
    // Adds to the report at once; the text box gets it at the next flush.
    void append(std::string_view text);
    // The report, exact; after the user has edited the pane, the pane's text.
    const std::string& text() const;

    // Puts the collected appends into the text box and, unless the user has scrolled up,
    // scrolls to the last line. Unless final, a CR that ends the batch
    // is kept back, as the next append may complete it to a CR LF.
    void flush(bool final = true);

    // Shows the last line and follows the newest again.
    void scroll_to_end();

    // While held, the engine's writes go into the document without the toggling of its
    // undo history that each flush otherwise needs; the user cannot edit meanwhile.
    void hold_undo(bool held);

  private:
    void resync_from_widget() const;
    QString to_document_text(std::string_view report_text);

    QPlainTextEdit& edit_;
    QMetaObject::Connection edits_;
    mutable std::string report_;
    mutable bool edited_by_user_ = false;
    mutable std::size_t shown_up_to_ = 0; // the report's bytes the text box has got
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
