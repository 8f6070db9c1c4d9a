#pragma once

#include "shell/window_shell.h"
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
class WidgetSurface;

// The main window arborin1 on Qt widgets: it creates and places the controls, draws, and
// turns the user's input into calls of the window shell, which owns the engine.
class MainWindow final : public QWidget, private shell::ListDisplay {
  public:
    // The platform layer decides the working and system directories; it must outlive the
    // window.
    explicit MainWindow(const Platform& platform, QWidget* parent = nullptr);
    ~MainWindow() override;

    Engine& engine() { return shell_->engine(); }
    const Engine& engine() const { return shell_->engine(); }
    bool command_running() const { return shell_->command_running(); }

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
    // A command button's tooltip, worked out when it is about to show.
    bool show_tooltip(QObject* watched, QEvent* event);
    void ask_and_save_report();
    // A folder dragged over Dir1 from a file manager; empty for anything else.
    static std::string dropped_directory(const QMimeData* data);
    bool handle_dir1_drop(QEvent* event);

    // The window's part of every command, before and after it: no input, no closing.
    void begin_command();
    void end_command();

    // The lists as the shell says.
    void show_directory_rows() override;
    void show_highlight(int row) override;
    void show_files() override;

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
    // Each command button with the command it runs.
    std::array<std::pair<QPushButton*, CommandId>, 5> buttons_{};

    std::unique_ptr<WidgetSurface> surface_;
    std::unique_ptr<shell::WindowShell> shell_; // after the surface it reports through
    DirListModel* dir_model_ = nullptr;
    FileListModel* file_model_ = nullptr;
    std::optional<InputBlocker> input_blocker_; // while a command runs
    QSize decoration_{-1, -1}; // the window frame's share of the outer size, as last seen
};

} // namespace arborin::ui
