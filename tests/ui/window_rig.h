#pragma once

#include "counting_platform.h"
#include "support/temp_tree.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace arborin::testing {

// How a helper closes a box that the window opens.
enum class BoxAction { Ok, Cancel, Enter, Escape, Close };

// What a box showed, as the user saw it.
struct SeenBox {
    QString title;
    QString text;
    QString informative; // shown below the text
    QString detail;      // under "Show Details"
    QRect place;         // the box on the screen, as it opened
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
    QMessageBox::StandardButton escape_button = QMessageBox::NoButton;
    Qt::TextFormat format = Qt::AutoText;
    std::string report; // the report pane's text while the box was open
};

// Answers every modal box the window opens, from a script, and records what each showed.
class BoxAnswerer {
  public:
    explicit BoxAnswerer(std::deque<BoxAction> script = {}, BoxAction fallback = BoxAction::Ok);

    std::vector<SeenBox> seen;
    // Runs while a box is open, before it is answered.
    std::function<void(const SeenBox&)> while_open;
    // The report pane's text the boxes record; set by the rig.
    std::function<std::string()> report;

  private:
    void poll();

    std::deque<BoxAction> script_;
    BoxAction fallback_;
    QTimer timer_;
};

// The application's palette replaced for the life of a test, as a desktop theme would.
class ScopedPalette {
  public:
    explicit ScopedPalette(const QPalette& palette) : saved_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~ScopedPalette() { QApplication::setPalette(saved_); }
    ScopedPalette(const ScopedPalette&) = delete;
    ScopedPalette& operator=(const ScopedPalette&) = delete;

  private:
    QPalette saved_;
};

// The real window on scratch directories: "data" is the working directory (and so the data
// directory), "sys" stands in for the system directory.
struct WindowRig {
    TempDir scratch;
    std::string data = scratch / "data";
    std::string sys = scratch / "sys";
    ReadCountingPlatform platform;
    std::unique_ptr<ui::MainWindow> window;

    WindowRig();
    // Creates the window; the lists read the working directory then.
    void start();

    template <typename T> T* control(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QListView* dir1() const { return control<QListView>("Dir1"); }
    QPushButton* button(const char* name) const { return control<QPushButton>(name); }
    std::string report() const { return window->engine().surface().read_report(); }
    // "red", "yellow" or "green": the one visible picture; "" when not exactly one shows.
    std::string light() const;

    // Creates the window unless started, and shows it.
    void show();
    // The Dir1 row that shows this name, or -1.
    int dir1_row(const QString& name) const;
    QPoint dir1_point(const QString& name) const;
    // Opens a directory as the user does: a double-click on its row in Dir1.
    void double_click_dir1(const QString& name) const;
    void click_dir1(const QString& name) const;
};

} // namespace arborin::testing
