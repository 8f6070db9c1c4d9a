#include "snapshot/listing.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace arborin {
namespace {

using Names = std::vector<std::string>;

// A directory that hands out the entries it was given, in their order, each with the number
// its identity has unless it is given a listing number of its own.
class ListedOnly final : public DirectoryHandle {
  public:
    explicit ListedOnly(std::vector<DirEntry> entries,
                        std::map<std::string, FileIdentity> identities = {},
                        std::map<std::string, std::uint64_t> numbers = {})
        : entries_(std::move(entries)), identities_(std::move(identities)),
          numbers_(std::move(numbers)) {}

    FileIdentity identity() const override {
        ++identity_asked;
        return {7, 42};
    }
    void list_into(EntrySink& sink) const override {
        for (const DirEntry& entry : entries_) {
            const auto number = numbers_.find(entry.name);
            sink.add(entry.name, entry.kind, entry.hidden,
                     number != numbers_.end() ? number->second : identity_of(entry.name).inode);
        }
    }
    FileIdentity entry_identity(std::string_view name) const override {
        asked.emplace_back(name);
        return identity_of(name);
    }
    Opened open_subdirectory(std::string_view, MountPoints) const override {
        return {nullptr, std::make_error_code(std::errc::not_supported)};
    }
    std::error_code remove_file(std::string_view) const override {
        return std::make_error_code(std::errc::not_supported);
    }
    std::error_code remove_subdirectory(std::string_view) const override {
        return std::make_error_code(std::errc::not_supported);
    }

    mutable int identity_asked = 0;
    mutable std::vector<std::string> asked; // entries asked for their identity

  private:
    FileIdentity identity_of(std::string_view name) const {
        const auto found = identities_.find(std::string(name));
        return found != identities_.end() ? found->second : FileIdentity{7, 1000};
    }

    std::vector<DirEntry> entries_;
    std::map<std::string, FileIdentity> identities_;
    std::map<std::string, std::uint64_t> numbers_;
};

Names strings_of(const NameList& list) {
    return {list.begin(), list.end()};
}

// Hidden and system entries are left out, links count as files, and each list comes sorted
// by bytes, whichever order the platform gave.
TEST(Listing, SortsEntriesIntoItsListsAndLeavesOutHiddenAndSystemOnes) {
    const ListedOnly directory({{"b.txt", EntryKind::File, false},
                                {"zdir", EntryKind::Directory, false},
                                {"hidden.txt", EntryKind::File, true},
                                {"Adir", EntryKind::Directory, false},
                                {"a-link", EntryKind::Link, false},
                                {"pipe", EntryKind::System, false},
                                {"hiddendir", EntryKind::Directory, true},
                                {"B.txt", EntryKind::File, false}});
    const ListingPtr listing = read_listing(directory, "/w/d");
    EXPECT_EQ(listing->path, "/w/d");
    EXPECT_EQ(strings_of(listing->subdirs), (Names{"Adir", "zdir"}));
    EXPECT_EQ(strings_of(listing->files), (Names{"B.txt", "a-link", "b.txt"}));
    // The subdirectories alone come as the listing has them.
    EXPECT_EQ(strings_of(read_subdirectory_names(directory)), (Names{"Adir", "zdir"}));
    // The identity may cost a system call: it is taken only when asked for.
    EXPECT_EQ(directory.identity_asked, 0);
    EXPECT_EQ(read_listing(directory, "/w/d", TakeIdentity::Yes)->identity, (FileIdentity{7, 42}));
}

// The directory to leave out is found by the numbers the listing tells: only an entry whose
// number matches, or that has none, costs a status call, and only the same device and number
// leave it out (the same number on another file system is another directory).
TEST(Listing, LeavesOutTheSubdirectoryThatIsAGivenDirectoryAskingOnlyWhereNumbersMatch) {
    const FileIdentity data{7, 5};
    const ListedOnly directory({{"data", EntryKind::Directory, false},
                                {"mounted", EntryKind::Directory, false},
                                {"other", EntryKind::Directory, false},
                                {"unnumbered", EntryKind::Directory, false},
                                {"file", EntryKind::File, false}},
                               {{"data", data},
                                {"mounted", {8, 5}},
                                {"other", {7, 6}},
                                {"unnumbered", {7, 9}},
                                {"file", data}},
                               {{"unnumbered", 0}});
    const ListingPtr listing = read_listing(directory, "/w", TakeIdentity::No, &data);
    EXPECT_EQ(strings_of(listing->subdirs), (Names{"mounted", "other", "unnumbered"}));
    EXPECT_EQ(strings_of(listing->files), (Names{"file"}));
    EXPECT_EQ(directory.asked, (Names{"data", "mounted", "unnumbered"}));
}

} // namespace
} // namespace arborin
