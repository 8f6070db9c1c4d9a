#include "core/command_runner.h"

#include "core/flag_scope.h"

#include <exception>
#include <utility>

namespace arborin {

CommandRunner::CommandRunner(Engine& engine, Frame frame)
    : engine_(engine), frame_(std::move(frame)) {}

bool CommandRunner::run(bool (Engine::*handler)()) {
    return run([handler](Engine& engine) { (engine.*handler)(); });
}

bool CommandRunner::run(const std::function<void(Engine&)>& command) {
    if (running_) {
        return false;
    }
    // Whatever the window's frame does, the next command can run afterwards.
    const FlagScope running(running_);
    if (frame_.started) {
        frame_.started();
    }
    run_guarded(command);
    if (frame_.ended) {
        frame_.ended();
    }
    return true;
}

void CommandRunner::run_guarded(const std::function<void(Engine&)>& command) {
    try {
        command(engine_);
    } catch (const std::exception& failure) {
        tell_failure(failure.what());
    } catch (...) {
        tell_failure("unknown failure");
    }
}

void CommandRunner::tell_failure(std::string_view cause) {
    // The engine's flags are scoped, so they are already back; only the user is left to tell.
    engine_.surface().error_box("The command could not be finished .", cause);
}

} // namespace arborin
