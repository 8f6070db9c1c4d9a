/*
 * Tests reading snapshot files through SnapshotReader and list_blocks. A snapshot is a run of
 * blocks, each an empty line, an absolute directory path, then bare names, with lines ended by
 * CRLF or LF alone. A malformed file raises SnapshotError, whose message names the file's role,
 * its path and the problem, usually with a line number. Further tests cover UTF-16 and UTF-8
 * byte-order marks, legacy text where names are Unicode, case-blind repeats, files larger than the
 * reader's buffer with seeks back, and refusing an endless first line early. ZerosPlatform serves
 * an unbounded line without any disk space.
 */
#include "snapshot/snapshot_reader.h"
#include "support/case_blind_platform.h"
#include "support/forwarding_platform.h"
#include "support/temp_tree.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace arborin::testing {
namespace {

using namespace std::string_literals;

// A single native platform shared by every test that needs no double.
const NativePlatform kPlatform;

struct BadFile {
    const char* name;
    std::string content;
    std::string problem; // what the message must say is wrong
};

void PrintTo(const BadFile& c, std::ostream* out) {
    *out << c.name;
}

// The shared end of the message for path lines in forms a walk never writes.
const std::string kNotAWalkPath =
    "is not a directory path as a walk writes it (a separator at its end, an empty part, or a "
    "\".\" or \"..\" part)";

class BadSnapshot : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadSnapshot, IsRefusedWithTheFileAndTheProblem) {
    TempDir dir;
    const std::string file = dir / "X.1";
    write_file(file, platform_text(GetParam().content));
    try {
        (void)list_blocks(kPlatform, file, kArchiveRole);
        FAIL() << "accepted";
    } catch (const SnapshotError& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "The archive " + file + " cannot be used : " + platform_text(GetParam().problem));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Format, BadSnapshot,
    ::testing::Values(
        BadFile{"Empty", "", "it is empty"},
        BadFile{"NoEmptyFirstLine", "/t\r\n",
                "line 1 should be the empty line that opens a directory block"},
        BadFile{"EmptyPathLine", "\r\n/t\r\n\r\n\r\n",
                "line 4 is empty where a directory path is due"},
        BadFile{"RelativePathLine", "\r\nt/a\r\n",
                "line 2, \"t/a\", is not an absolute directory path"},
        BadFile{"NulByte", "\r\n/t\r\na\0b\r\n"s, "line 3 holds a NUL byte"},
        BadFile{"LoneCarriageReturn", "\r\n/t\r\na\rb\r\n",
                "line 3 holds a carriage return that does not end it"},
        BadFile{"EndsAfterEmptyLine", "\r\n/t\r\na\r\n\r\n",
                "it ends right after the empty line 4, where a directory path is due: the last "
                "block was cut short"},
        BadFile{"LastLineWithoutBreak", "\r\n/t\r\na",
                "line 3 does not end with a line break: the file was cut short"},
        BadFile{"NameLeavesItsDirectory", "\r\n/t\r\n..\r\n",
                "line 3, \"..\", is not a bare file name"},
        BadFile{"NameWithSeparator", "\r\n/t\r\nu/v\r\n",
                "line 3, \"u/v\", is not a bare file name"},
        BadFile{"PathLineEndsWithSeparator", "\r\n/t/\r\n", "line 2, \"/t/\", " + kNotAWalkPath},
        BadFile{"PathLineWithEmptyPart", "\r\n/t//u\r\n", "line 2, \"/t//u\", " + kNotAWalkPath},
        BadFile{"PathLineWithDotPart", "\r\n/t/./u\r\n", "line 2, \"/t/./u\", " + kNotAWalkPath},
        BadFile{"PathLineLeavesItsParent", "\r\n/t/..\r\n", "line 2, \"/t/..\", " + kNotAWalkPath},
        BadFile{"DirectoryTwice", "\r\n/t\r\n\r\n/t/u\r\n\r\n/t\r\n",
                "line 6 repeats the directory \"/t\" of line 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// Text as an editor saves it in UTF-16 (ASCII here), little- or big-endian.
std::string utf16(std::string_view ascii, bool big_endian) {
    // Each ASCII byte becomes two, with a NUL beside it. For example "a" gives "a\0" little-endian
    // and "\0a" big-endian.
    std::string bytes;
    for (const char c : ascii) {
        bytes += big_endian ? "\0"s + c : c + "\0"s;
    }
    return bytes;
}

struct Utf16Case {
    const char* name;
    bool big_endian;
    bool byte_order_mark;
    std::string text;
};

void PrintTo(const Utf16Case& c, std::ostream* out) {
    *out << c.name;
}

class Utf16Snapshot : public ::testing::TestWithParam<Utf16Case> {};

// An archive saved again by an editor as UTF-16 is told as such, with what to do, found by its
// byte-order mark or, without one, by the NUL of its first line break.
TEST_P(Utf16Snapshot, IsRefusedAsUtf16) {
    const auto& c = GetParam();
    // The byte-order mark is FE FF for big-endian and FF FE for little-endian, or nothing when the
    // case has none.
    const std::string mark = !c.byte_order_mark ? "" : c.big_endian ? "\xFE\xFF" : "\xFF\xFE";
    TempDir dir;
    const std::string file = dir / "X.1";
    write_file(file, mark + utf16(platform_text(c.text), c.big_endian));
    try {
        (void)list_blocks(kPlatform, file, kArchiveRole);
        FAIL() << "accepted";
    } catch (const SnapshotError& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "The archive " + file +
                      " cannot be used : saved as UTF-16: save it as UTF-8 or ANSI");
    }
}

// Without a mark, detection rests on the NUL next to the first line break. So PathFirst is still
// found although its first line is /t, and LineFeedsAlone although there is no carriage return.
// MarkOnly shows that the mark alone is enough, with no text after it.
INSTANTIATE_TEST_SUITE_P(
    Encodings, Utf16Snapshot,
    ::testing::Values(Utf16Case{"LittleEndianWithMark", false, true, "\r\n/t\r\na\r\n"},
                      Utf16Case{"LittleEndian", false, false, "\r\n/t\r\na\r\n"},
                      Utf16Case{"BigEndianWithMark", true, true, "\r\n/t\r\na\r\n"},
                      Utf16Case{"BigEndian", true, false, "\r\n/t\r\na\r\n"},
                      Utf16Case{"LineFeedsAlone", false, false, "\n/t\na\n"},
                      Utf16Case{"PathFirst", true, false, "/t\r\na\r\n"},
                      Utf16Case{"MarkOnly", false, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A NUL elsewhere in the first line is no sign of UTF-16: the line is told as it is.
TEST(SnapshotReader, ANulInTheFirstLineIsToldAsSuch) {
    TempDir dir;
    write_file(dir / "X.1", platform_text("a\0\r\n/t\r\n"s));
    try {
        (void)list_blocks(kPlatform, dir / "X.1", kArchiveRole);
        FAIL() << "accepted";
    } catch (const SnapshotError& failure) {
        EXPECT_NE(std::string(failure.what()).find(": line 1 holds a NUL byte"), std::string::npos)
            << failure.what();
    }
}

TEST(SnapshotReader, FileThatCannotBeOpenedIsNamed) {
    TempDir dir;
    try {
        (void)list_blocks(kPlatform, dir / "none", kJunkRole);
        FAIL() << "opened";
    } catch (const SnapshotError& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "The junk file " + (dir / "none") +
                      " cannot be used : it cannot be opened (No such file or directory)");
    }
}

// Drains the current block's names until next_name returns false. Each view is copied into a
// string so the result outlives the reader.
std::vector<std::string> names_of_block(SnapshotReader& reader) {
    std::vector<std::string> names;
    std::string_view name;
    while (reader.next_name(name)) {
        names.emplace_back(name);
    }
    return names;
}

TEST(SnapshotReader, ReadsLinesEndedByLineFeedAloneLikeCrLf) {
    TempDir dir;
    // Read line by line, the file gives: empty, /t, a, b, empty, /t/u, empty, /t/v, c. This yields
    // three blocks, one of them with no names, whichever ending each line has.
    write_file(dir / "j", platform_text("\n/t\na\r\nb\n\r\n/t/u\n\n/t/v\r\nc\n"));
    SnapshotReader reader(kPlatform, dir / "j", kJunkRole);
    std::vector<std::pair<std::string, std::vector<std::string>>> blocks;
    while (reader.next_block()) {
        blocks.emplace_back(reader.block_path(), names_of_block(reader));
    }
    using Names = std::vector<std::string>;
    EXPECT_EQ(blocks,
              (std::vector<std::pair<std::string, Names>>{{platform_text("/t"), Names{"a", "b"}},
                                                          {platform_text("/t/u"), Names{}},
                                                          {platform_text("/t/v"), Names{"c"}}}));
}

// A UTF-8 byte-order mark at the start, as some editors save text, is read as if absent; the
// first block is found again where it starts. Elsewhere the same bytes belong to a name.
TEST(SnapshotReader, ReadsAUtf8ByteOrderMarkAsIfAbsent) {
    TempDir dir;
    const std::string mark = "\xEF\xBB\xBF";
    // The mark comes before the opening empty line. Inside the block, mark + "b" is an ordinary
    // name and must be kept with the mark bytes.
    write_file(dir / "X.1", mark + crlf_lines({"", platform_text("/t"), "a", mark + "b", "",
                                               platform_text("/t/u")}));
    SnapshotReader reader(kPlatform, dir / "X.1", kArchiveRole);
    ASSERT_TRUE(reader.next_block());
    EXPECT_EQ(reader.block_path(), platform_text("/t"));
    // The position is taken right after next_block. Seeking back to it must yield /t again, so the
    // skipped mark does not throw the position off.
    const BlockPosition first = reader.block_position();
    EXPECT_EQ(names_of_block(reader), (std::vector<std::string>{"a", mark + "b"}));
    ASSERT_TRUE(reader.next_block());
    EXPECT_EQ(reader.block_path(), platform_text("/t/u"));
    reader.seek(first);
    ASSERT_TRUE(reader.next_block());
    EXPECT_EQ(reader.block_path(), platform_text("/t"));
    EXPECT_EQ(names_of_block(reader), (std::vector<std::string>{"a", mark + "b"}));
    // list_blocks, reading the same file from the top, also skips the mark and finds both blocks.
    EXPECT_EQ(list_blocks(kPlatform, dir / "X.1", kArchiveRole).paths.size(), 2u);
}

struct TextCase {
    const char* what;
    bool unicode_names;
    std::string path;
    std::vector<std::string> names;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.what;
}

class ArchiveText : public ::testing::TestWithParam<TextCase> {};

// Where names are Unicode, a line that is not UTF-8 was written in the legacy code page (here
// Latin-1) and is read as UTF-8; a line that is UTF-8 already stays as it is. Where names are
// bytes, every line is read as it is.
TEST_P(ArchiveText, LinesThatAreNotUtf8AreLegacyTextOnlyWhereNamesAreUnicode) {
    const auto& c = GetParam();
    TempDir dir;
    // 0xE9 alone is not valid UTF-8. Through the double's legacy_text_to_utf8 it becomes
    // 0xC0|(0xE9>>6) = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9. "na\xC3\xAFve" is already UTF-8 and stays
    // as written.
    write_file(dir / "j",
               crlf_lines({"", platform_text("/t/caf\xE9"), "\xE9t\xE9", "na\xC3\xAFve", "plain"}));
    // unicode_names sets names_are_unicode in the double's path style, which decides whether lines
    // that are not UTF-8 are converted.
    const CaseBlindPlatform platform(kPlatform, c.unicode_names);
    SnapshotReader reader(platform, dir / "j", kJunkRole);
    ASSERT_TRUE(reader.next_block());
    EXPECT_EQ(reader.block_path(), platform_text(c.path)) << c.what;
    EXPECT_EQ(names_of_block(reader), c.names) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Platforms, ArchiveText,
                         ::testing::Values(TextCase{"unicode names",
                                                    true,
                                                    "/t/caf\xC3\xA9",
                                                    {"\xC3\xA9t\xC3\xA9", "na\xC3\xAFve", "plain"}},
                                           TextCase{"byte names",
                                                    false,
                                                    "/t/caf\xE9",
                                                    {"\xE9t\xE9", "na\xC3\xAFve", "plain"}}));

TEST(SnapshotReader, DirectoriesRepeatedInAnotherCaseAreRefusedWhereCaseIsIgnored) {
    TempDir dir;
    write_file(dir / "j", crlf_lines({"", platform_text("/t"), "", platform_text("/t/sub"), "",
                                      platform_text("/t/SUB")}));
    // Where names keep case, /t/sub and /t/SUB are different directories, giving three blocks.
    if (!kPlatform.path_style().names_ignore_case) {
        EXPECT_EQ(list_blocks(kPlatform, dir / "j", kJunkRole).paths.size(), 3u);
    }
    const CaseBlindPlatform blind(kPlatform);
    try {
        (void)list_blocks(blind, dir / "j", kJunkRole);
        ADD_FAILURE() << "accepted";
    } catch (const SnapshotError& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "The junk file " + (dir / "j") +
                      platform_text(" cannot be used : line 6 repeats the "
                                    "directory \"/t/SUB\" of line 4"));
    }
}

// Blocks and lines that straddle the reader's buffer, and a line longer than the buffer.
TEST(SnapshotReader, ReadsFilesLargerThanItsBufferAndSeeksBack) {
    TempDir dir;
    // This single name is longer than the reader's buffer.
    const std::string long_name(3'000'000, 'n');
    std::string content = crlf_lines({"", platform_text("/t")});
    for (int i = 0; i < 200'000; ++i) {
        content += "file" + std::to_string(i) + "\r\n";
    }
    content +=
        crlf_lines({"", platform_text("/t/long"), long_name, "", platform_text("/t/last"), "z"});
    write_file(dir / "j", content);

    const BlockList blocks = list_blocks(kPlatform, dir / "j", kJunkRole);
    ASSERT_EQ(blocks.paths, (std::vector<std::string>{platform_text("/t"), platform_text("/t/long"),
                                                      platform_text("/t/last")}));
    EXPECT_EQ(blocks.positions[1].line, 200'003u);

    SnapshotReader reader(kPlatform, dir / "j", kJunkRole);
    ASSERT_TRUE(reader.next_block());
    EXPECT_EQ(names_of_block(reader).size(), 200'000u);
    ASSERT_TRUE(reader.next_block());
    EXPECT_EQ(names_of_block(reader), std::vector<std::string>{long_name});

    // Seeking forward past the long line and then back to the start must both land on block
    // openings.
    reader.seek(blocks.positions[2]);
    ASSERT_TRUE(reader.next_block());
    EXPECT_EQ(reader.block_path(), platform_text("/t/last"));
    reader.seek(blocks.positions[0]);
    ASSERT_TRUE(reader.next_block());
    EXPECT_EQ(reader.block_path(), platform_text("/t"));
    std::string_view first;
    ASSERT_TRUE(reader.next_name(first));
    EXPECT_EQ(first, "file0");
}

// A file of zeros without a line break, as a sparse file of any size reads while taking no
// room on the disk: its first line would never end.
class ZerosPlatform final : public ForwardingPlatform {
  public:
    // Forwards everything to the native platform except opening a snapshot.
    explicit ZerosPlatform(std::size_t size) : ForwardingPlatform(kPlatform), size_(size) {}

    std::unique_ptr<InputFile> open_snapshot(const std::string&) const override {
        // Every file opened serves size_ zeros and adds what it gives to served_, which is shared
        // by reference.
        return std::make_unique<Zeros>(size_, served_);
    }
    std::size_t served() const { return served_; }

  private:
    class Zeros final : public InputFile {
      public:
        Zeros(std::size_t size, std::size_t& served) : left_(size), served_(served) {}
        std::size_t read(char* data, std::size_t size) override {
            const std::size_t given = std::min(size, left_);
            std::fill_n(data, given, '\0');
            left_ -= given;
            served_ += given;
            return given;
        }
        // Seeking is ignored, since the test only reads forward.
        void seek(std::uint64_t) override {}

      private:
        std::size_t left_;
        std::size_t& served_;
    };

    std::size_t size_;
    // Mutable so that the const open_snapshot can hand out a reference the readers increment.
    mutable std::size_t served_ = 0;
};

// However large the file, a line that outgrows any path or name is refused as soon as it
// does, instead of being held whole in memory until the file ends.
TEST(SnapshotReader, RefusesALineLongerThanAnyPathBeforeReadingItWhole) {
    // 256 MiB of zeros, which is one line with no break.
    const std::size_t size = std::size_t{256} << 20;
    const ZerosPlatform zeros(size);
    try {
        SnapshotReader reader(zeros, "/d/T.1", kArchiveRole);
        (void)reader.next_block();
        FAIL() << "accepted";
    } catch (const SnapshotError& failure) {
        EXPECT_NE(std::string(failure.what()).find("line 1 is longer than"), std::string::npos)
            << failure.what();
    }
    // The refusal must come before an eighth of the file, 32 MiB, has been served.
    EXPECT_LT(zeros.served(), size / 8);
}

} // namespace
} // namespace arborin::testing
