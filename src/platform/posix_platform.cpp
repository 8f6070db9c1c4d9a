/*
 * Implements the POSIX platform on plain system calls and hands directory handles, snapshots,
 * replacements, locks, copies and the trash to posix helpers. The constructor fills the unset
 * locations with fixed defaults, so later reads of windows_directory and fixed_data_directory
 * dereference them directly. Existence and kind checks use lstat, so a symbolic link is judged as
 * itself rather than as its target.
 */
#include "platform/native_platform.h"
#include "platform/posix_directory.h"
#include "platform/posix_files.h"
#include "platform/posix_io.h"
#include "platform/posix_trash.h"

#include <filesystem>
#include <sys/resource.h>

namespace arborin {

PosixPlatform::PosixPlatform(PlatformLocations locations) : locations_(std::move(locations)) {
    // Filling these here keeps both optionals non-empty for the object's whole life, which the two
    // accessors below rely on.
    if (!locations_.windows_directory) {
        locations_.windows_directory = "/etc";
    }
    if (!locations_.fixed_data_directory) {
        locations_.fixed_data_directory = "/opt/arborin";
    }
}

std::unique_ptr<Platform> make_platform(PlatformLocations locations) {
    return std::make_unique<PosixPlatform>(std::move(locations));
}

std::string PosixPlatform::current_directory() const {
    // A working directory given at launch wins over the process's own; if current_path fails, the
    // result is an empty string.
    if (locations_.working_directory) {
        return *locations_.working_directory;
    }
    std::error_code ec;
    auto path = std::filesystem::current_path(ec);
    return ec ? std::string() : path.string();
}

std::optional<std::string> PosixPlatform::windows_directory() const {
    struct stat st {};
    // stat follows links, so a link to a directory counts; a missing path or a non-directory gives
    // nothing.
    if (::stat(locations_.windows_directory->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return std::nullopt;
    }
    return locations_.windows_directory;
}

std::string PosixPlatform::fixed_data_directory() const {
    return *locations_.fixed_data_directory;
}

Platform::Existence PosixPlatform::test_existence(std::string_view path,
                                                  bool directory_option) const {
    // An empty path counts as absent, with no error.
    if (path.empty()) {
        return {};
    }
    std::string name(path);
    // Trailing slashes are removed, keeping "/", because lstat on "link/" would resolve the link's
    // target instead of the link itself.
    while (name.size() > 1 && name.back() == '/') {
        name.pop_back();
    }
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) {
        const auto error = posix::last_error();
        // Absence, including a path that runs through a non-directory, is not an error; other
        // failures, such as missing permission, come back with their code.
        if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
            return {};
        }
        return {false, error};
    }
    return {counts_as_existing(posix::kind_of_mode(st.st_mode), directory_option), {}};
}

std::unique_ptr<DirectoryHandle> PosixPlatform::open_directory(const std::string& path) const {
    return posix::open_directory_path(path);
}

std::optional<EntryKind> PosixPlatform::entry_kind(const std::string& path) const {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return posix::kind_of_mode(st.st_mode);
}

std::unique_ptr<InputFile> PosixPlatform::open_snapshot(const std::string& path) const {
    return posix::open_snapshot_file(path);
}

std::unique_ptr<Replacement> PosixPlatform::replace_file(const std::string& path,
                                                         Durability durability) const {
    return posix::start_replacement(path, durability);
}

void PosixPlatform::remove_stale_replacements(const std::string& directory) const {
    posix::remove_stale_replacements_in(directory);
}

std::unique_ptr<DirectoryLock> PosixPlatform::lock_directory(const std::string& directory) const {
    return posix::try_lock_directory(directory);
}

std::unique_ptr<TrashCan> PosixPlatform::open_trash(const std::string& directory) const {
    return posix::open_trash_for(directory, locations_);
}

std::error_code PosixPlatform::create_directory(const std::string& path) const {
    // The requested mode 0777 is further narrowed by the process's umask.
    return ::mkdir(path.c_str(), 0777) == 0 ? std::error_code() : posix::last_error();
}

CopyResult PosixPlatform::copy_file(const std::string& from, const std::string& to) const {
    return posix::copy_regular_file(from, to);
}

bool PosixPlatform::same_file(const std::string& a, const std::string& b) const {
    struct stat first {};
    struct stat second {};
    // Same device and same inode means the same file, with links followed; if either stat fails,
    // the answer is false.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The thread's voluntary switches: each time it blocked, for the disk above all.
std::optional<std::uint64_t> PosixPlatform::thread_waits() const {
#ifdef RUSAGE_THREAD
    // ru_nvcsw counts voluntary context switches; where RUSAGE_THREAD is not defined, the count is
    // unknown.
    struct rusage usage {};
    if (::getrusage(RUSAGE_THREAD, &usage) == 0) {
        return static_cast<std::uint64_t>(usage.ru_nvcsw);
    }
#endif
    return std::nullopt;
}

} // namespace arborin
