#include "core/engine.h"
#include "snapshot/archive.h"

namespace arborin {

void Engine::Command1_Click() {
    storing_flow();
}

void Engine::storing_flow() {
    auto& s = state;
    if (s.archive_name.empty()) {
        return;
    }
    const bool replacing = archive_exists(platform_, s.archive_name);
    if (surface_.query(replacing ? "O.K to REPLACE archive" : "O.K to CREATE archive") !=
        Answer::Ok) {
        return;
    }
    s.target_file = s.archive_name;
    yellow();
    store_tree();
    if (!s.store_ok) {
        return;
    }
    green();
    surface_.replace_report("Tree stored in file " + s.archive_name);
}

bool Engine::selection_checkable() const {
    return archive_exists(platform_, state.archive_name) &&
           Dir1.list(Dir1.list_index()) == Dir1.path();
}

void Engine::Command4_Click() {
    if (selection_checkable()) {
        checking_flow_from_walk();
    }
}

void Engine::checking_flow_from_walk() {
    auto& s = state;
    s.target_file = s.junk_file;
    s.scan_root = Dir1.path();
    store_tree();
    if (!s.store_ok) {
        return;
    }
    s.busy = true;
    s.check_failed = false;
    compare_dir();
    if (s.check_failed || s.errors > 0) {
        s.busy = false;
        return;
    }
    compare_files();
    if (!s.check_failed) {
        surface_.append_text("(archive name is " + s.archive_name + " )");
    }
    s.busy = false;
}

} // namespace arborin
