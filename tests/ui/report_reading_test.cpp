#include "point_pictures.h"
#include "ui/display_text.h"
#include "ui/report_pane.h"
#include "ui/report_view.h"
#include "view/help_text.h"
#include "view/report_colours.h"
#include "window_rig.h"

#include <QAccessible>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace arborin::testing {
namespace {

using view::kHelpText;

view::Rgb rgb_of(const QColor& colour) {
    return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
            static_cast<std::uint8_t>(colour.blue())};
}

double contrast(const QColor& first, const QColor& second) {
    return view::contrast_ratio(rgb_of(first), rgb_of(second));
}

// A dark desktop theme: light text on dark grounds.
QPalette dark_theme() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(252, 252, 252));
    dark.setColor(QPalette::Base, QColor(35, 38, 41));
    dark.setColor(QPalette::Text, QColor(252, 252, 252));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(160, 160, 160));
    dark.setColor(QPalette::Button, QColor(49, 54, 59));
    dark.setColor(QPalette::ButtonText, QColor(252, 252, 252));
    return dark;
}

// The darkest pixel the widget draws: its text, on the pane's grey.
QColor darkest_pixel(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    QColor darkest(255, 255, 255);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.lightness() < darkest.lightness()) {
                darkest = pixel;
            }
        }
    }
    return darkest;
}

// Under a dark theme the report keeps its grey and its text turns dark, in the line view and
// in the text box alike, active, inactive or disabled.
TEST(ReportColours, TheReportIsDarkOnGreyUnderADarkTheme) {
    const ScopedPalette dark(dark_theme());
    WindowRig rig;
    rig.show();
    auto* text1 = rig.control<ui::ReportView>("Text1");
    QPlainTextEdit& editor = text1->begin_editing();
    for (QWidget* shown : {static_cast<QWidget*>(text1), static_cast<QWidget*>(&editor)}) {
        SCOPED_TRACE(shown->objectName().toStdString());
        const QPalette& colours = shown->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            EXPECT_EQ(colours.color(group, QPalette::Base), QColor(192, 192, 192)) << group;
            EXPECT_GE(contrast(colours.color(group, QPalette::Text),
                               colours.color(group, QPalette::Base)),
                      4.5)
                << group;
        }
    }
    // What is drawn: the text box's viewport shows the manual in dark letters.
    EXPECT_GE(contrast(darkest_pixel(*editor.viewport()), QColor(192, 192, 192)), 4.5);
    save_point_picture("3-dark-theme-report-dark-on-grey", {rig.window.get()});
}

TEST(ReportColours, TheLineViewDrawsDarkTextUnderADarkTheme) {
    const ScopedPalette dark(dark_theme());
    WindowRig rig;
    rig.show();
    auto* text1 = rig.control<ui::ReportView>("Text1");
    ASSERT_FALSE(text1->editing());
    EXPECT_GE(contrast(darkest_pixel(*text1->viewport()), QColor(192, 192, 192)), 4.5);
}

// A report of many lines, numbered.
std::string many_lines(int count) {
    std::string report;
    report.reserve(static_cast<std::size_t>(count) * 12);
    for (int i = 0; i < count; ++i) {
        report.append("line ").append(std::to_string(i)).append("\r\n");
    }
    return report;
}

// The scroll bar the user sees at the pane's right edge: the topmost widget there.
QScrollBar* scroll_bar_in_sight(const WindowRig& rig, const ui::ReportView& pane) {
    const QPoint edge(pane.width() - 4, pane.height() / 2);
    QWidget* at = rig.window->childAt(pane.mapTo(rig.window.get(), edge));
    while (at != nullptr && qobject_cast<QScrollBar*>(at) == nullptr) {
        at = at->parentWidget();
    }
    return qobject_cast<QScrollBar*>(at);
}

// Drags the thumb of a scroll bar to its top with the mouse.
void drag_thumb_to_top(QScrollBar& bar) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.upsideDown = bar.invertedAppearance();
    const QRect thumb = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                    QStyle::SC_ScrollBarSlider, &bar);
    const QPoint from = thumb.center();
    QTest::mousePress(&bar, Qt::LeftButton, {}, from);
    for (int y = from.y(); y >= 0; y -= 8) {
        QMouseEvent move(QEvent::MouseMove, QPointF(from.x(), y),
                         bar.mapToGlobal(QPointF(from.x(), y)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&bar, &move);
    }
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(from.x(), 0));
}

struct ReportCase {
    const char* name;
    int lines; // 0: the manual
};

class ScrollAfterAClick : public ::testing::TestWithParam<ReportCase> {};

// After a click into the pane, the scroll bar in sight still tells where the text is, and
// moving it moves the text.
TEST_P(ScrollAfterAClick, CtrlEndMovesTheThumbAndDraggingTheThumbMovesTheText) {
    WindowRig rig;
    rig.show();
    if (GetParam().lines > 0) {
        rig.window->engine().surface().replace_report(many_lines(GetParam().lines));
    }
    auto* text1 = rig.control<ui::ReportView>("Text1");
    QTest::mouseClick(text1->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(text1->editing());
    QPlainTextEdit* editor = text1->editor();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);

    // The end is in sight, and the thumb in sight stands at the bottom with it (the text box
    // may find a wrapped line more as it lays out the last ones).
    EXPECT_TRUE(editor->textCursor().atEnd());
    EXPECT_TRUE(editor->viewport()->rect().contains(editor->cursorRect()));
    QScrollBar* bar = scroll_bar_in_sight(rig, *text1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar, editor->verticalScrollBar());
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_GE(bar->value(), bar->maximum() - 1);
    EXPECT_NE(editor->cursorForPosition(QPoint(5, 5)).blockNumber(), 0);
    save_point_picture((std::string("3-scroll-bar-follows-ctrl-end-") + GetParam().name).c_str(),
                       {rig.window.get()});

    drag_thumb_to_top(*bar);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(editor->cursorForPosition(QPoint(5, 5)).blockNumber(), 0);
}

INSTANTIATE_TEST_SUITE_P(Reports, ScrollAfterAClick,
                         ::testing::Values(ReportCase{"Manual", 0},
                                           ReportCase{"HundredThousandLines", 100000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Help, by its button and by F1, shows the manual from its first line, wherever the pane
// stood and whether or not the user had clicked into it.
TEST(ReportHelp, HelpAndF1ShowTheManualFromItsFirstLine) {
    WindowRig rig;
    make_tree(rig.data + "/tree", {"a.txt"});
    rig.show();
    auto* text1 = rig.control<ui::ReportView>("Text1");
    const auto first_line_in_sight = [text1] {
        if (QPlainTextEdit* editor = text1->editor()) {
            return editor->cursorForPosition(QPoint(5, 5)).blockNumber() == 0 &&
                   editor->verticalScrollBar()->value() == 0;
        }
        return text1->line_in_sight(0) && text1->shown_scroll_bar().value() == 0;
    };
    const std::vector<std::function<void()>> asks{
        [&rig] { QTest::mouseClick(rig.button("Command5"), Qt::LeftButton); },
        [&rig] {
            // Shortcuts reach the active window only.
            rig.window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(rig.window.get()));
            QTest::keyClick(rig.dir1(), Qt::Key_F1);
        }};
    for (const bool clicked_into : {false, true}) {
        for (const auto& ask : asks) {
            rig.window->engine().surface().replace_report(many_lines(500));
            if (clicked_into) {
                QTest::mouseClick(text1->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
                QTest::keyClick(text1->editor(), Qt::Key_End, Qt::ControlModifier);
            } else {
                text1->shown_scroll_bar().setValue(text1->shown_scroll_bar().maximum());
            }
            ask();
            EXPECT_EQ(rig.report(), kHelpText);
            EXPECT_TRUE(first_line_in_sight()) << clicked_into;
        }
    }
    save_point_picture("3-help-shows-the-manual-from-its-first-line", {rig.window.get()});
}

// Screen readers read the report through the pane's text before the user enters it.
TEST(ReportAccess, ThePanesTextReachesScreenReadersBeforeItHasTheFocus) {
    WindowRig rig;
    rig.show();
    auto* text1 = rig.control<ui::ReportView>("Text1");
    ASSERT_FALSE(text1->hasFocus());
    QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(text1);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(QAccessible::Name), "Report");
    const QString manual = ui::to_widget_text(kHelpText);
    EXPECT_EQ(pane->text(QAccessible::Value), manual);
    QAccessibleTextInterface* text = pane->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), manual.size());
    const QString first_line = manual.left(manual.indexOf(QLatin1Char('\n')));
    EXPECT_EQ(text->text(0, static_cast<int>(first_line.size())), first_line);
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), first_line + "\n");
    EXPECT_EQ(start, 0);
    EXPECT_FALSE(text1->editing());
}

} // namespace
} // namespace arborin::testing
