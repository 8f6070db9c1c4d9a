#include "compare/comparison.h"
#include "support/case_blind_platform.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace arborin {
namespace {

using Positions = std::vector<std::size_t>;

struct ComparisonCase {
    const char* name;
    std::vector<std::string> stored;
    std::vector<std::string> current;
    Positions missing;
    Positions redundant;
    bool ignore_case = false; // matched by keys that fold ASCII letters
};

void PrintTo(const ComparisonCase& c, std::ostream* out) {
    *out << c.name;
}

class Comparison : public ::testing::TestWithParam<ComparisonCase> {};

// The findings are positions in each list, in that list's order, as a search of each entry
// in the other list would give them; the same whether the lists hold strings or pooled names.
TEST_P(Comparison, FindsWhatEachListLacks) {
    const auto& c = GetParam();
    const NameMatch folded = testing::ascii_case_blind_names();
    const NameMatch& names = c.ignore_case ? folded : NameMatch{};
    const Findings found = compare_entries(c.stored, c.current, names);
    EXPECT_EQ(found.missing, c.missing);
    EXPECT_EQ(found.redundant, c.redundant);
    const Findings pooled = compare_entries(NameList(c.stored), NameList(c.current), names);
    EXPECT_EQ(pooled.missing, c.missing);
    EXPECT_EQ(pooled.redundant, c.redundant);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Comparison,
    ::testing::Values(
        ComparisonCase{"Unchanged", {"/a", "/a/b"}, {"/a", "/a/b"}, {}, {}},
        ComparisonCase{"BothEmpty", {}, {}, {}, {}},
        ComparisonCase{"OtherOrderIsNoDifference", {"x", "y"}, {"y", "x"}, {}, {}},
        ComparisonCase{"MissingAndRedundant", {"a", "b", "c"}, {"c", "d", "a"}, {1}, {1}},
        ComparisonCase{"RepeatedMissingEntryCountsTwice", {"a", "b", "a"}, {"b"}, {0, 2}, {}},
        ComparisonCase{"RepeatedRedundantEntryCountsTwice", {"a"}, {"n", "a", "n"}, {}, {0, 2}},
        ComparisonCase{"AllNew", {}, {"p", "q"}, {}, {0, 1}},
        ComparisonCase{"AllGone", {"p", "q"}, {}, {0, 1}, {}},
        ComparisonCase{"NamesDifferingInCaseDiffer", {"a.txt"}, {"A.TXT"}, {0}, {0}},
        // Lists in byte order, as walks write them.
        ComparisonCase{
            "SortedSideBySide", {"a", "b", "d", "f"}, {"a", "c", "d", "e", "g"}, {1, 3}, {1, 3, 4}},
        ComparisonCase{
            "SortedRepeatsFoundTogether", {"a", "a", "b", "c", "c"}, {"b", "b", "c"}, {0, 1}, {}},
        ComparisonCase{
            "SortedBytesAboveAscii", {"z", "\xc3\xa9"}, {"\xc3\xa9", "\xc3\xa9x"}, {0}, {1}},
        ComparisonCase{"SortedCurrentEmpty", {"a", "b"}, {}, {0, 1}, {}},
        ComparisonCase{"SortedIgnoringCase", {"a", "b"}, {"B", "c"}, {0}, {1}, true},
        ComparisonCase{"IgnoringCaseARenameIsNoDifference",
                       {"/t/a.txt", "/t/Sub"},
                       {"/t/SUB", "/t/A.TXT"},
                       {},
                       {},
                       true},
        ComparisonCase{
            "IgnoringCaseRealDifferencesStay", {"a.txt", "old"}, {"new", "A.txt"}, {1}, {0}, true},
        ComparisonCase{
            "IgnoringCaseTwoSpellingsMissingCountTwice", {"a", "A"}, {}, {0, 1}, {}, true},
        // Where names ignore case the lists are multisets: an exact spelling is matched
        // first, then one entry of the other list per key, so a second spelling stays found.
        ComparisonCase{"IgnoringCaseASecondSpellingIsRedundant", {"x"}, {"X", "x"}, {}, {0}, true},
        ComparisonCase{
            "IgnoringCaseTheExactSpellingWinsInAnyOrder", {"x"}, {"x", "X"}, {}, {1}, true},
        ComparisonCase{"IgnoringCaseASecondSpellingGoneIsMissing",
                       {"a.txt", "A.TXT"},
                       {"a.txt"},
                       {1},
                       {},
                       true},
        ComparisonCase{
            "IgnoringCaseSpellingsPairOneForOne", {"Ab", "aB", "c"}, {"AB", "C"}, {1}, {}, true},
        ComparisonCase{"IgnoringCaseTwoSpellingsSwappedAreNoDifference",
                       {"a", "A"},
                       {"A", "a"},
                       {},
                       {},
                       true}),
    [](const auto& info) { return std::string(info.param.name); });

// Many entries, one changed: the sets find it whatever the size.
TEST(ComparisonOfLargeLists, FindsTheOneChangedEntry) {
    std::vector<std::string> stored;
    for (int i = 0; i < 100'000; ++i) {
        stored.push_back("name" + std::to_string(i));
    }
    auto current = stored;
    current[61'234] = "changed";
    const Findings found = compare_entries(stored, current);
    EXPECT_EQ(found.missing, Positions{61'234});
    EXPECT_EQ(found.redundant, Positions{61'234});
}

// The same in byte order, where the lists are compared side by side.
TEST(ComparisonOfLargeLists, FindsTheChangesInSortedLists) {
    std::vector<std::string> stored;
    for (int i = 100'000; i < 200'000; ++i) {
        stored.push_back("name" + std::to_string(i));
    }
    auto current = stored;
    current.erase(current.begin() + 50'000);
    current.push_back("zz-new");
    const Findings found = compare_entries(NameList(stored), NameList(current));
    EXPECT_EQ(found.missing, Positions{50'000});
    EXPECT_EQ(found.redundant, Positions{99'999});
}

} // namespace
} // namespace arborin
