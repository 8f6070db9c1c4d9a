#pragma once

#include "core/engine.h"

#include <functional>
#include <string_view>

namespace arborin {

// Runs the engine's procedures as the user's commands, for whichever window forwards them:
// one command at a time (a click delivered from inside a box starts nothing), and a failure
// that escaped a command reaches the user in an Error box instead of ending the program.
class CommandRunner {
  public:
    // What a window does around every command: holding the user's input and drawing frames
    // while it runs, letting go when it ends. Either may be empty.
    struct Frame {
        std::function<void()> started;
        std::function<void()> ended;
    };

    CommandRunner(Engine& engine, Frame frame);

    bool running() const { return running_; }

    // False, and nothing done, while another command runs.
    bool run(const std::function<void(Engine&)>& command);
    // The same for an event handler of the engine, such as &Engine::Command1_Click.
    bool run(bool (Engine::*handler)());

  private:
    void run_guarded(const std::function<void(Engine&)>& command);
    void tell_failure(std::string_view cause);

    Engine& engine_;
    Frame frame_;
    bool running_ = false;
};

} // namespace arborin
