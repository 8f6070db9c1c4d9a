#include "core/engine.h"
#include "platform/letter_case.h"
#include "platform/paths.h"

namespace arborin {

void Engine::Load(std::string_view help_text) {
    auto& s = state;
    s.help_text = help_text;
    surface_.replace_report(s.help_text);

    s.win_buf = platform_.windows_directory().value_or(std::string());
    s.win_dir = s.win_buf;
    // An unknown system directory leaves both empty; the system commands then refuse to run.
    s.temp_dir =
        s.win_dir.empty() ? std::string() : lower_case(join_path(s.win_dir, "temp", sep()) + sep());
    s.nl = std::string(kNl);

    const std::string working_dir = platform_.current_directory();
    s.home_dir = working_dir;
    // A legacy marker file in the working directory moves the data to the fixed directory.
    if (platform_.file_exists(join_path(working_dir, "vb32.exe", sep()), false)) {
        s.home_dir = platform_.fixed_data_directory();
    }
    s.ini_store = join_path(s.home_dir, "windows", sep());
    s.junk_file = join_path(s.home_dir, "junk.tmp", sep());

    s.archive_name.clear();
    s.depth = 0;
    s.child_idx[0] = 0;
    s.busy = false;
    s.file_mode = false;

    // When the store cannot be created the program still starts; the system commands
    // report the missing store when they need it.
    if (!platform_.file_exists(s.ini_store, true) && !platform_.create_directory(s.ini_store)) {
        // The lists were read before the store existed, and it may stand in the directory
        // they show: read them again so that the window shows the disk as start-up left it.
        Dir1.start_at(Dir1.path());
        File1.start_at(File1.path());
    }
}

} // namespace arborin
