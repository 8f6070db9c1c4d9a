#pragma once

#include "platform/platform.h"
#include "platform/trash.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace arborin {

// What the system's shell does with the Recycle Bin, kept behind this small interface so that
// the rules around it are the same whichever shell answers.
class RecycleShell {
  public:
    virtual ~RecycleShell() = default;

    // The Recycle Bin that takes a directory's deleted entries, as the user finds it, or why
    // none can take them: a volume without one (a network share), one set to delete at once,
    // or a shell that cannot recycle here. Asked before the deletion is offered.
    struct Bin {
        std::optional<std::string> place;
        std::string why_not;
    };
    virtual Bin find_bin(const std::string& directory) = 0;

    // Recycles one entry, named by its full path, showing nothing.
    struct Result {
        enum class Outcome {
            Recycled,
            WouldDestroy, // the shell would have deleted it for good: left where it is
            Failed,       // it stays where it was
            Destroyed,    // the shell deleted it for good although it was asked to recycle it
        };
        Outcome outcome = Outcome::Failed;
        std::string reason;
    };
    virtual Result recycle(const std::string& path) = 0;
};

// The trash of a system with a Recycle Bin. An entry goes by its path, since the shell takes
// no open directory: before it goes, the open directory must still be what the path leads
// to, and a directory entry must still be the one the walk saw and no link. An entry the
// shell would delete for good instead stays where it is: the question said it would go to
// the Trash.
class RecycleBinTrash final : public TrashCan {
  public:
    RecycleBinTrash(const Platform& platform, const std::string& directory,
                    std::unique_ptr<RecycleShell> shell);

    std::optional<std::string> place() const override { return bin_.place; }
    std::string why_not() const override { return bin_.why_not; }
    Moved move(const DirectoryHandle& directory, std::string_view name, std::string_view path,
               std::optional<FileIdentity> expected) override;

  private:
    // Why the entry is no longer the one that was checked, or nothing.
    std::optional<std::string> changed(const DirectoryHandle& directory, std::string_view name,
                                       std::string_view path,
                                       std::optional<FileIdentity> expected) const;

    const Platform& platform_;
    std::unique_ptr<RecycleShell> shell_;
    RecycleShell::Bin bin_;
};

} // namespace arborin
