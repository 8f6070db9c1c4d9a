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
    // The caption as the button is given it: an ampersand before the letter that Alt presses
    // it with, which the button shows underlined.
    std::string_view label;
    bool (Engine::*handler)();
};

// In the order the buttons are created.
extern const std::array<Command, 5> kCommands;

const Command& command(CommandId id);

// The caption a label shows: the label without its ampersand.
std::string caption_of_label(std::string_view label);
// The letter Alt presses a label's button with, in lower case; 0 when it has none.
char access_key(std::string_view label);

// What a command's button tells when the pointer rests on it: what a click would do now,
// from the engine's preview of it, with names shown by the platform's rule.
std::string tooltip(CommandId id, const CommandPreview& preview, view::NameSyntax syntax);

} // namespace arborin::shell
