// The driver's tree generator and its output contract: bench/run relies on both.

#include "flow.h"
#include "support/temp_tree.h"
#include "tree_generator.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace arborin::bench {
namespace {

namespace fs = std::filesystem;
using arborin::testing::make_tree;
using arborin::testing::TempDir;

struct Census {
    std::int64_t directories = 1; // the root
    std::int64_t files = 0;
    int depth = 0;
};

Census census(const fs::path& root) {
    Census c;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->is_directory()) {
            ++c.directories;
            c.depth = std::max(c.depth, it.depth() + 1);
        } else {
            ++c.files;
        }
    }
    return c;
}

struct ShapeCase {
    TreeShape shape;
    std::int64_t n;
    Census expected;
};

class GeneratedTree : public ::testing::TestWithParam<ShapeCase> {};

std::string case_name(const ::testing::TestParamInfo<ShapeCase>& info) {
    static constexpr const char* kShapes[] = {"Deep", "Wide", "Flat"};
    return kShapes[static_cast<int>(info.param.shape)] + std::to_string(info.param.n);
}

// 73 directories fill three levels of fan-out 8 (1 + 8 + 64); the 74th opens a fourth.
INSTANTIATE_TEST_SUITE_P(Shapes, GeneratedTree,
                         ::testing::Values(ShapeCase{TreeShape::Deep, 1, {1, 10, 0}},
                                           ShapeCase{TreeShape::Deep, 73, {73, 730, 2}},
                                           ShapeCase{TreeShape::Deep, 74, {74, 740, 3}},
                                           ShapeCase{TreeShape::Wide, 12, {13, 0, 1}},
                                           ShapeCase{TreeShape::Flat, 12, {1, 12, 0}}),
                         case_name);

TEST_P(GeneratedTree, HasTheCountsItReports) {
    const auto& [shape, n, expected] = GetParam();
    TempDir scratch;
    const auto root = scratch.path() / "tree";
    const TreeCounts counts = generate_tree(shape, n, root.string());
    const Census found = census(root);
    EXPECT_EQ(found.directories, expected.directories);
    EXPECT_EQ(found.files, expected.files);
    EXPECT_EQ(found.depth, expected.depth);
    EXPECT_EQ(counts.directories, found.directories);
    EXPECT_EQ(counts.files, found.files);
    EXPECT_EQ(counts.depth, found.depth);
}

TEST(GeneratedTreeNames, AreNumberedBreadthFirst) {
    TempDir scratch;
    const auto root = scratch.path() / "tree";
    generate_tree(TreeShape::Deep, 10, root.string());
    // Directories 1 to 8 hang under the root, 9 under the first of them.
    EXPECT_TRUE(fs::is_directory(root / "d00008"));
    EXPECT_TRUE(fs::is_directory(root / "d00001" / "d00009"));
    EXPECT_TRUE(fs::is_regular_file(root / "d00001" / "d00009" / "f00010.txt"));
}

TEST(GeneratedTreeNames, KeepByteOrderEqualToNumberOrderPastFiveDigits) {
    EXPECT_EQ(numbered_name('f', 7, 10, ".txt"), "f00007.txt");
    EXPECT_EQ(numbered_name('d', 1, 123456, ""), "d000001");
    EXPECT_EQ(numbered_name('d', 123456, 123456, ""), "d123456");
}

TEST(GeneratedTreeRoot, MustBeNewOrEmpty) {
    TempDir scratch;
    make_tree(scratch.path() / "taken", {"x"});
    EXPECT_THROW(generate_tree(TreeShape::Flat, 1, (scratch.path() / "taken").string()),
                 std::system_error);
    make_tree(scratch.path() / "empty", {});
    EXPECT_NO_THROW(generate_tree(TreeShape::Flat, 1, (scratch.path() / "empty").string()));
}

TEST(AddedFiles, AreThePercentageOfTheFilesOneDirectoryAfterAnotherInNameOrder) {
    TempDir scratch;
    const auto root = scratch.path() / "tree";
    generate_tree(TreeShape::Deep, 9, root.string()); // the root and d00001 to d00008
    EXPECT_EQ(add_files(root.string(), 10), 9);       // 10 % of 90 files
    EXPECT_TRUE(fs::is_regular_file(root / "a00001.txt"));
    EXPECT_TRUE(fs::is_regular_file(root / "d00001" / "a00002.txt"));
    EXPECT_TRUE(fs::is_regular_file(root / "d00008" / "a00009.txt"));
    EXPECT_EQ(census(root).files, 99);
}

// Runs the writer into two memory streams and returns what each received.
struct Written {
    std::string out;
    std::string log;
};

Written written(const FlowOutcome& outcome) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> out(std::tmpfile());
    std::unique_ptr<std::FILE, Closer> log(std::tmpfile());
    EXPECT_TRUE(write_outcome(outcome, out.get(), log.get()));
    const auto slurp = [](std::FILE* f) {
        std::string text(static_cast<std::size_t>(std::ftell(f)), '\0');
        std::rewind(f);
        EXPECT_EQ(std::fread(text.data(), 1, text.size(), f), text.size());
        return text;
    };
    return {slurp(out.get()), slurp(log.get())};
}

TEST(Outcome, KeepsTheReportBytesAndListsBoxesWithIndentedDetail) {
    FlowOutcome outcome;
    outcome.ran = true;
    outcome.report = "line one\r\nline two\r\n(archive name is /d/t.1 )";
    outcome.boxes = {{true, "O.K to delete redundant files", ""},
                     {false, "Your system cannot be scanned", "first cause\nsecond cause"}};
    outcome.light = Light::Red;
    const Written w = written(outcome);
    EXPECT_EQ(w.out, outcome.report);
    EXPECT_EQ(w.log, "Query: O.K to delete redundant files\n"
                     "Error: Your system cannot be scanned\n"
                     "  first cause\n"
                     "  second cause\n"
                     "light: red\n");
}

TEST(Outcome, OfAFlowThatDidNotRunIsNothing) {
    FlowOutcome outcome;
    outcome.report = "not shown";
    const Written w = written(outcome);
    EXPECT_EQ(w.out, "");
    EXPECT_EQ(w.log, "");
}

// The flows end to end on the engine: what bench/run times must be the real work.
TEST(Headless, StoresThenChecksAndCancelKeepsTheAddedFile) {
    TempDir scratch;
    const std::string tree = scratch / "tree";
    const std::string data = scratch / "data";
    make_tree(tree, {"a.txt", "sub/b.txt"});
    fs::create_directories(data);

    FlowRequest check{FlowRequest::Command::Check, tree, data, Answer::Cancel};
    EXPECT_FALSE(run_headless(check).ran) << "no archive yet: the check does nothing";

    const FlowOutcome stored = run_headless({FlowRequest::Command::Store, tree, data, Answer::Ok});
    ASSERT_TRUE(stored.ran);
    const auto depth = std::count(tree.begin(), tree.end(), '/');
    EXPECT_EQ(stored.report, "Tree stored in file " + data + "/tree." + std::to_string(depth));
    ASSERT_EQ(stored.boxes.size(), 1U);
    EXPECT_EQ(stored.boxes[0].message, "O.K to CREATE archive");
    EXPECT_EQ(stored.light, Light::Green);

    make_tree(tree, {"sub/new.txt"});
    const FlowOutcome checked = run_headless(check);
    ASSERT_TRUE(checked.ran);
    EXPECT_NE(checked.report.find("redundant File " + tree + "/sub/new.txt\r\n"),
              std::string::npos);
    ASSERT_EQ(checked.boxes.size(), 1U);
    EXPECT_TRUE(checked.boxes[0].is_query);
    EXPECT_EQ(checked.boxes[0].message, "O.K to delete redundant files");
    EXPECT_EQ(checked.light, Light::Green);
    EXPECT_TRUE(fs::exists(tree + "/sub/new.txt"));
    EXPECT_TRUE(fs::exists(data + "/junk.tmp"));
}

} // namespace
} // namespace arborin::bench
