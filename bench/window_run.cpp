#include "window_run.h"

#include "platform/native_platform.h"
#include "snapshot/archive.h"
#include "support/open_message_box.h"
#include "ui/main_window.h"
#include "ui/report_pane.h"
#include "ui/widget_surface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace arborin::bench {

namespace {

// Answers every modal message box as it opens and records it. A prompt is answered by the
// asker when there is one: the box stays open until it answers, as it would for a user.
class BoxAnswerer {
  public:
    BoxAnswerer(Answer answer, PromptAsker ask) : answer_(answer), ask_(std::move(ask)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(1);
    }

    std::vector<FlowBox> seen;

  private:
    void poll() {
        QMessageBox* box = ui::open_message_box();
        if (box == nullptr || box->property("answered").toBool()) {
            return;
        }
        box->setProperty("answered", true);
        const bool is_query = box->button(QMessageBox::Cancel) != nullptr;
        // A cause shows below the message; a long one in full under Show Details.
        const QString detail =
            box->detailedText().isEmpty() ? box->informativeText() : box->detailedText();
        seen.push_back({is_query, box->text().toStdString(), detail.toStdString()});
        Answer answer = answer_;
        if (is_query && ask_) {
            answer = ask_(seen);
        }
        const auto button =
            !is_query || answer == Answer::Ok ? QMessageBox::Ok : QMessageBox::Cancel;
        box->button(button)->click();
    }

    Answer answer_;
    PromptAsker ask_;
    QTimer timer_;
};

// Qt's own remarks about the offscreen platform (no runtime directory, no size hints) would
// mix with the driver's box lines on stderr; only its errors are let through.
void keep_qt_errors_only(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "Qt: %s\n", message.toLocal8Bit().constData());
    }
}

// The application the window needs; made here, offscreen, when the caller has none.
class ApplicationScope {
  public:
    ApplicationScope() {
        if (QApplication::instance() != nullptr) {
            return;
        }
        qInstallMessageHandler(keep_qt_errors_only);
        const char* chosen = std::getenv("QT_QPA_PLATFORM");
        if (chosen == nullptr || *chosen == '\0') {
            args_.push_back(platform_option_.data());
            args_.push_back(offscreen_.data());
        }
        argc_ = static_cast<int>(args_.size());
        application_.emplace(argc_, args_.data());
    }

  private:
    std::string name_ = "arborin_bench";
    std::string platform_option_ = "-platform";
    std::string offscreen_ = "offscreen";
    std::vector<char*> args_{name_.data()};
    int argc_ = 0;
    std::optional<QApplication> application_;
};

std::string shown_light(const ui::MainWindow& window) {
    const std::pair<const char*, const char*> pictures[] = {
        {"Image1", "red"}, {"Image2", "yellow"}, {"Image3", "green"}};
    for (const auto& [name, colour] : pictures) {
        const auto* picture = window.findChild<QLabel*>(QString::fromLatin1(name));
        if (picture != nullptr && !picture->isHidden()) {
            return colour;
        }
    }
    return {};
}

// Text1's text as the window keeps it for the engine: its exact bytes with CR LF line ends.
// The window tests hold this equal to what the text box shows; reading it back from the box
// would time the conversion of the whole report rather than the window's own work.
std::string shown_report(ui::MainWindow& window) {
    return window.engine().surface().read_report();
}

struct WindowOutcome {
    int status = 0;
    std::string report;
    std::vector<FlowBox> boxes;
    std::string light;
};

WindowOutcome run(const FlowRequest& request) {
    const bool store = request.command == FlowRequest::Command::Store;
    const std::string& tree = request.tree;
    const ApplicationScope application;
    PlatformLocations locations;
    locations.working_directory = request.data_dir;
    const NativePlatform platform(locations);
    ui::MainWindow window(platform);
    window.show();
    BoxAnswerer answerer(request.answer, request.ask);

    WindowOutcome outcome;
    window.open_directory(tree);
    if (window.engine().Dir1.path() != tree) {
        outcome.status = 2;
    } else if (!store && !archive_exists(platform, window.engine().state.archive_name)) {
        outcome.status = 1;
    } else {
        window.findChild<QPushButton*>(QString::fromLatin1(store ? "Command1" : "Command4"))
            ->click();
    }
    outcome.report = shown_report(window);
    outcome.boxes = std::move(answerer.seen);
    outcome.light = shown_light(window);
    return outcome;
}

} // namespace

FlowOutcome run_window_flow(const FlowRequest& request) {
    WindowOutcome outcome = run(request);
    FlowOutcome flow;
    if (outcome.status == 2) {
        throw FileServiceError(request.tree, outcome.boxes.empty()
                                                 ? "the directory cannot be opened"
                                                 : outcome.boxes.back().detail);
    }
    if (outcome.status == 1) {
        return flow;
    }
    flow.ran = true;
    flow.report = std::move(outcome.report);
    flow.boxes = std::move(outcome.boxes);
    flow.light = outcome.light == "red"     ? Light::Red
                 : outcome.light == "green" ? Light::Green
                                            : Light::Yellow;
    return flow;
}

} // namespace arborin::bench
