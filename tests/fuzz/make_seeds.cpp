// Makes the fuzz targets' seeds from real snapshots: builds small trees, stores each with the
// Store Tree command, changes it, and checks it with the ScanTree command answering Cancel, so
// that the walker writes the junk file and nothing is deleted. Each archive and junk file is a
// seed of the reader target; each pair, with the tree's path written '@', one of the checks
// target.
//   fuzz_make_seeds OUTDIR      writes OUTDIR/reader/* and OUTDIR/checks/*

#include "support/engine_rig.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace arborin;
using namespace arborin::testing;

struct TreeCase {
    const char* name;
    std::vector<std::string> entries; // as make_tree takes them
    std::function<void(const fs::path& tree)> change;
};

std::string long_name() {
    return std::string(200, 'L') + ".txt";
}

// The trees: unchanged, with files and directories added and gone, with unusual names, deep
// and wide, so that the seeds reach both checks and the deletions they offer.
std::vector<TreeCase> tree_cases() {
    return {
        {"same", {"a.txt", "b.txt", "S/c.txt", "S/T/d.txt", "E/"}, [](const fs::path&) {}},
        {"files-changed",
         {"a.txt", "b.txt", "S/c.txt", "S/T/d.txt", "E/"},
         [](const fs::path& t) {
             fs::remove(t / "b.txt");
             make_tree(t, {"n.txt", "S/T/e.txt", "E/f.txt"});
         }},
        {"dirs-added",
         {"a.txt", "S/c.txt", "E/"},
         [](const fs::path& t) {
             make_tree(t, {"N/x.txt", "N/M/y.txt", "S/U/", "E/V/z.txt"});
         }},
        {"dirs-gone",
         {"a.txt", "S/c.txt", "S/T/d.txt", "S/T/W/g.txt", "E/"},
         [](const fs::path& t) { fs::remove_all(t / "S/T"); }},
        {"dirs-added-and-gone",
         {"a.txt", "S/c.txt", "E/"},
         [](const fs::path& t) {
             fs::remove_all(t / "E");
             make_tree(t, {"F/h.txt"});
         }},
        {"odd-names",
         {"with space.txt", "ünïcödé.txt", "semi;colon", "dots..name", "#hash", "UPPER.TXT",
          "upper.txt", "no-extension", "Sp ace dir/in side.txt", "Ä/ß.txt"},
         [](const fs::path& t) {
             make_tree(t, {long_name(), "Sp ace dir/new one.txt"});
             fs::remove(t / "UPPER.TXT");
         }},
        {"deep",
         {"a/f1", "a/b/f2", "a/b/c/f3", "a/b/c/d/f4", "a/b/c/d/e/f5", "a/b/c/d/e/g/f6",
          "a/b/c/d/e/g/h/i/j/k/f7"},
         [](const fs::path& t) {
             fs::remove(t / "a/b/c/d/e/g/h/i/j/k/f7");
             make_tree(t, {"a/b/c/d/e/g/h/i/j/k/f8"});
         }},
        {"wide",
         {"d01/f1", "d01/f2", "d02/f1", "d03/f1", "d03/f2", "d03/f3", "d04/", "d05/f1", "d06/f1",
          "d07/f1", "d08/f1", "d08/f2", "d09/", "d10/f1", "d11/f1", "d12/f1"},
         [](const fs::path& t) {
             make_tree(t, {"d06/new", "d11/new"});
             fs::remove(t / "d03/f2");
         }},
    };
}

std::string with_root_mark(std::string text, const std::string& root) {
    for (std::size_t at = text.find(root); at != std::string::npos; at = text.find(root, at + 1)) {
        text.replace(at, root.size(), "@");
    }
    return text;
}

void make_seeds(const TreeCase& tree_case, const fs::path& out) {
    EngineRig rig;
    Engine& engine = rig.start();
    const std::string tree = rig.scratch / "tree";
    for (const auto& entry : tree_case.entries) {
        make_tree(tree, {entry});
    }
    engine.Dir1.set_path(tree);
    rig.surface.answers = {Answer::Ok};
    engine.Command1_Click();
    if (!engine.state.store_ok) {
        throw std::runtime_error("the tree could not be stored");
    }
    const std::string archive = read_file(engine.state.archive_name);

    tree_case.change(tree);
    rig.surface.default_answer = Answer::Cancel;
    engine.Command4_Click();
    const std::string junk = read_file(engine.state.junk_file);
    if (archive.empty() || junk.empty()) {
        throw std::runtime_error("the check wrote no junk file");
    }

    const std::string name = tree_case.name;
    write_file(out / "reader" / (name + "-archive"), archive);
    write_file(out / "reader" / (name + "-junk"), junk);
    write_file(out / "checks" / name,
               with_root_mark(archive, tree) + "#junk#" + with_root_mark(junk, tree));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: fuzz_make_seeds OUTDIR\n", stderr);
        return 2;
    }
    for (const auto& tree_case : tree_cases()) {
        try {
            make_seeds(tree_case, argv[1]);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "fuzz_make_seeds: %s: %s\n", tree_case.name, failure.what());
            return 1;
        }
    }
    return 0;
}
