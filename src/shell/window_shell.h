#pragma once

#include "core/command_runner.h"
#include "core/engine.h"
#include "core/list_watch.h"
#include "shell/directory_rows.h"
#include "shell/drives.h"
#include "shell/paced_surface.h"
#include "shell/shown_directory_reader.h"
#include "view/display_text.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace arborin::shell {

// How a window shows the engine's lists; the shell says when and what moved.
class ListDisplay {
  public:
    virtual ~ListDisplay() = default;
    // The directory rows were taken anew: show them all.
    virtual void show_directory_rows() = 0;
    // Highlight one row of the directory list and bring it into sight.
    virtual void show_highlight(int row) = 0;
    // The file list shows other files.
    virtual void show_files() = 0;
};

// Everything a main window does that no toolkit decides: it owns the engine, runs its
// handlers as the user's commands, keeps the lists on screen in step with the engine's and
// reads the directory they show by one policy, and tells what a click would do. A window
// creates its controls, turns input into these calls and draws.
class WindowShell {
  public:
    // What the window does around every command: holding the user's input while it runs,
    // letting go when it ends. Either may be empty.
    using Frame = CommandRunner::Frame;

    // The platform, the surface and the display must outlive the shell.
    WindowShell(const Platform& platform, PacedSurface& surface, ListDisplay& lists, Frame frame);
    ~WindowShell();
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;

    // Start-up: the manual in the report pane, the engine's Load, the lists shown.
    void start(std::string_view help_text);

    // A click on a command's button; false when another command runs.
    bool run(CommandId id);
    // Opens a directory in the directory list, as a double-click on its row does.
    void open_directory(const std::string& path);
    void open_row(int row);
    // The user highlighted a row; ignored while the lists are being brought up to date or a
    // command runs.
    void highlight_row(int row);
    // Back in the window between commands: the disk may have changed meanwhile, so the lists
    // read it again, keeping the highlighted entry.
    void reread_lists();

    // Writes the report, exactly as the engine wrote it (CR LF, the names' own bytes), to a
    // file, replacing it in one step; a failure gets an Error box. False when nothing was
    // saved.
    bool save_report(const std::string& path);

    // The drives a window offers beside the directory list, the open one marked; empty where
    // one root holds every directory. Asks the system, so only when they are to be shown.
    std::vector<DriveChoice> drives() const;

    // What a click on a command would do now; asks the disk, so only when it is to be shown.
    std::string tooltip(CommandId id) const;

    bool command_running() const { return runner_.running(); }
    Engine& engine() { return engine_; }
    const Engine& engine() const { return engine_; }
    const DirectoryRows& rows() const { return rows_; }

  private:
    bool run_command(const std::function<void(Engine&)>& command);
    void begin_command();
    void end_command();
    // The engine may change the disk from here on: nothing read of it before is given out.
    void forget_what_was_read();
    // Gives both lists the directory they stand on unread, read once for both. At a frame
    // it is read on a thread of its own, and this is false while that reading is under way.
    bool read_shown_directory(bool at_frame);
    // Keeps the checked directory's listing when the engine shows it read.
    void note_shown_listing();
    // Brings the window's lists up to the engine's; cheap when nothing moved. At a frame a
    // directory still being read shows at a later frame.
    void sync_lists(bool force, bool at_frame = false);

    PacedSurface& surface_;
    ListDisplay& lists_;
    Frame frame_;
    view::NameSyntax syntax_;
    Engine engine_;
    CommandRunner runner_;
    ListWatch list_watch_;
    ShownDirectoryReader reader_;
    DirectoryRows rows_;
    // The checked directory as the engine last showed it read during this command: the walk
    // shows it when it is done, and the lists stand on it again after the check without
    // reading it again. Not kept once the engine may change the disk; from then on a
    // directory is read when it is shown, never on the side while it may be changing.
    struct KeptRoot {
        ListingPtr listing;
        std::weak_ptr<const Listing> last_noted; // weak: no address is taken for another's
        bool keeping = false;                    // false once the disk may change
    };
    KeptRoot kept_root_;
    bool syncing_lists_ = false;
};

} // namespace arborin::shell
