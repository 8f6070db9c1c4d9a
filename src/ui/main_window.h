#pragma once

#include "core/command_runner.h"
#include "core/engine.h"
#include "core/list_watch.h"
#include "ui/input_blocker.h"
#include "view/layout.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QLabel;
class QMenu;
class QMimeData;
class QListView;
class QProgressBar;
class QPushButton;

namespace arborin::ui {

class DirListModel;
class FileListModel;
class ReportView;
class ShownDirectoryReader;
class WidgetSurface;

// The main window arborin1: it owns the engine, shows its lists, carries the feedback
// surface and forwards the user's events to the engine's handlers.
class MainWindow final : public QWidget {
  public:
    // The platform layer decides the working and system directories; it must outlive the
    // window.
    explicit MainWindow(const Platform& platform, QWidget* parent = nullptr);
    ~MainWindow() override;

    Engine& engine() { return *engine_; }
    const Engine& engine() const { return *engine_; }
    bool command_running() const { return runner_->running(); }

    // Places the controls for the window's outer size; nothing while minimised.
    void apply_layout();
    // Opens a directory in Dir1, as a double-click on its entry does.
    void open_directory(const std::string& path);
    // Writes the report, exactly as the engine wrote it (CR LF, the names' own bytes), to a
    // file; a failure gets an Error box. False when nothing was saved.
    bool save_report(const QString& file_name);
    // The report pane's context menu: the text box's own entries and "Save report...", at a
    // point of the text box's viewport. The pane becomes the text box.
    QMenu* create_report_menu(const QPoint& at);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void create_controls();
    void create_list_models();
    void place_controls(const view::WindowLayout& places);
    view::WindowLayout current_layout() const;
    void set_tab_order();
    void connect_events();
    void add_shortcuts();
    void describe_lights();
    // The smallest size at which every caption is whole, for the window frame as it is.
    void update_minimum_size();
    void update_tooltips();
    void ask_and_save_report();
    // Between commands the lists read the disk again, keeping the highlighted entry.
    void reread_lists();
    // A folder dragged over Dir1 from a file manager; empty for anything else.
    static std::string dropped_directory(const QMimeData* data);
    bool handle_dir1_drop(QEvent* event);

    // Runs one engine procedure as a command: the window takes no input and cannot be
    // closed until it ends, and a failure it did not handle reaches the user in a box.
    void run_command(const std::function<void(Engine&)>& command);
    void run_handler(void (Engine::*handler)());
    // The window's part of every command, before and after it.
    void begin_command();
    void end_command();
    void open_directory_at_row(int row);
    void highlight_row(int row);
    // Gives both lists the directory they stand on unread, read once for both. At a frame
    // it is read on a thread of its own, and this is false while that reading is under way.
    bool read_shown_directory(bool at_frame);
    // Keeps the checked directory's listing when the engine shows it read.
    void note_shown_listing();
    // Brings the list views up to the engine's lists; cheap when nothing moved. At a frame
    // a directory still being read shows at a later frame.
    void sync_lists(bool force, bool at_frame = false);

    QListView* dir1_ = nullptr;
    QListView* file1_ = nullptr;
    std::array<QLabel*, 3> lights_{}; // Image1 red, Image2 yellow, Image3 green
    QPushButton* command5_ = nullptr;
    ReportView* text1_ = nullptr;
    QProgressBar* progress_bar1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command4_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;

    std::unique_ptr<WidgetSurface> surface_;
    std::unique_ptr<Engine> engine_; // declared after the surface it reports through
    std::unique_ptr<ShownDirectoryReader> reader_;
    DirListModel* dir_model_ = nullptr;
    FileListModel* file_model_ = nullptr;

    std::unique_ptr<CommandRunner> runner_;     // runs the engine's procedures as commands
    std::optional<InputBlocker> input_blocker_; // while a command runs
    ListWatch list_watch_;
    // The checked directory as the engine last showed it read during this command: the walk
    // shows it when it is done, and the lists stand on it again after the check without
    // reading it again. Not kept once an answer has allowed a deletion; from then on a
    // directory is read when it is shown, never on the side while it may be changing.
    struct KeptRoot {
        ListingPtr listing;
        std::weak_ptr<const Listing> last_noted; // weak: no address is taken for another's
        bool keeping = false;                    // false once the disk may change
    };
    KeptRoot kept_root_;
    QSize decoration_{-1, -1}; // the window frame's share of the outer size, as last seen
    bool syncing_lists_ = false;
};

} // namespace arborin::ui
