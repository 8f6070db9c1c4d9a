/*
 * Chooses and fills the desktop trash for a directory's file system. open_trash_for resolves the
 * directory and finds its mount point. It picks the home trash under the data home when that lies
 * on the same mount, else the top-directory trash (.Trash/uid, then .Trash-uid), keeping a reason
 * when neither is usable. On the first move, PosixTrash makes files/ and info/. For each entry it
 * then reserves a name by creating the .trashinfo record exclusively, writes the record, and moves
 * the entry between open directory handles. If an expected identity no longer matches, it moves
 * the entry back.
 */
#include "platform/posix_trash.h"

#include "platform/posix_directory.h"
#include "platform/posix_io.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace arborin::posix {

namespace {

std::optional<std::string> real_path(const std::string& path) {
    // realpath with a null buffer allocates the result, and the unique_ptr frees it with
    // std::free; any failure, such as an absent path, gives nothing.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved) {
        return std::nullopt;
    }
    return std::string(resolved.get());
}

// The order is: a data home set in the locations, then XDG_DATA_HOME, then HOME, each only when
// absolute, then the password entry's home. For example, HOME=/home/u gives /home/u/.local/share.
std::string data_home_of(const PlatformLocations& locations) {
    if (locations.data_home) {
        return *locations.data_home;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/share";
    }
    const passwd* user = ::getpwuid(::getuid());
    return std::string(user != nullptr ? user->pw_dir : "") + "/.local/share";
}

// The path itself when it exists, else its nearest ancestor that does.
std::string nearest_existing(std::string path) {
    struct stat st {};
    // Walks up with directory_of until lstat succeeds; "/" or a bare "." ends the loop. For
    // /home/u/.local/share/Trash where only /home/u exists, the result is /home/u.
    while (path.size() > 1 && ::lstat(path.c_str(), &st) != 0) {
        path = directory_of(path);
    }
    return path;
}

// Why an existing trash directory cannot be used; nothing when it can.
std::optional<std::string> why_unusable(const std::string& dir, const struct stat& st) {
    // The stat comes from lstat, so a link is refused before the directory test. Ownership must
    // match the real user id, and access checks both write and search permission.
    if (S_ISLNK(st.st_mode)) {
        return dir + " is a symbolic link";
    }
    if (!S_ISDIR(st.st_mode)) {
        return dir + " is not a directory";
    }
    if (st.st_uid != ::getuid()) {
        return dir + " does not belong to you";
    }
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        return dir + " is not writable";
    }
    return std::nullopt;
}

// Whether a trash directory can be used as it is, or made where it is absent.
std::optional<std::string> why_not_usable(const std::string& dir, bool with_parents) {
    struct stat st {};
    if (::lstat(dir.c_str(), &st) == 0) {
        return why_unusable(dir, st);
    }
    // Any failure other than absence, such as no permission on a parent, is reported with its
    // message.
    if (errno != ENOENT) {
        return dir + " cannot be examined: " + last_error().message();
    }
    // The home trash may be made together with its parents, so its nearest existing ancestor must
    // be writable; a top-directory trash is made alone, so its direct parent must be.
    const std::string parent =
        with_parents ? nearest_existing(directory_of(dir)) : directory_of(dir);
    if (::access(parent.c_str(), W_OK | X_OK) != 0) {
        return dir + " cannot be made: " + last_error().message();
    }
    return std::nullopt;
}

// A trash directory chosen for a file system, made when the first entry goes.
struct Chosen {
    // The trash directory itself, which will hold files/ and info/.
    std::string dir;
    std::optional<std::string> top; // records hold paths relative to it
    bool with_parents = false;      // the home trash's parents are made too
};

// The file system's own trash at its top directory: the shared one, sticky and no link,
// with a directory of the user's own, else one the user makes there.
std::optional<Chosen> top_directory_trash(const std::string& top, std::string& why) {
    const std::string uid = std::to_string(::getuid());
    const std::string shared = top == "/" ? "/.Trash" : top + "/.Trash";
    struct stat st {};
    // The shared .Trash is used only when it is a real directory with the sticky bit, and then
    // only through a usable uid subdirectory. Any problem is kept in why, and the per-user trash
    // is tried next.
    if (::lstat(shared.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0) {
            const std::string own = shared + "/" + uid;
            const auto why_own = why_not_usable(own, false);
            if (!why_own) {
                // with_parents stays false: only the last level is ever made.
                return Chosen{own, top};
            }
            why = *why_own;
        } else {
            why = shared + " is no sticky directory";
        }
    }
    // The fallback sits beside .Trash; for example, uid 1000 on top /mnt/d gives
    // /mnt/d/.Trash-1000.
    const std::string own = shared + "-" + uid;
    if (const auto why_own = why_not_usable(own, false)) {
        why = *why_own;
        return std::nullopt;
    }
    return Chosen{own, top};
}

// Local time as year-month-day, a T, then hours:minutes:seconds, with no zone; the 32-byte buffer
// holds the 19 characters.
std::string deletion_date() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

Fd open_directory_at(int dir_fd, const char* name) {
    // O_NOFOLLOW together with O_DIRECTORY makes the open fail on a link or a non-directory; on
    // failure the Fd holds -1 and tests false.
    return Fd(::openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

class PosixTrash final : public TrashCan {
  public:
    PosixTrash(std::string root, std::string real_root, std::optional<Chosen> chosen,
               std::string why)
        : root_(std::move(root)), real_root_(std::move(real_root)), chosen_(std::move(chosen)),
          why_(std::move(why)) {}

    std::optional<std::string> place() const override {
        return chosen_ ? std::optional<std::string>(chosen_->dir) : std::nullopt;
    }
    std::string why_not() const override { return why_; }

    Moved move(const DirectoryHandle& directory, std::string_view name, std::string_view path,
               std::optional<FileIdentity> expected) override;

  private:
    std::optional<std::string> prepare();
    std::string record_path(std::string_view path) const;
    Moved put_back(const DirectoryHandle& directory, std::string_view name,
                   const std::string& trashed, const std::string& info_name);

    // The directory as the caller named it; paths that start with it are rewritten onto
    // real_root_.
    std::string root_;
    std::string real_root_;
    // The trash that was picked, or nothing when none is usable, in which case why_ holds the
    // reason.
    std::optional<Chosen> chosen_;
    std::string why_;
    // Both files_ and info_ are set by prepare on the first move; files_ stays null until then.
    std::unique_ptr<DirectoryHandle> files_;
    Fd info_;
    std::optional<std::string> broken_; // why the trash could not be made ready
};

// Makes the trash directory and its files/ and info/ when absent, and opens them, never
// through a link.
std::optional<std::string> PosixTrash::prepare() {
    const std::string& dir = chosen_->dir;
    // Errors while creating the parents are ignored, because the mkdir below reports any failure
    // that matters.
    if (chosen_->with_parents) {
        std::error_code ignored;
        std::filesystem::create_directories(directory_of(dir), ignored);
    }
    // EEXIST is accepted because the trash may already exist; it is then verified through an open
    // descriptor.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return dir + " cannot be made: " + last_error().message();
    }
    // Opening without following, then using fstat on that same descriptor, checks the very
    // directory that will be used rather than a path that could change between the check and the
    // use.
    Fd trash(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!trash || ::fstat(trash.get(), &st) != 0) {
        return dir + " cannot be opened: " + last_error().message();
    }
    if (const auto why = why_unusable(dir, st)) {
        return why;
    }
    // mkdirat relative to the open descriptor keeps files/ and info/ inside the directory that was
    // checked.
    for (const char* sub : {"files", "info"}) {
        if (::mkdirat(trash.get(), sub, 0700) != 0 && errno != EEXIST) {
            return dir + "/" + sub + " cannot be made: " + last_error().message();
        }
    }
    Fd files = open_directory_at(trash.get(), "files");
    info_ = open_directory_at(trash.get(), "info");
    if (!files || !info_) {
        return dir + "/files or info cannot be opened: " + last_error().message();
    }
    // The files descriptor passes into a DirectoryHandle, while info_ stays a raw Fd for openat
    // and unlinkat.
    files_ = directory_from_fd(std::move(files), dir + "/files");
    return std::nullopt;
}

// The path a record holds: the real path, relative to the top directory for a trash there.
std::string PosixTrash::record_path(std::string_view path) const {
    std::string real(path);
    // Rewrites paths under the named root onto the real path. For example, with root_ /data/link
    // and real_root_ /mnt/d, the path /data/link/x becomes /mnt/d/x.
    if (root_ != "/" && path.starts_with(root_) && path.size() > root_.size()) {
        real = real_root_ + std::string(path.substr(root_.size()));
    }
    // A home-trash record holds the absolute real path.
    if (!chosen_->top) {
        return real;
    }
    const std::string& top = *chosen_->top;
    // Under a top directory the record is relative: with top /mnt/d, /mnt/d/x becomes x, and with
    // top /, /x becomes x. A path outside top stays absolute.
    if (top == "/") {
        return real.substr(1);
    }
    if (real.size() > top.size() && real.starts_with(top) && real[top.size()] == '/') {
        return real.substr(top.size() + 1);
    }
    return real;
}

TrashCan::Moved PosixTrash::put_back(const DirectoryHandle& directory, std::string_view name,
                                     const std::string& trashed, const std::string& info_name) {
    // move_entry returns an empty error_code on success, which means the entry is back under its
    // name and its record goes. When it cannot go back, the record stays so the entry can still be
    // restored, and the message says where it lies.
    if (!files_->move_entry(trashed, directory, name)) {
        ::unlinkat(info_.get(), info_name.c_str(), 0);
        return {Moved::Outcome::Changed, "it was replaced just before it was moved"};
    }
    return {Moved::Outcome::Changed,
            "it was replaced just before it was moved, and what took its place is in " +
                chosen_->dir + "/files/" + trashed};
}

TrashCan::Moved PosixTrash::move(const DirectoryHandle& directory, std::string_view name,
                                 std::string_view path, std::optional<FileIdentity> expected) {
    // No trash was chosen, so the reason found at open time is returned.
    if (!chosen_) {
        return {Moved::Outcome::Failed, why_};
    }
    // prepare runs at most once; a failure is kept in broken_ and returned for every later entry
    // without retrying.
    if (!files_ && !broken_) {
        broken_ = prepare();
    }
    if (broken_) {
        return {Moved::Outcome::Failed, *broken_};
    }
    const std::string text = trash_info_text(record_path(path), deletion_date());
    // Names are tried as name, name.2, name.3 and so on until a record can be created; the loop
    // has no upper bound.
    for (std::size_t n = 1;; ++n) {
        const std::string trashed =
            n == 1 ? std::string(name) : std::string(name) + "." + std::to_string(n);
        const std::string info_name = trashed + ".trashinfo";
        // The record is made first and exclusively: it reserves the name in the trash.
        Fd info(::openat(info_.get(), info_name.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!info) {
            // EEXIST means another record already holds this name, so the next suffix is tried.
            if (errno == EEXIST) {
                continue;
            }
            return {Moved::Outcome::Failed, "its record cannot be made in " + chosen_->dir +
                                                "/info: " + last_error().message()};
        }
        auto written = write_all(info.get(), text);
        // A close error also counts as a write failure. release hands the descriptor to close so
        // the Fd does not close it a second time.
        if (!written && ::close(info.release()) != 0) {
            written = last_error();
        }
        if (written) {
            // On failure the record is closed, if still open, and removed, so no record is left
            // without its entry.
            info.reset();
            ::unlinkat(info_.get(), info_name.c_str(), 0);
            return {Moved::Outcome::Failed, "its record cannot be written in " + chosen_->dir +
                                                "/info: " + written.message()};
        }
        // The entry moves between open directory handles, not by path.
        const auto moved = directory.move_entry(name, *files_, trashed);
        if (moved) {
            ::unlinkat(info_.get(), info_name.c_str(), 0);
            // file_exists means files/ already holds an entry of that name without a record. The
            // record just made has been removed above, and the next suffix is tried.
            if (moved == std::errc::file_exists) {
                continue; // an entry without a record holds the name
            }
            return {Moved::Outcome::Failed,
                    "it cannot be moved into " + chosen_->dir + ": " + moved.message()};
        }
        // With an expected identity, the moved entry is compared with it; a different identity
        // means the entry was replaced between the walk and the move, so it goes back.
        if (expected) {
            try {
                if (files_->entry_identity(trashed) != *expected) {
                    return put_back(directory, name, trashed, info_name);
                }
            } catch (const FileServiceError&) {
                // Moved, with its record: whatever it was, it can be restored.
            }
        }
        return {};
    }
}

} // namespace

// Works upward from the real path. Where statx reports the mount-root attribute, that attribute
// decides; otherwise a change of device between a directory and its parent marks the mount root. A
// failing statx gives nothing, and reaching "/" gives "/".
std::optional<std::string> mount_point_of(const std::string& directory) {
    auto at = real_path(directory);
    if (!at) {
        return std::nullopt;
    }
    while (*at != "/") {
        struct statx stx {};
        if (::statx(AT_FDCWD, at->c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &stx) != 0) {
            return std::nullopt;
        }
        const std::string parent = directory_of(*at);
        // The attribute is trusted only when the mask says this file system reports it.
        if ((stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
            if ((stx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0) {
                return at;
            }
        } else {
            struct stat up {};
            // makedev rebuilds a device number from statx's separate major and minor values so it
            // can be compared with lstat's st_dev.
            if (::lstat(parent.c_str(), &up) != 0 ||
                up.st_dev != makedev(stx.stx_dev_major, stx.stx_dev_minor)) {
                return at;
            }
        }
        *at = parent;
    }
    return at;
}

std::unique_ptr<TrashCan> open_trash_for(const std::string& directory,
                                         const PlatformLocations& locations) {
    const auto real_root = real_path(directory);
    // A mount_point_of given in the locations replaces the real lookup; an unresolvable directory
    // or mount yields NoTrash with the reason.
    const auto find_mount =
        locations.mount_point_of ? locations.mount_point_of : std::function(mount_point_of);
    const auto top = real_root ? find_mount(*real_root) : std::nullopt;
    if (!top) {
        return std::make_unique<NoTrash>("the file system of " + directory + " cannot be found");
    }
    const std::string home_trash = data_home_of(locations) + "/Trash";
    std::string why;
    std::optional<Chosen> chosen;
    // The home trash counts as being on this file system when the mount holding its nearest
    // existing ancestor equals the directory's mount, so the trash need not exist yet.
    if (find_mount(nearest_existing(home_trash)) == top) {
        if (const auto why_home = why_not_usable(home_trash, true)) {
            why = *why_home;
        } else {
            chosen = Chosen{home_trash, std::nullopt, true};
        }
    } else {
        chosen = top_directory_trash(*top, why);
    }
    if (chosen) {
        // The reason is cleared because top_directory_trash may have recorded a .Trash failure
        // before .Trash-uid succeeded.
        why.clear();
    }
    // real_root is set here, since top can only have been found from it.
    return std::make_unique<PosixTrash>(directory, *real_root, std::move(chosen), std::move(why));
}

} // namespace arborin::posix
