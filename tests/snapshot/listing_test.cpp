#include "snapshot/listing.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace arborin {
namespace {

using Names = std::vector<std::string>;

// A directory that hands out the entries it was given, in their order.
class ListedOnly final : public DirectoryHandle {
  public:
    explicit ListedOnly(std::vector<DirEntry> entries) : entries_(std::move(entries)) {}

    FileIdentity identity() const override {
        ++identity_asked;
        return {7, 42};
    }
    void list_into(EntrySink& sink) const override {
        for (const DirEntry& entry : entries_) {
            sink.add(entry.name, entry.kind, entry.hidden);
        }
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

  private:
    std::vector<DirEntry> entries_;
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

} // namespace
} // namespace arborin
