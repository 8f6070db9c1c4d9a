/*
 * Drives the real main window from tests: BoxAnswerer polls on a timer for an open message box,
 * records what it shows and answers it from a script, while WindowRig builds the window on scratch
 * directories and finds, reads and clicks its controls by object name. The answerer's timer fires
 * only while an event loop runs, which a modal box's own loop supplies, so an answerer must exist
 * before the click that opens a box. The Dir1 helpers go by the shown name: dir1_row finds the
 * row, dir1_point scrolls it into view and gives its centre, and the click helpers press there.
 */
#include "window_rig.h"

#include "support/open_message_box.h"
#include "ui/widget_surface.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace arborin::testing {

BoxAnswerer::BoxAnswerer(std::deque<BoxAction> script, BoxAction fallback)
    : script_(std::move(script)), fallback_(fallback) {
    // Checks every 5 ms; the connection ends with timer_, a member, so the captured this never
    // outlives the answerer.
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
}

void BoxAnswerer::poll() {
    QMessageBox* box = ui::open_message_box();
    // A box stays open between polls until its click is processed, so the "answered" property
    // keeps one box from being recorded and answered twice.
    if (box == nullptr || box->property("answered").toBool()) {
        return;
    }
    box->setProperty("answered", true);
    SeenBox shown;
    shown.title = box->windowTitle();
    shown.text = box->text();
    shown.informative = box->informativeText();
    shown.detail = box->detailedText();
    shown.place = box->frameGeometry();
    shown.icon = box->icon();
    shown.buttons = box->standardButtons();
    shown.default_button =
        box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
    shown.escape_button =
        box->escapeButton() ? box->standardButton(box->escapeButton()) : QMessageBox::NoButton;
    shown.format = box->textFormat();
    // The report is read while the box is still open, so it holds what the pane showed at that
    // moment, not after the answer.
    if (report) {
        shown.report = report();
    }
    seen.push_back(shown);
    if (while_open) {
        while_open(shown);
    }
    // Script entries are used in order, one per box; once the script runs out, every further box
    // gets the fallback.
    BoxAction action = fallback_;
    if (!script_.empty()) {
        action = script_.front();
        script_.pop_front();
    }
    const auto press = [box](QMessageBox::StandardButton which) {
        if (QAbstractButton* button = box->button(which)) {
            button->click();
        } else {
            // A scripted button the box lacks fails the test but still closes the box, so the
            // modal loop ends and the test goes on.
            ADD_FAILURE() << "the box \"" << box->text().toStdString()
                          << "\" has no button to press for the script";
            box->close();
        }
    };
    switch (action) {
    case BoxAction::Ok:
        press(QMessageBox::Ok);
        break;
    case BoxAction::Cancel:
        press(QMessageBox::Cancel);
        break;
    // Enter and Escape go through the keyboard, so they reach whichever buttons the box made its
    // default and escape buttons.
    case BoxAction::Enter:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case BoxAction::Escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case BoxAction::Close:
        box->close();
        break;
    }
}

namespace {

PlatformLocations scratch_locations(const std::string& data, const std::string& sys,
                                    const TempDir& scratch) {
    fs::create_directories(data);
    fs::create_directories(sys);
    PlatformLocations locations;
    locations.working_directory = data;
    locations.windows_directory = sys;
    locations.fixed_data_directory = scratch / "fixed";
    // Deleted entries go to a trash of the test's own, never the user's.
    locations.data_home = scratch / "xdg";
    return locations;
}

} // namespace

// data and sys are declared before platform, so they already hold their paths when
// scratch_locations creates the directories.
WindowRig::WindowRig() : platform(scratch_locations(data, sys, scratch)) {}

void WindowRig::start() {
    window = std::make_unique<ui::MainWindow>(platform);
}

std::string WindowRig::light() const {
    // Image1, Image2 and Image3 pair by index with red, yellow and green.
    const char* names[] = {"Image1", "Image2", "Image3"};
    const char* colours[] = {"red", "yellow", "green"};
    std::string shown;
    int visible = 0;
    for (int i = 0; i < 3; ++i) {
        if (!control<QLabel>(names[i])->isHidden()) {
            shown = colours[i];
            ++visible;
        }
    }
    // With none or several pictures visible the result is empty: red and green both shown gives
    // visible 2 and "".
    return visible == 1 ? shown : std::string();
}

void WindowRig::show() {
    if (!window) {
        start();
    }
    window->show();
    // Later clicks and geometry need the exposed window; a timeout throws rather than letting
    // clicks go nowhere.
    if (!QTest::qWaitForWindowExposed(window.get())) {
        throw std::runtime_error("the window was not shown");
    }
}

int WindowRig::dir1_row(const QString& name) const {
    const auto* model = dir1()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        // Only the first column's display text is compared, and the first match wins, so of two
        // equal names the upper row is returned.
        if (model->index(row, 0).data().toString() == name) {
            return row;
        }
    }
    return -1;
}

// Where an entry of Dir1 stands on screen, scrolled into view.
QPoint WindowRig::dir1_point(const QString& name) const {
    const int row = dir1_row(name);
    if (row < 0) {
        throw std::runtime_error("Dir1 shows no " + name.toStdString());
    }
    QListView* view = dir1();
    const QModelIndex index = view->model()->index(row, 0);
    // Scrolling first matters: an off-screen row's rectangle would lie outside the viewport and
    // the click would miss.
    view->scrollTo(index);
    return view->visualRect(index).center();
}

void WindowRig::double_click_dir1(const QString& name) const {
    const QPoint at = dir1_point(name);
    // A single click first selects the row, then the double click opens it, as a user's presses
    // would.
    QTest::mouseClick(dir1()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(dir1()->viewport(), Qt::LeftButton, {}, at);
}

void WindowRig::click_dir1(const QString& name) const {
    QTest::mouseClick(dir1()->viewport(), Qt::LeftButton, {}, dir1_point(name));
}

} // namespace arborin::testing
