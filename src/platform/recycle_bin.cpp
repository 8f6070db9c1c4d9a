/*
 * Moves entries to the Recycle Bin through a RecycleShell, which works only on paths. The
 * constructor asks the shell for the bin once. move refuses when there is no bin, and changed
 * first checks that the entry and its path still match what the walk opened, before the shell ever
 * gets the path. The shell's outcome is then mapped onto Moved, and an entry the shell would
 * destroy is kept where it is.
 */
#include "platform/recycle_bin.h"

#include "platform/file_service_error.h"
#include "platform/paths.h"

namespace arborin {

// shell_ is initialised before bin_ because members follow declaration order, and bin_ is filled
// by calling through shell_.
RecycleBinTrash::RecycleBinTrash(const Platform& platform, const std::string& directory,
                                 std::unique_ptr<RecycleShell> shell)
    : platform_(platform), shell_(std::move(shell)), bin_(shell_->find_bin(directory)) {}

std::optional<std::string> RecycleBinTrash::changed(const DirectoryHandle& directory,
                                                    std::string_view name, std::string_view path,
                                                    std::optional<FileIdentity> expected) const {
    if (expected) {
        // Closed again before the shell moves it: a directory held open may not move.
        const auto opened = directory.open_subdirectory(name);
        if (!opened.handle) {
            // This error on opening the name is taken to mean the name is now a link, which is
            // reported separately.
            return opened.error == std::errc::too_many_symbolic_link_levels
                       ? "it was replaced by a link just before it was moved"
                       : "it was replaced just before it was moved";
        }
        if (opened.handle->identity() != *expected) {
            return "it was replaced just before it was moved";
        }
    }
    // The shell resolves the path afresh: it must still lead through the open directory.
    const std::string parent(parent_path(path, platform_.path_style()));
    try {
        // An empty parent, or a parent that opens to a different directory, means the path no
        // longer leads through the handle; a failure to open it is reported with its message.
        if (parent.empty() ||
            platform_.open_directory(parent)->identity() != directory.identity()) {
            return "the way to it changed just before it was moved";
        }
    } catch (const FileServiceError& failure) {
        return std::string("the way to it cannot be checked: ") + failure.what();
    }
    return std::nullopt;
}

TrashCan::Moved RecycleBinTrash::move(const DirectoryHandle& directory, std::string_view name,
                                      std::string_view path, std::optional<FileIdentity> expected) {
    if (!bin_.place) {
        return {Moved::Outcome::Failed, bin_.why_not};
    }
    if (auto why = changed(directory, name, path, expected)) {
        return {Moved::Outcome::Changed, std::move(*why)};
    }
    auto result = shell_->recycle(std::string(path));
    using Outcome = RecycleShell::Result::Outcome;
    switch (result.outcome) {
    case Outcome::Recycled:
        return {Moved::Outcome::Moved, {}};
    // The entry is kept and the move fails, since the user was told it would go to the Trash.
    case Outcome::WouldDestroy:
        return {Moved::Outcome::Failed, "it cannot go to the Trash (" + result.reason +
                                            ") and was kept, as the question said it would go "
                                            "there"};
    case Outcome::Destroyed:
        return {Moved::Outcome::DeletedForGood, std::move(result.reason)};
    // Failed falls through to the common return with the shell's reason.
    case Outcome::Failed:
        break;
    }
    return {Moved::Outcome::Failed, std::move(result.reason)};
}

} // namespace arborin
