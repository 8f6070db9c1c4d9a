/*
 * Ties the engine, the command runner and the window's lists together. Every command goes through
 * run_command, whose runner calls begin_command and end_command around it. The surface's callbacks
 * update the lists at each present, note what the engine shows at each step, and drop kept
 * listings when the disk may change. Lists standing on an unread directory get it read once for
 * both: from kept_root_, from the background reader at a frame, or at once. sync_lists then passes
 * only what moved to the display.
 */
#include "shell/window_shell.h"

#include "shell/command_table.h"

namespace arborin::shell {

namespace {

view::NameSyntax name_syntax_of(const Platform& platform) {
    // A backslash separator is the only sign of Windows naming; any other separator gives Posix.
    return platform.separator() == '\\' ? view::NameSyntax::Windows : view::NameSyntax::Posix;
}

} // namespace

WindowShell::WindowShell(const Platform& platform, PacedSurface& surface, ListDisplay& lists,
                         Frame frame)
    : surface_(surface), lists_(lists), frame_(std::move(frame)), syntax_(name_syntax_of(platform)),
      engine_(platform, surface),
      runner_(engine_, CommandRunner::Frame{.started = [this] { begin_command(); },
                                            .ended = [this] { end_command(); }}),
      reader_(platform) {
    surface_.on_present = [this](bool at_frame) { sync_lists(false, at_frame); };
    surface_.on_step = [this] { note_shown_listing(); };
    surface_.on_disk_change = [this] { forget_what_was_read(); };
}

WindowShell::~WindowShell() {
    // The callbacks capture this; clearing them keeps the surface from calling into a shell that
    // is gone.
    surface_.on_present = nullptr;
    surface_.on_step = nullptr;
    surface_.on_disk_change = nullptr;
}

void WindowShell::start(std::string_view help_text) {
    engine_.Load(help_text);
    sync_lists(true);
}

bool WindowShell::run(CommandId id) {
    const auto handler = command(id).handler;
    return run_command([handler](Engine& engine) { (engine.*handler)(); });
}

void WindowShell::open_directory(const std::string& path) {
    run_command([&path](Engine& engine) { engine.open_directory(path); });
}

void WindowShell::open_row(int row) {
    // The row is mapped to a list index first; an index outside the list gives an empty path, and
    // the click then does nothing.
    const std::string path = engine_.Dir1.list(rows_.list_index_of_row(row));
    if (!path.empty()) {
        open_directory(path);
    }
}

void WindowShell::highlight_row(int row) {
    // A highlight reported while sync_lists is telling the display, or while a command moves the
    // lists, is not taken as the user's.
    if (syncing_lists_ || runner_.running()) {
        return;
    }
    engine_.Dir1.set_list_index(rows_.list_index_of_row(row));
    list_watch_.shown(engine_.Dir1, engine_.File1);
}

void WindowShell::reread_lists() {
    if (runner_.running()) {
        return;
    }
    read_lists_again(engine_.Dir1, engine_.File1);
    sync_lists(true);
}

bool WindowShell::save_report(const std::string& path) {
    const std::string report = surface_.read_report();
    try {
        const auto file = engine_.platform().replace_file(path, Durability::Lasting);
        file->write(report);
        // A commit error means the report was written but not confirmed, so the save still counts
        // as done.
        if (const std::error_code unconfirmed = file->commit()) {
            surface_.error_box("The report was saved in " + path +
                                   " , but the system could not confirm that it is safely on "
                                   "the disk .",
                               unconfirmed.message());
        }
        return true;
    } catch (const FileServiceError& failure) {
        surface_.error_box("The report could not be saved in " + path + " .", failure.what());
        return false;
    }
}

std::vector<DriveChoice> WindowShell::drives() const {
    const Platform& platform = engine_.platform();
    return drive_choices(platform.drive_roots(), engine_.Dir1.path(), platform.path_style());
}

std::string WindowShell::tooltip(CommandId id) const {
    return shell::tooltip(id, engine_.preview(id), syntax_);
}

bool WindowShell::run_command(const std::function<void(Engine&)>& command) {
    if (!runner_.run(command)) {
        return false;
    }
    // Forced, so every part of the lists is shown again after any command.
    sync_lists(true);
    // Neither is of use once the user can change the disk.
    forget_what_was_read();
    return true;
}

void WindowShell::begin_command() {
    // What the lists showed before the command may be old: only what it shows is kept.
    kept_root_ = {.listing = nullptr, .last_noted = {}, .keeping = true};
    if (engine_.Dir1.is_read()) {
        kept_root_.last_noted = engine_.Dir1.shared_listing();
    }
    if (frame_.started) {
        frame_.started();
    }
    surface_.begin_command();
}

void WindowShell::end_command() {
    surface_.end_command();
    if (frame_.ended) {
        frame_.ended();
    }
}

void WindowShell::forget_what_was_read() {
    kept_root_ = {};
    reader_.forget_reading();
}

bool WindowShell::read_shown_directory(bool at_frame) {
    DirList& dirs = engine_.Dir1;
    FileList& files = engine_.File1;
    // Nothing is read when either list already has its entries or the two stand on different
    // directories; true lets sync_lists go on.
    if (dirs.is_read() || files.is_read() || dirs.path() != files.path()) {
        return true;
    }
    ListingPtr listing = kept_root_.listing;
    if (listing == nullptr || listing->path != dirs.path()) {
        // Only at a frame between begin_command and forget_what_was_read is the directory read in
        // the background; in every other case it is read at once.
        listing = at_frame && kept_root_.keeping ? reader_.poll(dirs.path())
                                                 : reader_.read_now(dirs.path());
        if (listing == nullptr) {
            // False makes sync_lists show nothing now; a later frame's poll brings the listing.
            return false;
        }
    }
    // open resets the list index to -1, so the highlight is saved before it and restored after it.
    const int index = dirs.list_index();
    dirs.open(listing); // the same directory: no Change
    dirs.set_list_index(index);
    files.show(std::move(listing));
    note_shown_listing();
    return true;
}

void WindowShell::note_shown_listing() {
    const DirList& dirs = engine_.Dir1;
    if (!kept_root_.keeping || !dirs.is_read()) {
        return;
    }
    const ListingPtr& shown = dirs.shared_listing();
    const std::weak_ptr<const Listing>& last = kept_root_.last_noted;
    // owner_before compares control blocks, which the weak pointer keeps alive, so a new listing
    // never compares equal to an old one, even at a reused address.
    if (!last.owner_before(shown) && !shown.owner_before(last)) {
        return; // the same listing as at the last step
    }
    kept_root_.last_noted = shown;
    // Only the checked directory's listing, the one at scan_root, is kept; listings of other
    // directories are noted but not kept.
    if (dirs.path() == engine_.state.scan_root) {
        kept_root_.listing = dirs.shared_listing();
    }
}

void WindowShell::sync_lists(bool force, bool at_frame) {
    // The lists read a directory the engine shows unread (as a check does with each directory
    // it compares), at most once per frame, and once for both lists. Until it is read they
    // keep what they show.
    if (!read_shown_directory(at_frame)) {
        return;
    }
    const DirList& dirs = engine_.Dir1;
    const FileList& files = engine_.File1;
    ListMoves moves = list_watch_.moves(dirs, files);
    if (force) {
        moves = {.directory = true, .highlight = true, .files = true};
    }
    if (!moves.any()) {
        return;
    }
    // Set while the display is told what moved, so highlight_row ignores any highlight the display
    // reports back meanwhile.
    syncing_lists_ = true;
    if (moves.directory) {
        rows_.take(dirs);
        lists_.show_directory_rows();
    }
    // New rows may renumber the entries, so the highlight is shown again whenever the directory
    // moved.
    if (moves.highlight || moves.directory) {
        lists_.show_highlight(rows_.row_of_list_index(dirs.list_index()));
    }
    if (moves.files) {
        lists_.show_files();
    }
    list_watch_.shown(dirs, files);
    syncing_lists_ = false;
}

} // namespace arborin::shell
