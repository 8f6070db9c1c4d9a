#include "compare/comparison.h"
#include "compare/snapshot_pair.h"
#include "snapshot/snapshot_reader.h"
#include "support/case_blind_platform.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace arborin::testing {
namespace {

const NativePlatform kPlatform;

std::vector<std::string> names_of(const NameList& list, std::size_t begin, std::size_t end) {
    std::vector<std::string> names;
    for (std::size_t i = begin; i < end; ++i) {
        names.emplace_back(list[i]);
    }
    return names;
}

// An archive and a junk file, written as POSIX snapshot text, read side by side.
class SnapshotPairTest : public ::testing::Test {
  protected:
    SnapshotPair read(std::string_view archive_text, std::string_view junk_text,
                      const Platform& platform = kPlatform) {
        write_file(archive, platform_text(archive_text));
        write_file(junk, platform_text(junk_text));
        return read_snapshot_pair(platform, archive, junk, name_match(platform));
    }

    std::string problem(std::string_view archive_text, std::string_view junk_text) {
        try {
            (void)read(archive_text, junk_text);
        } catch (const SnapshotError& failure) {
            return failure.what();
        }
        return "accepted";
    }

    TempDir dir;
    std::string archive = dir / "T.1";
    std::string junk = dir / "junk.tmp";
};

TEST_F(SnapshotPairTest, FilesInStepGiveEachDifferingDirectorysNames) {
    const SnapshotPair pair =
        read(crlf_lines({"", "/t", "a", "b", "", "/t/S", "c", "", "/t/U", "d", "e"}),
             crlf_lines({"", "/t", "b", "z", "", "/t/S", "c", "", "/t/U", "y"}));

    EXPECT_EQ(pair.stored_dirs,
              (std::vector<std::string>{platform_text("/t"), platform_text("/t/S"),
                                        platform_text("/t/U")}));
    EXPECT_EQ(pair.current_dirs, pair.stored_dirs);
    const FileDifferences& files = pair.files;
    ASSERT_TRUE(files.complete);
    ASSERT_EQ(files.blocks.size(), 2u);
    EXPECT_EQ(files.blocks[0].block, 0u);
    EXPECT_EQ(files.blocks[1].block, 2u);
    const auto missing = [&](const BlockDifference& block) {
        return names_of(files.missing, block.missing_begin, block.missing_end);
    };
    const auto redundant = [&](const BlockDifference& block) {
        return names_of(files.redundant, block.redundant_begin, block.redundant_end);
    };
    EXPECT_EQ(missing(files.blocks[0]), std::vector<std::string>{"a"});
    EXPECT_EQ(redundant(files.blocks[0]), std::vector<std::string>{"z"});
    EXPECT_EQ(missing(files.blocks[1]), (std::vector<std::string>{"d", "e"}));
    EXPECT_EQ(redundant(files.blocks[1]), std::vector<std::string>{"y"});
}

// Blocks are compared as they are read while their names keep byte order, and read again
// whole where they do not; either way the differences are those of comparing both lists
// whole, in each list's order.
TEST_F(SnapshotPairTest, BlockDifferencesAreThoseOfTheWholeLists) {
    struct Case {
        std::vector<std::string> stored;
        std::vector<std::string> current;
    };
    for (const Case& c : {
             Case{{"a", "b", "c"}, {"a", "b", "c"}}, Case{{"a", "c", "e"}, {"b", "c", "d", "f"}},
             Case{{"a", "a", "b", "d"}, {"a", "c", "c", "d"}}, // runs of one name
             Case{{}, {"a", "b"}}, Case{{"a", "b"}, {}},
             Case{{"b", "a", "c"}, {"a", "c", "d"}}, // the archive out of order at once
             Case{{"a", "c", "b"}, {"a"}},           // ... only after the junk file ended
             Case{{"a", "b"}, {"a", "b", "d", "c"}}, // the junk file out of order at its end
             Case{{"a", "x", "y"}, {"a", "y", "x"}}, // the same names in another order
         }) {
        const auto block = [](const std::vector<std::string>& names) {
            std::string text = crlf_lines({"", "/t"});
            for (const std::string& name : names) {
                text += crlf_lines({name});
            }
            return text;
        };
        // A block after the compared one shows that both files were read on in step.
        for (const std::string_view tail : {std::string_view(), std::string_view("/t/S")}) {
            const std::string next = tail.empty() ? "" : crlf_lines({"", tail, "z"});
            const SnapshotPair pair = read(block(c.stored) + next, block(c.current) + next);
            ASSERT_TRUE(pair.files.complete);
            const Findings expected = compare_entries(std::span<const std::string>(c.stored),
                                                      std::span<const std::string>(c.current));
            std::vector<std::string> missing;
            std::vector<std::string> redundant;
            for (const std::size_t i : expected.missing) {
                missing.push_back(c.stored[i]);
            }
            for (const std::size_t i : expected.redundant) {
                redundant.push_back(c.current[i]);
            }
            const FileDifferences& files = pair.files;
            ASSERT_EQ(files.blocks.size(), missing.empty() && redundant.empty() ? 0u : 1u);
            EXPECT_EQ(names_of(files.missing, 0, files.missing.size()), missing)
                << ::testing::PrintToString(c.stored);
            EXPECT_EQ(names_of(files.redundant, 0, files.redundant.size()), redundant)
                << ::testing::PrintToString(c.current);
        }
    }
}

// Files that list their directories differently leave the file differences incomplete; the
// directories of both are still listed whole, in each file's order.
TEST_F(SnapshotPairTest, FilesOutOfStepAreListedButNotCompleted) {
    const std::string root = crlf_lines({"", "/t", "a"});
    const std::string s_block = crlf_lines({"", "/t/S", "b"});
    const std::string u_block = crlf_lines({"", "/t/U", "c"});
    struct Case {
        std::string archive_text;
        std::string junk_text;
        std::size_t stored_dirs;
        std::size_t current_dirs;
    };
    for (const Case& c : {
             Case{root + s_block + u_block, root + u_block + s_block, 3, 3},
             Case{root + s_block, root + s_block + u_block, 2, 3},
             Case{root + s_block + u_block, root + s_block, 3, 2},
         }) {
        const SnapshotPair pair = read(c.archive_text, c.junk_text);
        EXPECT_FALSE(pair.files.complete) << c.junk_text;
        EXPECT_EQ(pair.stored_dirs.size(), c.stored_dirs) << c.junk_text;
        EXPECT_EQ(pair.current_dirs.size(), c.current_dirs) << c.junk_text;
    }
}

// Where names ignore case, a directory or a name spelled in another case is the same one.
TEST_F(SnapshotPairTest, SpellingsInAnotherCaseStayInStepWhereNamesIgnoreCase) {
    const CaseBlindPlatform case_blind(kPlatform);
    const SnapshotPair pair = read(crlf_lines({"", "/t", "", "/t/S", "Notes.txt"}),
                                   crlf_lines({"", "/t", "", "/t/s", "NOTES.TXT"}), case_blind);
    EXPECT_TRUE(pair.files.complete);
    EXPECT_TRUE(pair.files.blocks.empty());
}

// A fault of the archive is told before any fault of the junk file, wherever each lies, as
// when the archive is read whole first.
TEST_F(SnapshotPairTest, AFaultOfTheArchiveIsToldBeforeOneOfTheJunkFile) {
    const std::string good = crlf_lines({"", "/t", "a", "", "/t/S", "b"});
    const std::string bad_name_first_block = crlf_lines({"", "/t", "a/b", "", "/t/S", "b"});
    const std::string bad_name_last_block = crlf_lines({"", "/t", "a", "", "/t/S", ".."});
    const std::string repeated = good + crlf_lines({"", "/t/S", "c"});
    const auto of_archive = [&](const std::string& message) {
        return message.starts_with("The archive " + archive);
    };
    const auto of_junk = [&](const std::string& message) {
        return message.starts_with("The junk file " + junk);
    };

    EXPECT_PRED1(of_archive, problem(bad_name_last_block, bad_name_first_block));
    EXPECT_PRED1(of_archive, problem(repeated, bad_name_first_block));
    EXPECT_PRED1(of_junk, problem(good, bad_name_first_block));
    EXPECT_PRED1(of_junk, problem(good, repeated));
    EXPECT_PRED1(of_archive, problem(repeated, repeated));
    // A junk file that cannot be opened waits as well.
    write_file(archive, platform_text(bad_name_last_block));
    EXPECT_THROW(
        {
            try {
                (void)read_snapshot_pair(kPlatform, archive, dir / "absent", name_match(kPlatform));
            } catch (const SnapshotError& failure) {
                EXPECT_PRED1(of_archive, std::string(failure.what()));
                throw;
            }
        },
        SnapshotError);
}

} // namespace
} // namespace arborin::testing
