// Fuzz target for the two checks. The input holds an archive and a junk file, split at the
// first "#junk#" (without it, the junk file is a copy of the archive); every '@' stands for
// the checked directory, so that inputs keep their meaning from one scratch directory to the
// next. The checks then run as the checking flow runs them after its walk, every prompt
// answered OK: once with what the directory stage read of both files, once with the file
// stage reading them again; both must show the user exactly the same.
//
// Deletions are recorded, never done: the checked directory lies in a scratch directory and
// does not exist, so the deleter can only write its lines and fail. After every run the
// scratch directory must hold exactly what it held before, both files unchanged.

#include "fuzz_support.h"
#include "snapshot/snapshot_reader.h"
#include "support/engine_rig.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace arborin::fuzzing {
namespace {

constexpr std::string_view kJunkMark = "#junk#";
constexpr char kRootMark = '@';

std::string with_root(std::string_view text, const std::string& root) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == kRootMark) {
            out.append(root);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The archive and the junk file the input stands for.
std::pair<std::string, std::string> snapshots_of(std::string_view input, const std::string& root) {
    const std::size_t mark = input.find(kJunkMark);
    if (mark == std::string_view::npos) {
        std::string archive = with_root(input, root);
        return {archive, archive};
    }
    return {with_root(input.substr(0, mark), root),
            with_root(input.substr(mark + kJunkMark.size()), root)};
}

// Every entry under a directory, with its type.
using Inventory = std::vector<std::pair<std::string, testing::fs::file_type>>;

Inventory inventory(const testing::fs::path& dir) {
    Inventory entries;
    for (const auto& entry : testing::fs::recursive_directory_iterator(dir)) {
        entries.emplace_back(entry.path().string(), entry.symlink_status().type());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The scratch directory, made once for the process: the data directory the engine starts in,
// the two snapshot files, and the place of the checked directory, which is never made.
class Scratch {
  public:
    Scratch() : platform_(locations()) {
        testing::fs::create_directories(home_);
        write({}, {});
        // The engine's start-up makes its ini store; that belongs to what the directory holds.
        MemorySurface surface;
        Engine(platform_, surface).Load({});
        held_ = inventory(dir_.path());
    }

    const NativePlatform& platform() const { return platform_; }
    const std::string& archive() const { return archive_; }
    const std::string& junk() const { return junk_; }
    const std::string& checked_root() const { return checked_root_; }

    void write(std::string archive_text, std::string junk_text) {
        archive_text_ = std::move(archive_text);
        junk_text_ = std::move(junk_text);
        testing::write_file(archive_, archive_text_);
        testing::write_file(junk_, junk_text_);
    }

    // The directory holds the same entries as after its making, the files what was written.
    bool unchanged() const {
        return inventory(dir_.path()) == held_ && testing::read_file(archive_) == archive_text_ &&
               testing::read_file(junk_) == junk_text_;
    }

  private:
    PlatformLocations locations() const {
        PlatformLocations places;
        places.working_directory = home_;
        places.windows_directory = dir_ / "sys";
        places.fixed_data_directory = dir_ / "fixed";
        return places;
    }

    testing::TempDir dir_;
    std::string home_ = dir_ / "home";
    std::string archive_ = dir_ / "archive.3";
    std::string junk_ = dir_ / "junk.tmp";
    std::string checked_root_ = dir_ / "absent";
    NativePlatform platform_;
    Inventory held_;
    std::string archive_text_;
    std::string junk_text_;
};

// With ARBORIN_FUZZ_REPORT set, what the user would have seen goes to stderr: a help in
// reading what an input does.
void show(const MemorySurface& surface) {
    if (std::getenv("ARBORIN_FUZZ_REPORT") == nullptr) {
        return;
    }
    for (const auto& box : surface.boxes) {
        std::fprintf(stderr, "[%s] %s\n", box.is_query ? "query" : "error", box.message.c_str());
    }
    std::fprintf(stderr, "%s\n[light %d]\n", surface.report.c_str(),
                 static_cast<int>(surface.light));
}

// Everything a check showed, in order.
struct Shown {
    std::string report;
    std::vector<Light> lights;
    std::vector<double> progress;
    std::vector<std::string> boxes;
    int repaints = 0;
    friend bool operator==(const Shown&, const Shown&) = default;
};

Shown shown(const MemorySurface& surface) {
    Shown seen{surface.report, surface.lights, surface.progress, {}, surface.repaints};
    for (const auto& box : surface.boxes) {
        seen.boxes.push_back((box.is_query ? "query " : "error ") + box.message + "\n" +
                             box.detail);
    }
    return seen;
}

Shown run_checks(const Scratch& scratch, bool file_stage_reads_again) {
    MemorySurface surface;
    surface.default_answer = Answer::Ok;
    surface.record_progress = true;
    Engine engine(scratch.platform(), surface);
    engine.Load({});

    // What the checking flow has set when its walk has written the junk file.
    auto& s = engine.state;
    s.archive_name = scratch.archive();
    s.junk_file = scratch.junk();
    s.target_file = scratch.junk();
    s.scan_root = scratch.checked_root();
    // The temporary directory, whose files are never compared, inside the checked tree.
    s.temp_dir = scratch.checked_root() + "/temp/";
    s.busy = true;

    if (const auto found = engine.compare_dir(); found && s.errors == 0) {
        engine.compare_files({}, file_stage_reads_again ? nullptr : &*found);
    }
    s.busy = false;
    show(surface);
    return shown(surface);
}

} // namespace
} // namespace arborin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arborin::fuzzing;
    static Scratch scratch;
    auto [archive, junk] = snapshots_of(as_text(data, size), scratch.checked_root());
    scratch.write(std::move(archive), std::move(junk));
    const Shown once = run_checks(scratch, false);
    require(scratch.unchanged(), "a check changed the scratch directory");
    const Shown again = run_checks(scratch, true);
    require(scratch.unchanged(), "a check changed the scratch directory");
    require(once == again, "the file stage showed something else when it read the files again");
    return 0;
}
