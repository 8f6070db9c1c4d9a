#include "snapshot/name_list.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace arborin {
namespace {

using Names = std::vector<std::string>;

Names strings_of(const NameList& list) {
    return {list.begin(), list.end()};
}

// Byte order as strcmp gives it: leading bytes shared past the first eight, a name that
// begins another, and bytes above 0x7F after every ASCII byte.
TEST(NameList, SortsByBytes) {
    const Names unsorted = {"report-2026-12-b",
                            "report-2026-12-a",
                            "report-2026-12",
                            "\xc3\xa9t\xc3\xa9",
                            "Zeta",
                            "alpha",
                            "report-2026-1",
                            "report-2025",
                            "a",
                            ""};
    NameList list(unsorted);
    list.sort_by_bytes();
    Names expected = unsorted;
    std::ranges::sort(expected);
    EXPECT_EQ(strings_of(list), expected);
}

TEST(NameList, ManyNamesSortLikeStrings) {
    Names names;
    for (int i = 0; i < 5000; ++i) {
        // Long shared beginnings, numbers out of order.
        names.push_back("file-with-a-long-prefix-" + std::to_string((i * 7919) % 5000));
    }
    NameList list(names);
    list.sort_by_bytes();
    std::ranges::sort(names);
    EXPECT_EQ(strings_of(list), names);
}

TEST(NameList, InsertsAndRemovesKeepingTheOrderOfTheRest) {
    NameList list(Names{"a", "c", "junk", "d"});
    list.erase_if([](std::string_view name) { return name == "junk"; });
    list.insert(1, "b");
    list.insert(list.size(), "e");
    list.insert(0, "0");
    EXPECT_EQ(strings_of(list), (Names{"0", "a", "b", "c", "d", "e"}));
    EXPECT_EQ(list.at(2), "b");
    EXPECT_THROW(static_cast<void>(list.at(6)), std::out_of_range);
}

struct EqualityCase {
    const char* what;
    Names a;
    Names b;
    bool equal;
};

void PrintTo(const EqualityCase& c, std::ostream* out) {
    *out << c.what;
}

class NameListEquality : public ::testing::TestWithParam<EqualityCase> {};

// Lists are equal name by name, never by the bytes of their pools.
TEST_P(NameListEquality, ComparesNameByName) {
    const auto& c = GetParam();
    EXPECT_EQ(NameList(c.a) == NameList(c.b), c.equal);
    EXPECT_EQ(NameList(c.b) == NameList(c.a), c.equal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameListEquality,
    ::testing::Values(EqualityCase{"Same", {"a", "bc"}, {"a", "bc"}, true},
                      EqualityCase{"BothEmpty", {}, {}, true},
                      EqualityCase{"SameBytesSplitOtherwise", {"ab", "c"}, {"a", "bc"}, false},
                      EqualityCase{"AnEmptyNameMore", {"a"}, {"a", ""}, false},
                      EqualityCase{"OtherOrder", {"a", "b"}, {"b", "a"}, false},
                      EqualityCase{"OneLonger", {"a", "b"}, {"a", "b", "c"}, false}),
    [](const auto& info) { return std::string(info.param.what); });

// A cleared list takes new names as if it were new.
TEST(NameList, ClearedListStartsAgain) {
    NameList list(Names{"old-1", "old-2"});
    list.clear();
    EXPECT_TRUE(list.empty());
    list.push_back("new");
    EXPECT_EQ(strings_of(list), Names{"new"});
}

} // namespace
} // namespace arborin
