// Drives the real window through a check that finds differences and saves two screenshots:
// the deletion prompt beside the report, and the window after the check. Run it on a real
// display platform (xcb under Xvfb); tests/ui/take_screenshots.sh does that.
// Usage: arborin_screenshot_tour HOME_DIR PROMPT_PNG WINDOW_PNG
// HOME_DIR (made when absent) stands for the user's home: the tree checked and the data
// directory lie in it, as a user's would.

#include "platform/native_platform.h"
#include "support/open_message_box.h"
#include "ui/main_window.h"
#include "ui/widget_surface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

void make_file(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// The screen around some windows, with a margin, as a picture file. The bare virtual screen
// between and around them is painted a quiet desktop grey rather than left black.
bool save_screen(const std::vector<QRect>& windows, const QString& file, int margin = 12) {
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect area;
    QRegion bare;
    for (const QRect& window : windows) {
        area |= window;
    }
    area = area.adjusted(-margin, -margin, margin, margin).intersected(screen->geometry());
    bare = QRegion(area);
    for (const QRect& window : windows) {
        bare -= window;
    }
    QImage shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    QPainter painter(&shot);
    for (const QRect& part : bare) {
        painter.fillRect(part.translated(-area.topLeft()), QColor(90, 101, 112));
    }
    painter.end();
    return shot.save(file);
}

// Answers the window's boxes in turn from a polling timer, so that nothing blocks while
// the window works; a box to be photographed is given time to paint first.
class BoxScript {
  public:
    struct Step {
        QMessageBox::StandardButton press;
        QString photo; // where to save the screen around the box and the window; empty: none
    };

    BoxScript(const QWidget& window, std::vector<Step> steps)
        : window_(window), steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(20);
    }
    bool ok() const { return ok_ && next_ == steps_.size(); }

  private:
    void poll() {
        QMessageBox* box = arborin::ui::open_message_box();
        if (box == nullptr || next_ == steps_.size()) {
            return;
        }
        const Step& step = steps_[next_];
        if (!step.photo.isEmpty()) {
            if (!since_.isValid()) {
                since_.start();
                return;
            }
            if (since_.elapsed() < 500) {
                return;
            }
            ok_ = ok_ && save_screen({window_.frameGeometry(), box->frameGeometry()}, step.photo);
        }
        since_.invalidate();
        ++next_;
        box->button(step.press)->click();
    }

    const QWidget& window_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool ok_ = true;
    QElapsedTimer since_;
    QTimer timer_;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 4) {
        std::cerr << "usage: arborin_screenshot_tour HOME_DIR PROMPT_PNG WINDOW_PNG\n";
        return 2;
    }
    const fs::path home = argv[1];
    const fs::path tree = home / "Projects";
    const fs::path data = home / ".local" / "share" / "arborin";
    const fs::path unseen = home / ".tour"; // stands in for the system's folders
    for (const char* file : {"notes.txt", "todo.txt", "garden/plan.txt", "garden/seeds.csv",
                             "letters/bank.txt", "letters/school.txt", "photos/summer.jpg"}) {
        make_file(tree / file);
    }
    fs::create_directories(data);
    arborin::PlatformLocations locations;
    // As the menu starts it: the archives in the data directory, the lists in the home.
    locations.working_directory = data.string();
    locations.list_directory = home.string();
    locations.windows_directory = (unseen / "etc").string();
    locations.fixed_data_directory = (unseen / "opt").string();
    locations.data_home = (unseen / "xdg").string();
    fs::create_directories(*locations.windows_directory);
    const arborin::NativePlatform platform(locations);

    arborin::ui::MainWindow window(platform);
    // Tall enough for the whole report of the check in the pane.
    window.setGeometry(24, 24, 520, 620);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::cerr << "the window was not shown\n";
        return 1;
    }
    window.open_directory(tree.string());

    // Store Tree, answered OK; then ScanTree after what an installer might do: the deletion
    // prompt is photographed beside the report and answered Cancel, and the error box about
    // the missing file is answered OK.
    BoxScript script(window, {{QMessageBox::Ok, {}},
                              {QMessageBox::Cancel, QString::fromLocal8Bit(argv[2])},
                              {QMessageBox::Ok, {}}});
    window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    for (const char* file : {"setup.log", "garden/cache.db", "letters/~lock.tmp",
                             "letters/draft-1.tmp", "photos/thumbs.db", "photos/index.dat"}) {
        make_file(tree / file);
    }
    fs::remove(tree / "todo.txt");
    window.findChild<QPushButton*>(QStringLiteral("Command4"))->click();

    QTest::qWait(500);
    const bool ok =
        script.ok() && save_screen({window.frameGeometry()}, QString::fromLocal8Bit(argv[3]), 0);
    if (!ok) {
        std::cerr << "a box did not appear or a screenshot could not be saved\n";
    }
    return ok ? 0 : 1;
}
