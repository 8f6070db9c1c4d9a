/*
 * End-to-end tests of the command line. Each one runs it through CliRig, whose engine plays the
 * window on the same data directory. The tests check its exit codes (0 match, 1 differences, 2
 * error), that its JSON lines agree with its text report, and that it shares the archive with the
 * window. They also cover deletion to the Trash and its confirmation, the lock that keeps the
 * window and the command line apart, and stopping on Ctrl+C. parse_object and parse_lines read the
 * printer's flat JSON back into maps.
 */
#include "cli_rig.h"
#include "snapshot/archive.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

namespace arborin::testing {
namespace {

// A JSON Lines object as our printer writes it: flat, string and number values.
std::map<std::string, std::string> parse_object(std::string_view line) {
    std::map<std::string, std::string> members;
    // Index 1 skips the opening brace; the loop below ends at the closing one.
    std::size_t i = 1;
    const auto read_string = [&] {
        std::string text;
        for (++i; line[i] != '"'; ++i) {
            if (line[i] == '\\') {
                ++i;
                text.push_back(line[i] == 'u'
                                   ? static_cast<char>(
                                         std::stoi(std::string(line.substr(i + 1, 4)), nullptr, 16))
                                   : line[i]);
                i += line[i] == 'u' ? 4 : 0;
            } else {
                text.push_back(line[i]);
            }
        }
        ++i;
        return text;
    };
    while (i < line.size() && line[i] != '}') {
        const std::string key = read_string();
        // Steps over the ':' that separates a key from its value.
        ++i; // ':'
        std::string value;
        if (line[i] == '"') {
            value = read_string();
        } else {
            // A number is taken as its raw text, up to the next ',' or '}'.
            while (line[i] != ',' && line[i] != '}') {
                value.push_back(line[i++]);
            }
        }
        members[key] = value;
        i += line[i] == ',' ? 1 : 0;
    }
    return members;
}

std::vector<std::map<std::string, std::string>> parse_lines(const std::string& out) {
    std::vector<std::map<std::string, std::string>> objects;
    for (const auto& line : lines_of(out)) {
        // Every line of JSON output must be one whole object; a line that is not still gets
        // parsed, so later checks report the fault too.
        EXPECT_TRUE(line.starts_with('{') && line.ends_with('}')) << line;
        objects.push_back(parse_object(line));
    }
    return objects;
}

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

struct ExitCase {
    const char* name;
    // Prepares the tree and its archive; the command line's arguments.
    std::function<std::vector<std::string>(CliRig&)> prepare;
    int code;
    std::string_view said; // on standard error
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const ExitCase& c, std::ostream* out) {
    *out << c.name;
}

class ExitStatus : public CliRig, public ::testing::WithParamInterface<ExitCase> {
  public:
    void store_window(std::initializer_list<std::string_view> entries) {
        make_tree(native(tree), entries);
        window_store();
    }
};

// An empty said matches any standard error, for cases where only the exit code matters.
const ExitCase kExitCases[] = {
    {"Matches",
     [](CliRig& r) {
         static_cast<ExitStatus&>(r).store_window({"a.txt", "SUB/b.txt"});
         return std::vector<std::string>{"check", r.tree};
     },
     0, ""},
    {"MissingFile",
     [](CliRig& r) {
         static_cast<ExitStatus&>(r).store_window({"a.txt", "SUB/b.txt"});
         // A stored file taken away afterwards makes the check report it missing, with exit code
         // 1.
         fs::remove(native(r.at("SUB/b.txt")));
         return std::vector<std::string>{"check", r.tree};
     },
     1, "Files are missing"},
    {"RedundantDirectory",
     [](CliRig& r) {
         static_cast<ExitStatus&>(r).store_window({"a.txt"});
         // A directory added after storing is redundant: a difference, so exit code 1.
         make_tree(native(r.at("NEW")), {"c.txt"});
         return std::vector<std::string>{"check", r.tree};
     },
     1, ""},
    {"NoSuchDirectory",
     [](CliRig& r) {
         return std::vector<std::string>{"check", r.at("absent")};
     },
     2, "There is no directory"},
    {"FileInPlaceOfADirectory",
     [](CliRig& r) {
         write_file(native(r.at("f.txt")), "x");
         return std::vector<std::string>{"store", r.at("f.txt")};
     },
     2, "is not a directory"},
    {"NoArchive",
     [](CliRig& r) {
         make_tree(native(r.tree), {"a.txt"});
         return std::vector<std::string>{"check", r.tree};
     },
     2, "There is no archive"},
    {"UnusableArchive",
     [](CliRig& r) {
         static_cast<ExitStatus&>(r).store_window({"a.txt"});
         // Overwriting the archive with text that is no snapshot makes the check fail with exit
         // code 2.
         write_file(native(r.window.state.archive_name), "not a snapshot");
         return std::vector<std::string>{"check", r.tree};
     },
     2, "Store the tree again"},
    {"UnknownOption",
     [](CliRig& r) {
         return std::vector<std::string>{"check", r.tree, "--frob"};
     },
     2, "unknown option \"--frob\""},
    {"YesWithoutDelete",
     [](CliRig& r) {
         // --yes is refused without --delete, so the command ends with a usage error.
         return std::vector<std::string>{"check", r.tree, "--yes"};
     },
     2, "--yes"},
};

TEST_P(ExitStatus, TellsMatchDifferencesAndErrorsApart) {
    const ExitCase& c = GetParam();
    // cli adds --data-dir itself, so the case's arguments leave it out.
    const CliRun run = cli(c.prepare(*this));
    EXPECT_EQ(run.code, c.code) << run.out << run.err;
    EXPECT_TRUE(contains(run.err, c.said)) << run.err;
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, ExitStatus, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each JSON difference object must rebuild the matching text report line, in the same order. The
// final object is the summary, so the loop stops one short of it.
TEST_F(CliRig, JsonLinesSayWhatTheReportSays) {
    make_tree(native(tree), {"a.txt", "b.txt", "SUB/c.txt"});
    window_store();
    fs::remove(native(at("b.txt")));
    make_tree(native(tree), {"d.txt", "SUB/e.txt"});

    const CliRun text = cli({"check", tree});
    const CliRun json = cli({"check", tree, "--json"});
    ASSERT_EQ(text.code, 1);
    ASSERT_EQ(json.code, 1);

    std::vector<std::string> from_report;
    for (const auto& line : lines_of(text.out)) {
        if (line.starts_with("Missing ") || line.starts_with("redundant ")) {
            from_report.push_back(line);
        }
    }
    const auto objects = parse_lines(json.out);
    ASSERT_FALSE(objects.empty());
    std::vector<std::string> from_json;
    for (std::size_t i = 0; i + 1 < objects.size(); ++i) {
        const auto& o = objects[i];
        ASSERT_EQ(o.at("type"), "difference");
        from_json.push_back((o.at("kind") == "missing" ? "Missing " : "redundant ") +
                            std::string(o.at("entry") == "dir" ? "Dir " : "File ") + o.at("path"));
    }
    EXPECT_EQ(from_json, from_report);
    // Three differences: b.txt missing, and d.txt and SUB/e.txt redundant, which matches the
    // summary's counts of 1 and 2.
    EXPECT_EQ(from_report.size(), 3u);
    const auto& summary = objects.back();
    EXPECT_EQ(summary.at("type"), "summary");
    EXPECT_EQ(summary.at("missing"), "1");
    EXPECT_EQ(summary.at("redundant"), "2");
    EXPECT_EQ(summary.at("archive"), window.state.archive_name);
    EXPECT_EQ(summary.at("outcome"), "differences");
    EXPECT_EQ(summary.at("exit_code"), "1");
}

#ifndef _WIN32
// The data home, and so the home trash, in the scratch directory for one test.
class ScratchDataHome {
  public:
    // The former value is remembered so that the destructor can put it back, or unset the variable
    // if there was none.
    explicit ScratchDataHome(const std::string& path) {
        if (const char* was = std::getenv("XDG_DATA_HOME")) {
            former_ = was;
        }
        ::setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~ScratchDataHome() {
        if (former_) {
            ::setenv("XDG_DATA_HOME", former_->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
    }
    ScratchDataHome(const ScratchDataHome&) = delete;
    ScratchDataHome& operator=(const ScratchDataHome&) = delete;

  private:
    std::optional<std::string> former_;
};

// What --delete takes goes to the Trash, from where it can be brought back; --permanent
// deletes it for good.
TEST_F(CliRig, DeletingMovesToTheTrashUnlessPermanent) {
    const std::string data_home = rig.scratch / "cli-xdg";
    // With the data home in scratch, the Trash this test writes to lies under data_home.
    const ScratchDataHome scoped(data_home);
    make_tree(native(tree), {"a.txt"});
    window_store();
    write_file(native(at("gone.txt")), "keep me");
    // Deleting does not change the outcome: the differences found still give exit code 1.
    EXPECT_EQ(cli({"check", tree, "--delete", "--yes"}).code, 1);
    EXPECT_FALSE(fs::exists(native(at("gone.txt"))));
    // The file goes to Trash/files with its content intact, and its record goes to Trash/info.
    EXPECT_EQ(read_file(native(data_home + "/Trash/files/gone.txt")), "keep me");
    EXPECT_TRUE(fs::exists(native(data_home + "/Trash/info/gone.txt.trashinfo")));

    write_file(native(at("really.txt")), "x");
    // --permanent removes the file without leaving a copy in the Trash.
    EXPECT_EQ(cli({"check", tree, "--delete", "--yes", "--permanent"}).code, 1);
    EXPECT_FALSE(fs::exists(native(at("really.txt"))));
    EXPECT_FALSE(fs::exists(native(data_home + "/Trash/files/really.txt")));
}

// Names on Linux are bytes: one that is not UTF-8 comes back byte for byte.
TEST_F(CliRig, JsonCarriesANameThatIsNotUtf8WithoutLoss) {
    make_tree(native(tree), {"a.txt"});
    window_store();
    // This name holds a byte that is not valid UTF-8.
    const std::string odd = at("caf\xe9.txt");
    write_file(fs::path(odd), "x");

    const auto objects = parse_lines(cli({"check", tree, "--json"}).out);
    // One difference for the odd file, then the summary.
    ASSERT_EQ(objects.size(), 2u);
    // Such a path is carried only as path_bytes, percent-encoded; the loop below undoes the
    // encoding and must give back the exact bytes.
    EXPECT_EQ(objects[0].count("path"), 0u);
    const std::string encoded = objects[0].at("path_bytes");
    std::string decoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        decoded.push_back(encoded[i] != '%' ? encoded[i]
                                            : static_cast<char>(std::stoi(encoded.substr(i + 1, 2),
                                                                          nullptr, 16)));
        i += encoded[i] == '%' ? 2 : 0;
    }
    EXPECT_EQ(decoded, odd);
}
#endif

TEST_F(CliRig, OneArchiveServesTheWindowAndTheCommandLine) {
    make_tree(native(tree), {"a.txt", "SUB/b.txt"});
    window_store();
    const std::string archive = window.state.archive_name;
    // The window's archive is kept aside and removed, so that the command line's store must
    // recreate it byte for byte.
    const std::string stored_by_window = read_file(native(archive));
    fs::remove(native(archive));

    const CliRun store = cli({"store", tree});
    ASSERT_EQ(store.code, 0) << store.err;
    EXPECT_EQ(lines_of(store.out), std::vector<std::string>{"Tree stored in file " + archive});
    EXPECT_EQ(read_file(native(archive)), stored_by_window);
    EXPECT_EQ(window_check(), Light::Green);

    // Stored again by the window, checked by the command line.
    window_store();
    const CliRun check = cli({"check", tree});
    EXPECT_EQ(check.code, 0) << check.err;
    EXPECT_EQ(window_check(), Light::Green);
    // After a matching check, the command line prints the same lines as the window's report.
    EXPECT_EQ(lines_of(check.out), lines_of(rig.surface.report));
}

TEST_F(CliRig, StoreReplacesAnArchiveWithoutAskingAndSaysSo) {
    make_tree(native(tree), {"a.txt"});
    ASSERT_EQ(cli({"store", tree}).code, 0);
    make_tree(native(tree), {"b.txt"});
    const CliRun again = cli({"store", tree});
    EXPECT_EQ(again.code, 0);
    // The replacement is announced on standard error, and the check that follows matches the new
    // tree.
    EXPECT_TRUE(contains(again.err, "replacing the existing archive")) << again.err;
    EXPECT_EQ(cli({"check", tree}).code, 0);
}

TEST_F(CliRig, DeleteWithoutATerminalDeletesNothing) {
    make_tree(native(tree), {"a.txt"});
    window_store();
    make_tree(native(tree), {"x.txt", "NEW/y.txt"});

    // Without a terminal there is no one to confirm, so --delete without --yes keeps every file
    // but still reports the differences.
    const CliRun run = cli({"check", tree, "--delete"});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(contains(run.err, "nothing is deleted")) << run.err;
    EXPECT_TRUE(fs::exists(native(at("x.txt"))));
    EXPECT_TRUE(fs::exists(native(at("NEW/y.txt"))));
}

TEST_F(CliRig, YesDeletesExactlyWhatTheReportLists) {
    // "KEEP/" is stored as an empty directory, so the file later put into it is redundant while
    // the directory is not.
    make_tree(native(tree), {"a.txt", "KEEP/"});
    window_store();
    make_tree(native(tree), {"NEW/s.txt", "NEW/SUB/t.txt", "KEEP/u.txt"});

    // The directory stage deletes the redundant directories, whose files go with them.
    const CliRun dirs = cli({"check", tree, "--delete", "--yes", "--json"});
    EXPECT_EQ(dirs.code, 1);
    std::set<std::string> redundant;
    std::set<std::string> deleted;
    for (const auto& o : parse_lines(dirs.out)) {
        if (o.at("type") == "difference") {
            redundant.insert(o.at("path"));
        } else if (o.at("type") == "deletion" && o.at("entry") == "dir") {
            EXPECT_EQ(o.at("result"), "done");
            deleted.insert(o.at("path"));
        }
    }
    // NEW and NEW/SUB are both reported, and each is deleted with result "done".
    EXPECT_EQ(redundant, (std::set<std::string>{at("NEW"), at("NEW/SUB")}));
    EXPECT_EQ(deleted, redundant);
    EXPECT_FALSE(fs::exists(native(at("NEW"))));

    // The file stage then finds the redundant file and deletes it alone.
    const CliRun files = cli({"check", tree, "--delete", "--yes"});
    EXPECT_EQ(files.code, 1);
    const auto lines = lines_of(files.out);
    // The second run deletes only u.txt: the report lists it once as redundant and once as
    // deleted.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "redundant File " + at("KEEP/u.txt")), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), at("KEEP/u.txt") + " Deleted"), 1);
    EXPECT_TRUE(fs::exists(native(at("a.txt"))));
    EXPECT_FALSE(fs::exists(native(at("KEEP/u.txt"))));
    EXPECT_EQ(cli({"check", tree}).code, 0);
}

struct TerminalCase {
    const char* name;
    const char* input;
    bool deleted;
};

class TerminalAnswer : public CliRig, public ::testing::WithParamInterface<TerminalCase> {};

// Only the exact answer "y" deletes; "n", "yes" and end of input all keep the file.
TEST_P(TerminalAnswer, OnlyYDeletes) {
    make_tree(native(tree), {"a.txt"});
    window_store();
    make_tree(native(tree), {"x.txt"});
    const CliRun run = cli({"check", tree, "--delete"}, {GetParam().input, true, {}});

    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(contains(run.err, "O.K to delete redundant files")) << run.err;
    // The file exists exactly when the case expects no deletion.
    EXPECT_NE(fs::exists(native(at("x.txt"))), GetParam().deleted);
    // The findings stand above the question.
    EXPECT_TRUE(contains(run.out, "redundant File " + at("x.txt"))) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Answers, TerminalAnswer,
                         ::testing::Values(TerminalCase{"Y", "y\n", true},
                                           TerminalCase{"No", "n\n", false},
                                           TerminalCase{"Yes", "yes\n", false},
                                           TerminalCase{"EndOfInput", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliRig, TheWindowAndTheCommandLineExcludeEachOther) {
    make_tree(native(tree), {"a.txt"});
    window_store();
    make_tree(native(tree), {"x.txt"});

    // The window is storing, its question open: the command line touches nothing.
    CliRun during_window;
    // The hook runs the command line while the window's store question is open and the window
    // holds the lock. It must fail with code 2 and delete nothing.
    rig.surface.before_answer = [&](std::string_view) {
        during_window = cli({"check", tree, "--delete", "--yes"});
    };
    window.Dir1.set_path(tree);
    rig.surface.answers = {Answer::Cancel};
    window.Command1_Click();
    rig.surface.before_answer = nullptr;
    EXPECT_EQ(during_window.code, 2);
    EXPECT_TRUE(contains(during_window.err, "Another Arborin")) << during_window.err;
    EXPECT_TRUE(fs::exists(native(at("x.txt"))));

    // The command line is checking: from the time it holds the lock, the window's check
    // gets its Error box.
    const auto refused = [&] {
        return std::any_of(rig.surface.boxes.begin(), rig.surface.boxes.end(), [](const auto& box) {
            return contains(box.message, "Another Arborin");
        });
    };
    // stop_requested is polled during the check and runs the window's check from inside it while
    // the command line holds the lock. It returns false, so the command line carries on; refused()
    // stops any further window checks once one has been refused.
    const CliRun run = cli({"check", tree}, {"", false, [&] {
                                                 if (!refused()) {
                                                     window_check();
                                                 }
                                                 return false;
                                             }});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(refused());
}

TEST_F(CliRig, CtrlCDuringAStoreLeavesTheArchiveAsItWas) {
    make_tree(native(tree), {"a.txt", "B/", "C/", "D/"});
    window_store();
    const std::string archive = window.state.archive_name;
    const std::string before = read_file(native(archive));
    make_tree(native(tree), {"E/f.txt"});

    const auto data_entries = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(native(rig.data))) {
            names.insert(utf8(entry.path().filename()));
        }
        return names;
    };
    const auto entries_before = data_entries();

    int asked = 0;
    // Stopping is requested from the fourth poll on, partway through storing the new tree.
    const CliRun run = cli({"store", tree}, {"", false, [&] { return ++asked > 3; }});
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(contains(run.err, "interrupted")) << run.err;
    // The interrupted store leaves the old archive unchanged.
    EXPECT_EQ(read_file(native(archive)), before);
    // No scratch file is left behind.
    EXPECT_EQ(data_entries(), entries_before);
}

TEST_F(CliRig, CtrlCDuringADeletionStopsBetweenTwoEntries) {
    make_tree(native(tree), {"a.txt"});
    window_store();
    make_tree(native(tree), {"x1.txt", "x2.txt", "x3.txt"});

    // Stopping is requested as soon as x1.txt is gone, so the run ends after the first deletion.
    const CliRun run = cli({"check", tree, "--delete", "--yes"},
                           {"", false, [&] { return !fs::exists(native(at("x1.txt"))); }});
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(contains(run.err, "interrupted")) << run.err;
    EXPECT_FALSE(fs::exists(native(at("x1.txt"))));
    EXPECT_TRUE(fs::exists(native(at("x2.txt"))));
    EXPECT_TRUE(fs::exists(native(at("x3.txt"))));
    // The report tells what was deleted before the stop.
    const auto lines = lines_of(run.out);
    // The report lists x1.txt as deleted and x2.txt not at all.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), at("x1.txt") + " Deleted"), 1) << run.out;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), at("x2.txt") + " Deleted"), 0) << run.out;
}

} // namespace
} // namespace arborin::testing
