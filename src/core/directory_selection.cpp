#include "core/engine.h"
#include "snapshot/archive.h"

namespace arborin {

// Binds the directory the user opened to its archive and tells whether that archive exists.
void Engine::Dir1_Change() {
    auto& s = state;
    if (s.busy) {
        return;
    }
    File1.show(Dir1.shared_listing());
    s.archive_name = archive_path_for(Dir1.path(), s.home_dir, platform_.path_style());
    const auto archive = platform_.test_existence(s.archive_name, false);
    if (archive.error) {
        // Neither "Exists" nor "Not found" would be true.
        surface_.replace_report("archive " + s.archive_name +
                                " cannot be examined : " + archive.error.message());
        red();
    } else if (archive.exists) {
        surface_.replace_report("archive " + s.archive_name + " Exists !");
        green();
    } else {
        surface_.replace_report("archive " + s.archive_name + " Not found !");
        red();
    }
}

void Engine::open_directory(const std::string& path) {
    try {
        Dir1.set_path(path);
    } catch (const FileServiceError& failure) {
        tell_directory_cannot_be_opened(failure);
    }
}

void Engine::tell_directory_cannot_be_opened(const FileServiceError& failure) {
    surface_.error_box("The directory " + failure.path() + " cannot be opened .", failure.what());
}

} // namespace arborin
