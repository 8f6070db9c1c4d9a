// The driver's tree generator and its output contract: bench/run relies on both.

#include "flow.h"
#include "support/temp_tree.h"
#include "tree_generator.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace arborin::bench {
namespace {

namespace fs = std::filesystem;
using arborin::testing::make_tree;
using arborin::testing::read_file;
using arborin::testing::TempDir;

// Counts what a generated tree holds: every directory including the root, every entry that is not
// a directory as a file, and the deepest directory level below the root.
struct Census {
    // The iterator never visits the root itself, so the count starts at one; a bare root gives {1,
    // 0, 0}.
    std::int64_t directories = 1; // the root
    std::int64_t files = 0;
    int depth = 0;
};

// Walks the whole tree once with a recursive iterator, so it sees the tree as it is on disk and
// not as the generator reports it.
Census census(const fs::path& root) {
    Census c;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->is_directory()) {
            ++c.directories;
            // The iterator's depth is 0 for entries directly under the root, so a subdirectory of
            // the root makes the depth 1: twelve directories under the root give {13, 0, 1}.
            c.depth = std::max(c.depth, it.depth() + 1);
        } else {
            ++c.files;
        }
    }
    return c;
}

// The generator's inputs, with the census the tree it builds must have.
struct ShapeCase {
    TreeShape shape;
    std::int64_t n;
    Census expected;
};

class GeneratedTree : public ::testing::TestWithParam<ShapeCase> {};

// Indexes the array by the enum's integer value, so the names must follow TreeShape's order; for
// example, Deep with n 73 names the case "Deep73".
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

// Checks the tree on disk against the table, then checks the counts generate_tree returns against
// the same census. Each Deep directory holds ten files (73 directories, 730 files), Wide builds n
// empty directories under the root, and Flat puts n files in the root alone.
TEST_P(GeneratedTree, HasTheCountsItReports) {
    const auto& [shape, n, expected] = GetParam();
    TempDir scratch;
    const auto root = scratch.path() / "tree";
    // The root does not exist yet; generate_tree creates it.
    const TreeCounts counts = generate_tree(shape, n, root.string());
    const Census found = census(root);
    EXPECT_EQ(found.directories, expected.directories);
    EXPECT_EQ(found.files, expected.files);
    EXPECT_EQ(found.depth, expected.depth);
    EXPECT_EQ(counts.directories, found.directories);
    EXPECT_EQ(counts.files, found.files);
    EXPECT_EQ(counts.depth, found.depth);
}

// With n 10 the tree is the root and d00001 to d00009, numbered level by level.
TEST(GeneratedTreeNames, AreNumberedBreadthFirst) {
    TempDir scratch;
    const auto root = scratch.path() / "tree";
    generate_tree(TreeShape::Deep, 10, root.string());
    // Directories 1 to 8 hang under the root, 9 under the first of them.
    EXPECT_TRUE(fs::is_directory(root / "d00008"));
    EXPECT_TRUE(fs::is_directory(root / "d00001" / "d00009"));
    EXPECT_TRUE(fs::is_regular_file(root / "d00001" / "d00009" / "f00010.txt"));
}

// The digit count is at least five and grows to fit the largest number: with a largest number of
// 10 it stays five ("f00007"), and with 123456 it is six, so the name "d000001" still sorts before
// "d123456" byte by byte.
TEST(GeneratedTreeNames, KeepByteOrderEqualToNumberOrderPastFiveDigits) {
    EXPECT_EQ(numbered_name('f', 7, 10, ".txt"), "f00007.txt");
    EXPECT_EQ(numbered_name('d', 1, 123456, ""), "d000001");
    EXPECT_EQ(numbered_name('d', 123456, 123456, ""), "d123456");
}

// A root that already holds an entry makes generate_tree throw std::system_error, while an
// existing empty directory is used as the root.
TEST(GeneratedTreeRoot, MustBeNewOrEmpty) {
    TempDir scratch;
    make_tree(scratch.path() / "taken", {"x"});
    EXPECT_THROW(generate_tree(TreeShape::Flat, 1, (scratch.path() / "taken").string()),
                 std::system_error);
    make_tree(scratch.path() / "empty", {});
    EXPECT_NO_THROW(generate_tree(TreeShape::Flat, 1, (scratch.path() / "empty").string()));
}

// Deep 9 gives 9 directories of 10 files, 90 in all; 10 percent is 9, so add_files puts a00001 in
// the root and one more in each of d00001 to d00008, in name order. It returns the count it added,
// and the census then finds 99 files.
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
    // Bytes the report stream received.
    std::string out;
    // Bytes the log stream received: boxes and the light line.
    std::string log;
};

// Gives write_outcome two temporary files, then reads back each file's whole content.
Written written(const FlowOutcome& outcome) {
    struct Closer {
        // The deleter closes both files on every way out of the function, including a failed
        // expectation.
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> out(std::tmpfile());
    std::unique_ptr<std::FILE, Closer> log(std::tmpfile());
    EXPECT_TRUE(write_outcome(outcome, out.get(), log.get()));
    const auto slurp = [](std::FILE* f) {
        // The writer leaves the position at the end of what it wrote, so ftell gives the size to
        // read back after the rewind.
        std::string text(static_cast<std::size_t>(std::ftell(f)), '\0');
        std::rewind(f);
        EXPECT_EQ(std::fread(text.data(), 1, text.size(), f), text.size());
        return text;
    };
    return {slurp(out.get()), slurp(log.get())};
}

// The report goes to the output unchanged, CR LF included. Each box becomes a "Query: " or "Error:
// " line, each line of its detail is indented by two spaces, and an empty detail adds no line. The
// light line comes last.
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

// A flow that did not run writes nothing to either stream, even when it has a report.
TEST(Outcome, OfAFlowThatDidNotRunIsNothing) {
    FlowOutcome outcome;
    outcome.report = "not shown";
    const Written w = written(outcome);
    EXPECT_EQ(w.out, "");
    EXPECT_EQ(w.log, "");
}

// The flows end to end on the engine: what bench/run times must be the real work.
TEST(Headless, StoresThenChecksAndCancelKeepsTheAddedFile) {
    // Builds a tree to store, with a separate data directory for the archive.
    TempDir scratch;
    const std::string tree = scratch / "tree";
    const std::string data = scratch / "data";
    make_tree(tree, {"a.txt", "sub/b.txt"});
    fs::create_directories(data);

    // The check answers Cancel, so whatever it finds redundant is kept.
    FlowRequest check{FlowRequest::Command::Check, tree, data, Answer::Cancel};
    // Before any store, the check finds no archive and returns with ran false.
    EXPECT_FALSE(run_headless(check).ran) << "no archive yet: the check does nothing";

    const FlowOutcome stored = run_headless({FlowRequest::Command::Store, tree, data, Answer::Ok});
    ASSERT_TRUE(stored.ran);
    // The archive's suffix is the count of '/' in the tree's path: "/tmp/x/tree" has 3, giving
    // "tree.3".
    const auto depth = std::count(tree.begin(), tree.end(), '/');
    EXPECT_EQ(stored.report, "Tree stored in file " + data + "/tree." + std::to_string(depth));
    ASSERT_EQ(stored.boxes.size(), 1U);
    EXPECT_EQ(stored.boxes[0].message, "O.K to CREATE archive");
    EXPECT_EQ(stored.light, Light::Green);

    // make_tree adds to the stored tree, so the next check finds the new file redundant.
    make_tree(tree, {"sub/new.txt"});
    const FlowOutcome checked = run_headless(check);
    ASSERT_TRUE(checked.ran);
    // The report ends each line with CR LF.
    EXPECT_NE(checked.report.find("redundant File " + tree + "/sub/new.txt\r\n"),
              std::string::npos);
    ASSERT_EQ(checked.boxes.size(), 1U);
    EXPECT_TRUE(checked.boxes[0].is_query);
    EXPECT_EQ(checked.boxes[0].message, "O.K to delete redundant files");
    EXPECT_EQ(checked.light, Light::Green);
    // The Cancel answer kept the redundant file.
    EXPECT_TRUE(fs::exists(tree + "/sub/new.txt"));
    // After the check, a junk.tmp file is left in the data directory.
    EXPECT_TRUE(fs::exists(data + "/junk.tmp"));
}

// A program run as bench/run and the safety tests run it: stdin and stderr on pipes that the
// test reads and writes step by step, stdout to a file. A read that waits longer than
// kPatience fails the test instead of hanging it.
class ChildRun {
  public:
    // The longest a single read of stderr may wait before it fails the test.
    static constexpr auto kPatience = std::chrono::seconds(30);

    ChildRun(const std::vector<std::string>& args, const fs::path& out_file) {
        std::signal(SIGPIPE, SIG_IGN); // a child that exited early must fail the test, not end it
        int in[2] = {-1, -1};
        int err[2] = {-1, -1};
        // O_CLOEXEC keeps the test's own pipe ends out of the child, so the only write end of the
        // child's stdin is in_. Closing in_ then gives the child end of input.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
            throw std::runtime_error("cannot make pipes");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // dup2 gives the child's standard descriptors copies that stay open across exec.
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        // The child's stdout goes to a fresh or truncated file that the test reads after the child
        // has exited.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        for (const auto& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        // posix_spawn does not search PATH, so args[0] must be a path to the program. The child
        // gets the test's environment.
        const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(err[1]);
        // The parent keeps the write end of the child's stdin and the read end of its stderr.
        in_ = in[1];
        err_ = err[0];
        if (spawned != 0) {
            pid_ = -1;
            throw std::runtime_error("cannot start " + args[0]);
        }
    }
    // Closes the child's input, then kills and reaps a child that exit_status has not already
    // waited for, so a failed test leaves no running process.
    ~ChildRun() {
        close_input();
        if (err_ >= 0) {
            ::close(err_);
        }
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    // The next line of stderr without its LF; nullopt at its end or when it takes too long.
    std::optional<std::string> error_line() {
        std::string line;
        for (;;) {
            // An earlier read may already hold a whole line, so the buffer is checked before
            // reading more.
            if (const auto lf = pending_.find('\n'); lf != std::string::npos) {
                line = pending_.substr(0, lf);
                pending_.erase(0, lf + 1);
                return line;
            }
            // End of stderr or a timeout ends the lines; any partial line stays in pending_.
            if (!read_more()) {
                return std::nullopt;
            }
        }
    }

    // A short write counts as a test failure.
    void write_input(std::string_view text) {
        EXPECT_EQ(::write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Closing twice is harmless: in_ is set to -1 after the first close.
    void close_input() {
        if (in_ >= 0) {
            ::close(in_);
            in_ = -1;
        }
    }

    // Everything left on stderr, then the exit status (-1 when it did not exit normally).
    std::string rest_of_errors() {
        // Reads until stderr ends, which usually means the child exited, or until a read times
        // out.
        while (read_more()) {
        }
        return std::exchange(pending_, {});
    }
    // Closes stdin first so a child that is waiting for input can finish. It drains stderr so a
    // child that is blocked on a full pipe can exit before waitpid. pid_ is cleared, so the
    // destructor no longer kills the child and a second call returns -1.
    int exit_status() {
        close_input();
        rest_of_errors();
        int status = 0;
        const pid_t pid = std::exchange(pid_, -1);
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
            return -1;
        }
        return WEXITSTATUS(status);
    }

  private:
    bool read_more() {
        // Waits at most kPatience for data or end of file on stderr.
        pollfd ready{err_, POLLIN, 0};
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(kPatience).count();
        // A result of 0 means the time ran out; a negative result means poll failed.
        if (::poll(&ready, 1, static_cast<int>(ms)) != 1) {
            ADD_FAILURE() << "no output on stderr within " << kPatience.count() << " s";
            return false;
        }
        char chunk[4096];
        // Zero means the child closed stderr.
        const ssize_t n = ::read(err_, chunk, sizeof chunk);
        if (n <= 0) {
            return false;
        }
        pending_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    // -1 when there is no child left to wait for.
    pid_t pid_ = -1;
    int in_ = -1;
    int err_ = -1;
    // Bytes read from stderr that have not yet been returned as a line.
    std::string pending_;
};

// A stored tree that has since gained a redundant directory, in a scratch directory.
struct StoredTree {
    // Declared first, so that the paths below, which are built from it, are initialized after it.
    TempDir scratch;
    std::string tree = scratch / "tree";
    std::string data = scratch / "data";
    std::string added = tree + "/added";

    StoredTree() {
        make_tree(tree, {"a.txt", "sub/b.txt"});
        fs::create_directories(data);
        // The archive is stored before added exists, so added and everything under it are
        // redundant from then on.
        run_headless({FlowRequest::Command::Store, tree, data, Answer::Ok});
        make_tree(added, {"x.txt", "inner/y.txt"});
    }
    // The same naming rule as the store uses: "tree." plus the count of '/' in the tree's path.
    std::string archive() const {
        return data + "/tree." + std::to_string(std::count(tree.begin(), tree.end(), '/'));
    }
};

struct AskCase {
    const char* name;
    std::string_view input; // written after the prompt was read; then stdin is closed
    // Whether the driver must take the input as an Ok answer.
    bool answered_ok;
};

class AnswerMode : public ::testing::TestWithParam<AskCase> {};

// Only an exact "ok" on the first line counts as Ok, whether it ends with LF, CR LF or the end of
// input. Capitals, an empty first line, other words and no input at all each count as Cancel.
INSTANTIATE_TEST_SUITE_P(Inputs, AnswerMode,
                         ::testing::Values(AskCase{"Ok", "ok\n", true},
                                           AskCase{"OkAtTheEndOfInput", "ok", true},
                                           AskCase{"OkWithCrLf", "ok\r\n", true},
                                           AskCase{"Cancel", "cancel\n", false},
                                           AskCase{"AnythingElse", "yes\n", false},
                                           AskCase{"OkInCapitals", "OK\n", false},
                                           AskCase{"OkAfterAnEmptyLine", "\nok\n", false},
                                           AskCase{"EndOfInput", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The prompt line is on stderr while the driver waits: nothing is deleted before the answer,
// and the answer alone decides. The test writes only after it has read the prompt, so a
// driver that read first, or did not flush, would never get its answer.
TEST_P(AnswerMode, CheckDeletesOnlyAfterOkIsReadForThePrompt) {
    // A fresh stored tree for each case, so an earlier deletion cannot affect this one.
    const StoredTree fixture;
    ChildRun run({ARBORIN_BENCH_DRIVER, "check", fixture.tree, fixture.data, "ask"},
                 fixture.scratch / "report");
    // The directory query is the first line on stderr, and the driver waits on stdin after it.
    EXPECT_EQ(run.error_line(), "Query: O.K to delete redundant directories");
    EXPECT_TRUE(fs::exists(fixture.added + "/inner/y.txt")) << "deleted before the answer";
    run.write_input(GetParam().input);
    run.close_input();
    // Each box once: after the prompt and its indented detail only the light follows.
    std::string rest = run.rest_of_errors();
    // Drops the indented detail lines of the query's box.
    while (rest.starts_with("  ")) {
        rest.erase(0, rest.find('\n') + 1);
    }
    // What remains must be exactly one line, and it must start with "light: ".
    EXPECT_EQ(rest.rfind("light: ", 0), 0U) << rest;
    EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 1) << rest;
    EXPECT_EQ(run.exit_status(), 0);
    // The added directory is gone only after an Ok answer.
    EXPECT_EQ(fs::exists(fixture.added), !GetParam().answered_ok);
    // Stored files are never deleted.
    EXPECT_TRUE(fs::exists(fixture.tree + "/sub/b.txt"));
}

TEST_P(AnswerMode, StoreReplacesTheArchiveOnlyAfterOk) {
    const StoredTree fixture;
    // The tree has gained added since it was stored, so a new store writes different bytes.
    const std::string before = read_file(fixture.archive());
    ChildRun run({ARBORIN_BENCH_DRIVER, "store", fixture.tree, fixture.data, "ask"},
                 fixture.scratch / "report");
    EXPECT_EQ(run.error_line(), "Query: O.K to REPLACE archive");
    run.write_input(GetParam().input);
    run.close_input();
    EXPECT_EQ(run.exit_status(), 0);
    // Compares the archive's bytes before and after the run.
    const bool replaced = read_file(fixture.archive()) != before;
    EXPECT_EQ(replaced, GetParam().answered_ok);
}

// The order of the calls matters: the store answered Cancel must keep the old archive, or the
// check answered Ok would find nothing redundant to delete.
TEST(AnswerArguments, KeepTheirFormsAndRejectOthers) {
    const StoredTree fixture;
    const auto status = [&](std::vector<std::string> args) {
        args.insert(args.begin(), ARBORIN_BENCH_DRIVER);
        ChildRun run(args, fixture.scratch / "report");
        return run.exit_status();
    };
    EXPECT_EQ(status({"check", fixture.tree, fixture.data, "cancel"}), 0);
    EXPECT_TRUE(fs::exists(fixture.added));
    EXPECT_EQ(status({"store", fixture.tree, fixture.data, "cancel"}), 0);
    EXPECT_EQ(status({"check", fixture.tree, fixture.data, "ok"}), 0);
    EXPECT_FALSE(fs::exists(fixture.added)) << "the store answered Cancel kept the archive";
    EXPECT_EQ(status({"store", fixture.tree, fixture.data}), 0);
    // A store without an answer word exits 0, while a check without one exits 2, as does an
    // unknown word.
    EXPECT_EQ(status({"check", fixture.tree, fixture.data}), 2);
    EXPECT_EQ(status({"check", fixture.tree, fixture.data, "maybe"}), 2);
}

// The floor program writes the very bytes of the archive, with one thread or two, or its
// timings would compare unequal work.
const std::vector<std::vector<std::string>> kFloorModes = {{}, {"--threads", "2"}};

// Stores the tree through the engine, answering Ok, and returns the archive's bytes as the
// reference for the floor program.
std::string stored_archive(const std::string& tree, const std::string& data) {
    fs::create_directories(data);
    EXPECT_TRUE(run_headless({FlowRequest::Command::Store, tree, data, Answer::Ok}).ran);
    const auto depth = std::count(tree.begin(), tree.end(), '/');
    return read_file(data + "/tree." + std::to_string(depth));
}

// The floor's output for a tree, and its exit status.
std::pair<std::string, int> floor_output(std::vector<std::string> args, const std::string& tree,
                                         const fs::path& out_file) {
    // The floor is called as the program, then the mode's arguments, then the tree.
    args.insert(args.begin(), ARBORIN_FLOOR);
    args.push_back(tree);
    ChildRun run(args, out_file);
    // Waits for the exit first, so the output file is complete when it is read.
    const int status = run.exit_status();
    return {read_file(out_file), status};
}

// Kinds of entry that are listed, left out or not followed, and names whose byte order
// differs from other orders.
TEST(Floor, WritesTheArchiveByteForByte) {
    TempDir scratch;
    const std::string tree = scratch / "tree";
    make_tree(tree, {"b.txt", "B.txt", "a.txt", "\xc3\xa9.txt", "z.txt", "10.txt", "9.txt",
                     "sub/z/deep/f.txt", "sub/a/", "sub/A/g.txt", "empty/",
                     "\xc3\xa9"
                     "dir/h"});
    // A link to a file, a link to a directory, a dangling link and a FIFO: kinds of entry the
    // floor must list, follow or leave out as the store does.
    fs::create_symlink("a.txt", tree + "/link-to-file");
    fs::create_symlink("sub", tree + "/link-to-dir");
    fs::create_symlink("nowhere", tree + "/sub/dangling");
    ASSERT_EQ(::mkfifo((tree + "/sub/fifo").c_str(), 0600), 0);
    const std::string archive = stored_archive(tree, scratch / "data");
    // Makes sure the archive lists the link to a directory by its name, so the comparison covers
    // links.
    ASSERT_NE(archive.find("\r\nlink-to-dir\r\n"), std::string::npos);
    // Both modes must give the archive's exact bytes and exit status 0.
    for (const auto& mode : kFloorModes) {
        EXPECT_EQ(floor_output(mode, tree, scratch / "floor"), std::pair(archive, 0));
    }
}

// More directories than the second thread may read ahead: it must wait for the writer.
TEST(Floor, WritesTheArchiveOfAGeneratedTreeByteForByte) {
    TempDir scratch;
    const std::string tree = scratch / "tree";
    // 600 directories are more than BlockQueue::kReadAhead (256).
    generate_tree(TreeShape::Deep, 600, tree);
    const std::string archive = stored_archive(tree, scratch / "data");
    for (const auto& mode : kFloorModes) {
        EXPECT_EQ(floor_output(mode, tree, scratch / "floor"), std::pair(archive, 0));
    }
}

TEST(Floor, FailsOnATreeDeeperThanTheWalkGoes) {
    TempDir scratch;
    std::string deep = scratch / "tree";
    // Appends 22 levels below the tree, more than the floor's limit of 20.
    for (int level = 0; level <= 21; ++level) {
        deep += "/d";
    }
    fs::create_directories(deep);
    for (auto args : kFloorModes) {
        args.insert(args.begin(), ARBORIN_FLOOR);
        args.push_back(scratch / "tree");
        ChildRun run(args, scratch / "floor");
        // Each mode reports the depth limit on stderr and exits with status 1.
        EXPECT_NE(run.rest_of_errors().find("deeper than 20 levels"), std::string::npos);
        EXPECT_EQ(run.exit_status(), 1);
    }
}

} // namespace
} // namespace arborin::bench
