/*
 * Checks Engine::compare. It searches each stored entry in the current list and each current entry
 * in the stored list. It writes a "Missing" line for every stored entry that is not found, then a
 * "redundant" line for every current entry that is not found. Outside file mode it ends with a
 * dashed line and a count summary and sets the counts, the error total and redundant_list. In file
 * mode repeated calls append to the report with no summary. set_lists fills both lists and their
 * counts before each call.
 */
#include "support/engine_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace arborin::testing {
namespace {

// The 50-dash line that separates the findings from the summary.
const std::string kDashes(50, '-');

class CompareTest : public ::testing::Test {
  protected:
    EngineRig rig;
    Engine& engine = rig.start();

    void set_lists(std::vector<std::string> stored, std::vector<std::string> current) {
        auto& s = engine.state;
        // The sizes are read before the vectors are moved, because a moved-from vector has no size
        // to rely on.
        s.stored_count = stored.size();
        s.current_count = current.size();
        s.stored_list = std::move(stored);
        s.current_list = std::move(current);
    }
};

TEST_F(CompareTest, ReportsMissingThenRedundantWithSummary) {
    // This earlier text is absent from the expected report, so outside file mode compare replaces
    // the pane instead of appending to it.
    rig.surface.report = "archive /home/DATA.1 Exists !";
    set_lists({"/DATA", "/DATA/OLD", "/DATA/KEEP"},
              {"/DATA", "/DATA/KEEP", "/DATA/NEW", "/DATA/NEW/SUB"});
    engine.state.kind = "Dir";
    engine.compare();

    // Missing lines come before redundant ones, and each summary count carries one leading blank.
    EXPECT_EQ(rig.surface.report, crlf_lines({"Missing Dir /DATA/OLD", "redundant Dir /DATA/NEW",
                                              "redundant Dir /DATA/NEW/SUB", kDashes,
                                              " 1 missing Dirs", " 2 redundant Dirs", ""}));
    const auto& s = engine.state;
    EXPECT_EQ(s.missing_count, 1u);
    EXPECT_EQ(s.redundant_count, 2u);
    // errors is missing plus redundant: 1 + 2 = 3.
    EXPECT_EQ(s.errors, 3u);
    // redundant_list keeps the order of the current list.
    EXPECT_EQ(s.redundant_list, (std::vector<std::string>{"/DATA/NEW", "/DATA/NEW/SUB"}));
}

struct ListCase {
    const char* name;
    std::vector<std::string> stored;
    std::vector<std::string> current;
    std::vector<std::string> report; // the lines, each ended by CR LF
    std::size_t missing;
    std::size_t redundant;
};

// gtest uses this overload to print a failing parameter by its name instead of as raw bytes.
void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.name;
}

class CompareCases : public CompareTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(CompareCases, GivesTheLinesOfSearchingEachEntryInTheOtherList) {
    const ListCase& c = GetParam();
    // Where the platform ignores letter case, "/d/Data" and "/d/DATA" name one entry, so this case
    // cannot apply.
    if (std::string_view(c.name) == "LetterCaseMatters" &&
        rig.platform.path_style().names_ignore_case) {
        GTEST_SKIP() << "names that differ only in case are one name here";
    }
    set_lists(c.stored, c.current);
    engine.state.kind = "File";
    engine.compare();

    std::string expected;
    for (const auto& line : c.report) {
        // Every line gets CR LF, so a trailing "" adds a bare CR LF. For example {kDashes, "No
        // errors found with Files", ""} gives the dashes, CR LF, the text, CR LF, then CR LF.
        expected += line + "\r\n";
    }
    EXPECT_EQ(rig.surface.report, expected);
    EXPECT_EQ(engine.state.missing_count, c.missing);
    EXPECT_EQ(engine.state.redundant_count, c.redundant);
    EXPECT_EQ(engine.state.redundant_list.size(), c.redundant);
    // The error total is always the sum of the two counts.
    EXPECT_EQ(engine.state.errors, c.missing + c.redundant);
}

// For example numbered("/d/f", 3) gives /d/f1, /d/f2 and /d/f3.
std::vector<std::string> numbered(std::string_view stem, int count) {
    std::vector<std::string> entries;
    for (int i = 1; i <= count; ++i) {
        entries.push_back(std::string(stem) + std::to_string(i));
    }
    return entries;
}

std::vector<std::string> redundant_lines(const std::vector<std::string>& entries) {
    std::vector<std::string> lines;
    for (const auto& entry : entries) {
        lines.push_back("redundant File " + entry);
    }
    return lines;
}

// Appends the dash line and the summary lines, then "" so that the report ends with a blank line.
std::vector<std::string> with_summary(std::vector<std::string> lines,
                                      std::initializer_list<std::string> summary) {
    lines.push_back(kDashes);
    lines.insert(lines.end(), summary);
    lines.push_back("");
    return lines;
}

// Duplicates are searched one by one. A stored entry that is absent is missing once per
// occurrence, while a present entry listed twice in the current list yields nothing. A count of 12
// or 1500 keeps the single leading blank.
INSTANTIATE_TEST_SUITE_P(
    Lists, CompareCases,
    ::testing::Values(
        ListCase{"BothEmpty", {}, {}, {kDashes, "No errors found with Files", ""}, 0, 0},
        ListCase{"SameEntriesInAnotherOrder",
                 {"/d/a", "/d/b"},
                 {"/d/b", "/d/a"},
                 {kDashes, "No errors found with Files", ""},
                 0,
                 0},
        ListCase{"EmptyCurrentListMissesAllInStoredOrder",
                 {"/d/b", "/d/a"},
                 {},
                 {"Missing File /d/b", "Missing File /d/a", kDashes, " 2 missing Files", ""},
                 2,
                 0},
        ListCase{"TwiceStoredAndAbsentIsMissingTwice",
                 {"/d/a", "/d/x", "/d/a"},
                 {"/d/x"},
                 {"Missing File /d/a", "Missing File /d/a", kDashes, " 2 missing Files", ""},
                 2,
                 0},
        ListCase{"TwiceCurrentAndOnceStoredIsNoFinding",
                 {"/d/a"},
                 {"/d/a", "/d/a"},
                 {kDashes, "No errors found with Files", ""},
                 0,
                 0},
        ListCase{"LetterCaseMatters",
                 {"/d/Data"},
                 {"/d/DATA"},
                 {"Missing File /d/Data", "redundant File /d/DATA", kDashes, " 1 missing Files",
                  " 1 redundant Files", ""},
                 1,
                 1},
        ListCase{"TwoDigitCountKeepsOneBlank",
                 {},
                 numbered("/d/f", 12),
                 with_summary(redundant_lines(numbered("/d/f", 12)), {" 12 redundant Files"}),
                 0,
                 12},
        ListCase{"NoLimitOnListLength",
                 {},
                 numbered("/d/f", 1500),
                 with_summary(redundant_lines(numbered("/d/f", 1500)), {" 1500 redundant Files"}),
                 0,
                 1500}),
    [](const auto& info) { return std::string(info.param.name); });

// Two calls each append one Missing and one redundant line after the earlier text, with no dashes
// or summary. So the counts reach 1 + 1 = 2 each, errors reaches 4, and redundant_list holds
// /d/new twice.
TEST_F(CompareTest, FileModeAccumulatesWithoutSummary) {
    rig.surface.report = "earlier lines\r\n";
    auto& s = engine.state;
    s.kind = "File";
    s.file_mode = true;
    set_lists({"/d/a", "/d/gone"}, {"/d/a", "/d/new"});
    engine.compare();
    engine.compare();

    EXPECT_EQ(rig.surface.report,
              "earlier lines\r\n" + crlf_lines({"Missing File /d/gone", "redundant File /d/new",
                                                "Missing File /d/gone", "redundant File /d/new"}));
    EXPECT_EQ(s.missing_count, 2u);
    EXPECT_EQ(s.redundant_count, 2u);
    EXPECT_EQ(s.errors, 4u);
    EXPECT_EQ(s.redundant_list, (std::vector<std::string>{"/d/new", "/d/new"}));
}

} // namespace
} // namespace arborin::testing
