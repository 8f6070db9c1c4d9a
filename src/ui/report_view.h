#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QPlainTextEdit;
class QTextLayout;

namespace arborin::ui {

// The report pane. It draws the report's lines straight from the report's bytes, which it
// does not own, keeping only where each line starts: adding a line costs a scan of its bytes,
// and only the lines in sight are laid out and painted. The user's first click, key, Tab or
// context menu turns it into a text box (an editor covering it, built from the same bytes),
// where the user can select, copy and edit; the next whole new report turns it back.
class ReportView final : public QAbstractScrollArea {
  public:
    explicit ReportView(QWidget* parent = nullptr);
    ~ReportView() override;
    ReportView(const ReportView&) = delete;
    ReportView& operator=(const ReportView&) = delete;

    // The first `size` bytes of `bytes` are the new report, shown from its top. The bytes
    // must stay alive and may only grow at their end while they are shown: show_more tells of
    // what was added. Ends editing.
    void show_bytes(const std::string& bytes, std::size_t size);
    void show_more(std::size_t size);

    bool editing() const { return editing_; }
    // The text box the user edits in, made and shown (and filled by fill_editor) on first use.
    QPlainTextEdit& begin_editing();
    // The text box, or null when the user has not begun to edit.
    QPlainTextEdit* editor() const { return editing_ ? editor_ : nullptr; }

    // Fills the text box with the shown report as it is made visible.
    std::function<void(QPlainTextEdit&)> fill_editor;
    // The user asks for a context menu at this point of the text box's viewport.
    std::function<void(const QPoint&)> on_context_menu;

    // The scroll bar of whichever shows the report now.
    QScrollBar& shown_scroll_bar() const;
    // What the pane shows, as plain text with LF line breaks.
    QString shown_text() const;
    std::size_t line_count() const { return editing_ ? 0 : starts_.size(); }
    // Whether any of a line (of the line view) shows in the viewport.
    bool line_in_sight(std::size_t line) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    // A row of the pane: a line and one of the rows its wrapping makes of it.
    struct Position {
        std::size_t line = 0;
        int row = 0;
        auto operator<=>(const Position&) const = default;
    };

    void index_lines(std::size_t from, std::size_t to);
    std::string_view line_bytes(std::size_t line) const;
    void lay_out(std::size_t line, QTextLayout& layout) const;
    int rows_of(std::size_t line) const;
    // The last place the top can take: from there the last line shows whole.
    Position bottom_position() const;
    void update_scroll_range();
    template <typename Visit> void visit_lines_in_sight(Visit visit) const;
    void show_position(Position top);
    void scroll_rows(int rows);
    int scroll_value_of(Position top) const;
    void end_editing();
    void forward_mouse(QMouseEvent* event);

    const std::string* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::vector<std::size_t> starts_{0}; // where each line starts in the bytes
    Position top_;
    Position bottom_;
    bool setting_scroll_ = false; // the view moves its own scroll bar
    bool editing_ = false;
    bool forwarding_ = false;       // an event goes on to the editor
    bool forwarding_mouse_ = false; // a press began editing: its moves go to the editor
    double wheel_rows_ = 0;         // a part of a row the wheel has turned, not yet scrolled
    QPlainTextEdit* editor_ = nullptr;
};

} // namespace arborin::ui
