#include "core/engine.h"
#include "core/system_rights.h"
#include "platform/paths.h"
#include "snapshot/archive.h"

#include <vector>

namespace arborin {

namespace {

constexpr std::string_view kIniFilesNotCopied = "Some ini files could not be copied .";
constexpr std::string_view kNoSystemDirectory =
    "The system directory cannot be found , so the system commands cannot run .";

// The report line for a file that was not copied. Neither a link nor any other entry that is
// not a regular file is ever read or replaced: the line names it and says which.
std::string copy_problem(const std::string& from, const std::string& to, const CopyResult& result) {
    using Refusal = CopyResult::Refusal;
    switch (result.refusal) {
    case Refusal::SourceIsLink:
        return from + " is a symbolic link : not copied";
    case Refusal::SourceIsNotAFile:
        return from + " is not a regular file : not copied";
    case Refusal::DestinationIsLink:
        return to + " is a symbolic link : not replaced";
    case Refusal::DestinationIsNotAFile:
        return to + " is not a regular file : not replaced";
    case Refusal::None:
        break;
    }
    return from + " could not be copied to " + to + ": " + result.error.message();
}

} // namespace

void Engine::move_lists(const std::string& directory) {
    Dir1.set_path(directory);
    File1.show(Dir1.shared_listing());
    surface_.repaint();
}

// Copies every file the file list shows into a directory, replacing files of the same
// name. A file that cannot be copied does not stop the others; the reasons join the phase's
// problems (with how to get the rights, when the system refused for want of them), and a copy
// in place that the system could not confirm durable its notes.
void Engine::copy_listed_files(const std::string& destination, IniPhase& phase) {
    bool refused = false;
    for (std::size_t i = 0; i < File1.list_count(); ++i) {
        state.target_file = join_path(File1.path(), File1.list(i), sep());
        state.line_buf = join_path(destination, File1.list(i), sep());
        if (platform_.same_file(state.target_file, state.line_buf)) {
            continue;
        }
        const CopyResult result = platform_.copy_file(state.target_file, state.line_buf);
        if (!result.copied()) {
            refused = refused || lacks_rights(result.error);
            phase.problems.push_back(copy_problem(state.target_file, state.line_buf, result));
        } else if (result.unconfirmed) {
            phase.notes.push_back(replaced_unconfirmed(state.line_buf, result.unconfirmed));
        }
    }
    if (refused) {
        phase.problems.push_back(system_rights_step(platform_.path_style()));
    }
}

// What the ini phase has to tell goes below the report that the last move of the lists
// wrote. A file that could not be copied is also shown in an Error box, since the flow that
// follows rewrites the report pane.
void Engine::report_ini_phase(const IniPhase& phase) {
    const auto& problems = phase.problems;
    if (phase.notes.empty() && problems.empty()) {
        return;
    }
    surface_.append_text(state.nl);
    for (const auto& line : phase.lines()) {
        surface_.append_line(line);
    }
    if (!problems.empty()) {
        std::string detail;
        for (const auto& line : problems) {
            detail.append(line).append("\n");
        }
        detail.pop_back();
        surface_.record({ResultEvent::Kind::IniFilesNotCopied, false, state.ini_store, detail});
        surface_.error_box(kIniFilesNotCopied, detail);
    }
}

// The store or check after the ini phase rewrites the report when it gets that far: what the
// phase told is then added again at the report's end, so that a file not copied is not left
// to its box alone.
void Engine::keep_ini_phase_in_report(const IniPhase& phase) {
    std::vector<std::string> lines = phase.lines();
    if (lines.empty() || surface_.read_report().find(lines.front()) != std::string::npos) {
        return;
    }
    if (!phase.problems.empty()) {
        lines.insert(lines.begin(), std::string(kIniFilesNotCopied));
    }
    surface_.append_own_line(lines.front());
    for (auto line = lines.begin() + 1; line != lines.end(); ++line) {
        surface_.append_line(*line);
    }
}

bool Engine::system_directory_known() {
    if (state.win_dir.empty()) {
        tell_error(std::string(kNoSystemDirectory), {});
        return false;
    }
    return true;
}

// Copies the system directory's ini files into the ini store, creating the store again
// when it has gone.
Engine::IniPhase Engine::store_ini_files() {
    auto& s = state;
    IniPhase phase;
    File1.set_pattern("*.ini");
    move_lists(s.win_dir);
    if (!platform_.file_exists(s.ini_store, true)) {
        if (const auto ec = platform_.create_directory(s.ini_store)) {
            phase.problems.push_back("The ini store " + s.ini_store +
                                     " could not be created: " + ec.message());
            return phase;
        }
        phase.notes.push_back("The ini store " + s.ini_store +
                              " was missing and has been created again");
    }
    surface_.disk_may_change();
    copy_listed_files(s.ini_store, phase);
    return phase;
}

// Copies the ini store's files back into the system directory.
Engine::IniPhase Engine::restore_ini_files() {
    auto& s = state;
    IniPhase phase;
    if (!platform_.file_exists(s.ini_store, true)) {
        phase.problems.push_back("The ini store " + s.ini_store +
                                 " is missing : no ini file was restored");
        return phase;
    }
    File1.set_pattern("*.ini");
    move_lists(s.ini_store);
    surface_.disk_may_change();
    copy_listed_files(s.win_dir, phase);
    return phase;
}

// Ends an ini phase on the system directory with every file listed, and tells its outcome.
void Engine::finish_ini_phase(const IniPhase& phase) {
    File1.set_pattern("*.*");
    move_lists(state.win_dir);
    report_ini_phase(phase);
}

// Runs the part of a system command that moves the lists; a directory that cannot be
// opened ends the command with an Error box. False when the command must end.
bool Engine::moving_lists(const std::function<bool()>& steps) {
    try {
        return steps();
    } catch (const FileServiceError& failure) {
        File1.set_pattern("*.*");
        tell_directory_cannot_be_opened(failure);
        return false;
    }
}

bool Engine::Command2_Click() {
    if (!system_directory_known()) {
        return false;
    }
    const auto lock = lock_data_directory();
    if (!lock) {
        return false;
    }
    // The ini store lies in the data directory, whose lock is ours now.
    platform_.remove_stale_replacements(state.ini_store);
    IniPhase phase;
    const bool go_on = moving_lists([this, &phase] {
        const bool store =
            surface_.ask(Prompt::StoreIniFiles, "O.K to STORE ini files") == Answer::Ok;
        phase = store ? store_ini_files() : IniPhase{};
        finish_ini_phase(phase);
        return true;
    });
    if (go_on) {
        storing_flow();
        keep_ini_phase_in_report(phase);
    }
    return true;
}

bool Engine::Command3_Click() {
    if (!system_directory_known()) {
        return false;
    }
    const auto lock = lock_data_directory();
    if (!lock) {
        return false;
    }
    // The ini store lies in the data directory, whose lock is ours now.
    platform_.remove_stale_replacements(state.ini_store);
    IniPhase phase;
    const bool go_on = moving_lists([this, &phase] {
        File1.set_pattern("*.*");
        move_lists(state.win_dir);
        if (!selection_checkable()) {
            return false;
        }
        const bool restore =
            surface_.ask(Prompt::RestoreIniFiles, "O.K to RESTORE ini files") == Answer::Ok;
        phase = restore ? restore_ini_files() : IniPhase{};
        finish_ini_phase(phase);
        return true;
    });
    if (go_on) {
        yellow();
        checking_flow_from_walk();
        keep_ini_phase_in_report(phase);
    }
    return go_on;
}

} // namespace arborin
