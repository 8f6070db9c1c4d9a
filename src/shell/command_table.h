#pragma once

#include "core/command_preview.h"
#include "view/display_text.h"

#include <array>
#include <string>
#include <string_view>

namespace arborin {
class Engine;
}

namespace arborin::shell {

// One command of the window: the button's name and caption and the engine's handler for its
// Click. Both windows make their buttons from this table.
struct Command {
    CommandId id;
    std::string_view control; // the button's name in the design
    std::string_view caption;
    bool (Engine::*handler)();
};

// In the order the buttons are created.
extern const std::array<Command, 5> kCommands;

const Command& command(CommandId id);

// What a command's button tells when the pointer rests on it: what a click would do now,
// from the engine's preview of it, with names shown by the platform's rule.
std::string tooltip(CommandId id, const CommandPreview& preview, view::NameSyntax syntax);

} // namespace arborin::shell
