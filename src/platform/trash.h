#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace arborin {

// Where deleted entries of one directory's file system can go so that the user can bring
// them back: the desktop's trash, reached by one rename and never by a copy.
class TrashCan {
  public:
    virtual ~TrashCan() = default;

    // The trash that takes the entries, as the user finds it (its directory); nothing when no
    // trash can take them without copying them: they are then deleted for good.
    virtual std::optional<std::string> place() const = 0;
    // Why no trash can take them, when place() is nothing.
    virtual std::string why_not() const = 0;

    // How moving one entry ended, and why it did not go.
    struct Moved {
        enum class Outcome {
            Moved,
            Failed,  // it stays where it was
            Changed, // it was no longer the entry that was checked: not taken
            // It is gone, but not into the trash: the system deleted it for good although it
            // was asked to keep it (the reason says so).
            DeletedForGood,
        };
        Outcome outcome = Outcome::Moved;
        std::string reason;
    };
    // Moves the entry name of an open directory into the trash in one rename: a link as a
    // link, a directory with everything in it. Its record (which tells where it came from,
    // path) is written first and reserves a free name, so that a kill between the two leaves
    // at most a record without an entry. A directory's identity, when given, must still be
    // the entry's after the move, or it is moved back and not taken.
    virtual Moved move(const DirectoryHandle& directory, std::string_view name,
                       std::string_view path, std::optional<FileIdentity> expected) = 0;
};

// The trash where a system has none Arborin knows of: every entry is deleted for good.
class NoTrash final : public TrashCan {
  public:
    explicit NoTrash(std::string why) : why_(std::move(why)) {}
    std::optional<std::string> place() const override { return std::nullopt; }
    std::string why_not() const override { return why_; }
    Moved move(const DirectoryHandle&, std::string_view, std::string_view,
               std::optional<FileIdentity>) override {
        return {Moved::Outcome::Failed, why_};
    }

  private:
    std::string why_;
};

// A path as a trash record's Path= line holds it: every byte outside the unreserved URI
// characters and "/" as "%" and two upper-case hex digits.
std::string percent_encoded(std::string_view path);
// The reverse, for restoring; nothing when a "%" is not followed by two hex digits.
std::optional<std::string> percent_decoded(std::string_view encoded);
// The whole record of a trashed entry: its path (already relative to the trash's top
// directory where it must be) and the local time of the deletion as YYYY-MM-DDThh:mm:ss.
std::string trash_info_text(std::string_view path, std::string_view deletion_date);

} // namespace arborin
