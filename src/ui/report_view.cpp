#include "ui/report_view.h"

#include "core/flag_scope.h"
#include "ui/display_text.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cstring>
#include <limits>

namespace arborin::ui {

namespace {

// The room a text document leaves around its text, which the text box shows; the line view
// leaves the same, so that the switch between them moves nothing.
constexpr qreal kMargin = 4;

// The keyboard brings the user into the pane to read or edit there. A click does too, but
// it is the click itself that counts: the focus comes before it, and during a command the
// window drops the click.
bool begins_editing(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

// A line ends at LF, at CR LF, and at a CR alone, as in the text box, which takes CR LF as
// its line break and a CR alone as a break too: so CR CR LF is one line end, where the text
// box drops the last CR and joins the first to the LF.
bool cr_ends_line(const char* bytes, std::size_t cr, std::size_t size) {
    if (cr + 1 < size && bytes[cr + 1] == '\n') {
        return false;
    }
    return !(cr + 2 < size && bytes[cr + 1] == '\r' && bytes[cr + 2] == '\n');
}

// What assistive tools learn of the pane before the user enters it: the report's text as
// its value and through the text interface that screen readers read, as the text box would
// give it, so that the report can be read without a click. Reading does not select or move
// anything.
class AccessibleReportView final : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit AccessibleReportView(ReportView* view)
        : QAccessibleWidget(view, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return shown();
        }
        return QAccessibleWidget::text(kind);
    }

    QString text(int start, int end) const override {
        const QString all = shown();
        start = std::clamp(start, 0, static_cast<int>(all.size()));
        end = std::clamp(end, start, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }

    // The caret is at the start and nothing is selected until the user enters the pane.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

  private:
    QString shown() const { return static_cast<const ReportView*>(widget())->shown_text(); }
};

// Qt's accessibility cache owns what this makes.
QAccessibleInterface* accessible_report_view(const QString&, QObject* object) {
    auto* view = dynamic_cast<ReportView*>(object);
    return view != nullptr ? new AccessibleReportView(view) : nullptr;
}

} // namespace

ReportView::ReportView(QWidget* parent) : QAbstractScrollArea(parent) {
    // Installed once however many views there are: the same factory is not added twice.
    QAccessible::installFactory(accessible_report_view);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
}

ReportView::~ReportView() = default;

void ReportView::show_bytes(const std::string& bytes, std::size_t size) {
    end_editing();
    bytes_ = &bytes;
    size_ = 0;
    starts_.assign(1, 0);
    index_lines(0, size);
    size_ = size;
    top_ = {};
    update_scroll_range();
    viewport()->update();
}

void ReportView::show_more(std::size_t size) {
    if (editing_ || size <= size_) {
        return;
    }
    index_lines(size_, size);
    size_ = size;
    update_scroll_range();
    viewport()->update();
}

// Lines are found with memchr, which reads many bytes at a time: this runs for every line
// the engine writes. A CR among the last two bytes so far ends a line only for want of what
// follows it, so those are read again with the bytes that come next.
void ReportView::index_lines(std::size_t from, std::size_t to) {
    const char* bytes = bytes_->data();
    const std::size_t again = from >= 2 ? from - 2 : 0;
    while (starts_.size() > 1 && starts_.back() > again) {
        starts_.pop_back();
    }
    for (std::size_t i = again; i < to;) {
        const auto* lf = static_cast<const char*>(std::memchr(bytes + i, '\n', to - i));
        const std::size_t end = lf != nullptr ? static_cast<std::size_t>(lf - bytes) : to;
        for (std::size_t at = i; at < end;) {
            const auto* cr = static_cast<const char*>(std::memchr(bytes + at, '\r', end - at));
            if (cr == nullptr) {
                break;
            }
            at = static_cast<std::size_t>(cr - bytes) + 1;
            if (cr_ends_line(bytes, at - 1, to)) {
                starts_.push_back(at);
            }
        }
        if (lf == nullptr) {
            break;
        }
        i = end + 1;
        starts_.push_back(i);
    }
}

std::string_view ReportView::line_bytes(std::size_t line) const {
    const char* bytes = bytes_->data();
    const std::size_t start = starts_[line];
    if (line + 1 == starts_.size()) {
        return {bytes + start, size_ - start};
    }
    std::size_t end = starts_[line + 1] - 1; // the line break
    // Before an LF, the CRs of CR LF and CR CR LF.
    for (int cr = 0;
         cr < 2 && bytes[starts_[line + 1] - 1] == '\n' && end > start && bytes[end - 1] == '\r';
         ++cr) {
        --end;
    }
    return {bytes + start, end - start};
}

// As the text box lays out a paragraph: wrapped at the viewport's width less the margins,
// rows one below the other with their leading.
void ReportView::lay_out(std::size_t line, QTextLayout& layout) const {
    layout.setText(to_display(line_bytes(line)));
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const int viewport_width = viewport()->width();
    const qreal width =
        (viewport_width > 0 ? viewport_width : std::numeric_limits<int>::max()) - 2 * kMargin;
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLeadingIncluded(true);
        row.setLineWidth(width);
        row.setPosition(QPointF(kMargin, y));
        y += row.height();
    }
    layout.endLayout();
}

int ReportView::rows_of(std::size_t line) const {
    QTextLayout layout;
    lay_out(line, layout);
    return std::max(1, layout.lineCount());
}

// Walks up from the last line until the viewport is full, as the text box reckons its
// scroll range: the last line shows whole, with the bottom margin below it.
ReportView::Position ReportView::bottom_position() const {
    const std::size_t last = starts_.size() - 1;
    if (!isVisible()) {
        return {last, 0};
    }
    const qreal visible = viewport()->height() - kMargin - 1;
    qreal y = 0;
    for (std::size_t line = last + 1; line-- > 0;) {
        QTextLayout layout;
        lay_out(line, layout);
        const int rows = layout.lineCount();
        const QTextLine last_row = layout.lineAt(rows - 1);
        y += last_row.y() + last_row.height() + (line == last ? kMargin : 0);
        if (y > visible) {
            int row = 0;
            while (row < rows && layout.lineAt(row).y() < y - visible) {
                ++row;
            }
            return row < rows ? Position{line, row} : Position{line + 1, 0};
        }
    }
    return {};
}

int ReportView::scroll_value_of(Position top) const {
    return static_cast<int>(top == bottom_ ? verticalScrollBar()->maximum() : top.line);
}

// The scroll bar counts lines; its last value stands for the bottom, which may begin within
// a wrapped line.
void ReportView::update_scroll_range() {
    if (editing_) {
        return;
    }
    bottom_ = bottom_position();
    top_ = std::min(top_, bottom_);
    const auto maximum = bottom_.line + (bottom_.row > 0 ? 1 : 0);
    const int spacing = std::max(1, fontMetrics().lineSpacing());
    const bool own = std::exchange(setting_scroll_, true);
    QScrollBar& bar = *verticalScrollBar();
    bar.setRange(0, static_cast<int>(std::min<std::size_t>(
                        maximum, static_cast<std::size_t>(std::numeric_limits<int>::max()))));
    bar.setPageStep(std::max(1, viewport()->height() / spacing));
    bar.setValue(scroll_value_of(top_));
    setting_scroll_ = own;
}

void ReportView::show_position(Position top) {
    top_ = std::min(top, bottom_);
    const bool own = std::exchange(setting_scroll_, true);
    verticalScrollBar()->setValue(scroll_value_of(top_));
    setting_scroll_ = own;
    viewport()->update();
}

void ReportView::scroll_rows(int rows) {
    Position at = top_;
    for (; rows > 0 && at < bottom_; --rows) {
        if (at.row + 1 < rows_of(at.line)) {
            ++at.row;
        } else {
            at = {at.line + 1, 0};
        }
    }
    for (; rows < 0 && at != Position{}; ++rows) {
        if (at.row > 0) {
            --at.row;
        } else {
            --at.line;
            at.row = rows_of(at.line) - 1;
        }
    }
    show_position(at);
}

void ReportView::scrollContentsBy(int, int) {
    if (setting_scroll_ || editing_) {
        return;
    }
    const QScrollBar& bar = *verticalScrollBar();
    top_ =
        bar.value() >= bar.maximum() ? bottom_ : Position{static_cast<std::size_t>(bar.value()), 0};
    viewport()->update();
}

// Lays out each line in sight, from the top down, and gives it to `visit` with the height
// where its first row is drawn; stops when visit returns false.
template <typename Visit> void ReportView::visit_lines_in_sight(Visit visit) const {
    // The text box leaves its top margin above the first line only.
    qreal y = top_ == Position{} ? kMargin : 0;
    const int height = viewport()->height();
    for (std::size_t line = top_.line; line < starts_.size() && y < height; ++line) {
        QTextLayout layout;
        lay_out(line, layout);
        const QTextLine last_row = layout.lineAt(layout.lineCount() - 1);
        const qreal hidden =
            line == top_.line ? layout.lineAt(std::min(top_.row, layout.lineCount() - 1)).y() : 0;
        if (!visit(line, layout, y - hidden)) {
            return;
        }
        y += last_row.y() + last_row.height() - hidden;
    }
}

void ReportView::paintEvent(QPaintEvent*) {
    if (editing_ || bytes_ == nullptr) {
        return;
    }
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    visit_lines_in_sight([&painter](std::size_t, const QTextLayout& layout, qreal y) {
        layout.draw(&painter, QPointF(0, y));
        return true;
    });
}

bool ReportView::line_in_sight(std::size_t line) const {
    if (editing_ || line < top_.line) {
        return false;
    }
    bool seen = false;
    visit_lines_in_sight([line, &seen](std::size_t at, const QTextLayout&, qreal) {
        seen = at == line;
        return at < line;
    });
    return seen;
}

void ReportView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (editor_ != nullptr) {
        editor_->setGeometry(rect());
    }
    if (editing_ || bytes_ == nullptr) {
        return;
    }
    // At the bottom it stays there; elsewhere the top line stays on top.
    const bool at_bottom = top_ == bottom_;
    top_.row = 0;
    update_scroll_range();
    if (at_bottom) {
        show_position(bottom_);
    }
}

void ReportView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    if (!editing_ && bytes_ != nullptr) {
        update_scroll_range();
    }
}

void ReportView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange && !editing_ && bytes_ != nullptr) {
        update_scroll_range();
    }
}

// The wheel scrolls rows, as in the text box, so that a line longer than the pane can be
// read whole.
void ReportView::wheelEvent(QWheelEvent* event) {
    if (editing_) {
        event->ignore();
        return;
    }
    wheel_rows_ -= event->angleDelta().y() * QApplication::wheelScrollLines() / 120.0;
    const int rows = static_cast<int>(wheel_rows_);
    wheel_rows_ -= rows;
    scroll_rows(rows);
    event->accept();
}

// What the text box leaves of a forwarded event comes back here, its parent: it stays left.
void ReportView::keyPressEvent(QKeyEvent* event) {
    if (forwarding_) {
        event->ignore();
        return;
    }
    const FlagScope forwarding(forwarding_);
    QCoreApplication::sendEvent(&begin_editing(), event);
}

void ReportView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (editing_) {
        editor_->setFocus(event->reason());
    } else if (begins_editing(event->reason())) {
        begin_editing().setFocus(event->reason());
    }
}

void ReportView::mousePressEvent(QMouseEvent* event) {
    if (forwarding_) {
        event->ignore();
        return;
    }
    begin_editing().setFocus(Qt::MouseFocusReason);
    forwarding_mouse_ = true;
    forward_mouse(event);
}

void ReportView::forward_mouse(QMouseEvent* event) {
    const FlagScope forwarding(forwarding_);
    QWidget* target = editor_->viewport();
    QMouseEvent copy(event->type(), target->mapFromGlobal(event->globalPosition()),
                     event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                     event->pointingDevice());
    QCoreApplication::sendEvent(target, &copy);
    event->setAccepted(copy.isAccepted());
}

bool ReportView::viewportEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (forwarding_mouse_ && editing_ && !forwarding_ &&
        (type == QEvent::MouseMove || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        forward_mouse(mouse);
        if (type == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton) {
            forwarding_mouse_ = false;
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ReportView::contextMenuEvent(QContextMenuEvent* event) {
    QPlainTextEdit& editor = begin_editing();
    if (on_context_menu) {
        on_context_menu(editor.viewport()->mapFromGlobal(event->globalPos()));
    }
    event->accept();
}

// Text dragged over the report is dropped into the text box, which lies over it from now on.
void ReportView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText()) {
        begin_editing();
    }
    event->ignore();
}

QPlainTextEdit& ReportView::begin_editing() {
    if (editing_) {
        return *editor_;
    }
    if (editor_ == nullptr) {
        editor_ = new QPlainTextEdit(this);
        editor_->setObjectName(QStringLiteral("ReportEditor"));
        editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        editor_->setVerticalScrollBarPolicy(verticalScrollBarPolicy());
        editor_->setHorizontalScrollBarPolicy(horizontalScrollBarPolicy());
        editor_->setTabChangesFocus(true);
        editor_->setContextMenuPolicy(Qt::CustomContextMenu);
        editor_->setAccessibleName(accessibleName());
        QObject::connect(editor_, &QWidget::customContextMenuRequested, editor_,
                         [this](const QPoint& at) {
                             if (on_context_menu) {
                                 on_context_menu(at);
                             }
                         });
        // Tab leaves the text box for the control after the pane.
        setTabOrder(this, editor_);
    }
    const bool had_focus = QApplication::focusWidget() == this;
    const Position top = top_;
    const bool at_bottom = top_ == bottom_ && verticalScrollBar()->maximum() > 0;
    editing_ = true;
    editor_->setGeometry(rect());
    editor_->show();
    editor_->raise();
    if (fill_editor) {
        fill_editor(*editor_);
    }
    // The same lines in sight.
    QScrollBar& bar = *editor_->verticalScrollBar();
    if (at_bottom) {
        bar.setValue(bar.maximum());
    } else {
        const QTextBlock block = editor_->document()->findBlockByNumber(static_cast<int>(top.line));
        bar.setValue(block.isValid() ? block.firstLineNumber() + top.row : 0);
    }
    setFocusProxy(editor_);
    if (had_focus) {
        editor_->setFocus(Qt::OtherFocusReason);
    }
    return *editor_;
}

void ReportView::end_editing() {
    if (!editing_) {
        return;
    }
    editing_ = false;
    forwarding_mouse_ = false;
    const bool had_focus = editor_->hasFocus();
    setFocusProxy(nullptr);
    if (had_focus) {
        setFocus(Qt::OtherFocusReason);
    }
    editor_->hide();
    editor_->clear(); // its document may be as large as the report
}

QScrollBar& ReportView::shown_scroll_bar() const {
    return editing_ ? *editor_->verticalScrollBar() : *verticalScrollBar();
}

QString ReportView::shown_text() const {
    if (editing_) {
        return editor_->toPlainText();
    }
    QString text;
    if (bytes_ == nullptr) {
        return text;
    }
    for (std::size_t line = 0; line < starts_.size(); ++line) {
        if (line > 0) {
            text += QLatin1Char('\n');
        }
        text += to_display(line_bytes(line));
    }
    // As the text box gives its text: a non-breaking space shows as a space.
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

} // namespace arborin::ui
