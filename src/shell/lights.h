#pragma once

#include "core/feedback.h"
#include "view/light_grid.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace arborin::shell {

// The lights as the window stacks them, top to bottom, and as it names its pictures
// (Image1 red, Image2 yellow, Image3 green).
inline constexpr std::array<Light, 3> kLightOrder{Light::Red, Light::Yellow, Light::Green};

constexpr std::size_t lamp_of(Light light) {
    for (std::size_t i = 0; i < kLightOrder.size(); ++i) {
        if (kLightOrder[i] == light) {
            return i;
        }
    }
    return 0;
}

// What a light tells, for its tooltip and its description. The yellow light the window opens
// with tells only that no command has lit a light yet.
constexpr std::string_view light_meaning(Light light, bool lit_since_start) {
    switch (light) {
    case Light::Red:
        return "Red: the tree differs from its archive, or the directory has no archive yet";
    case Light::Yellow:
        return lit_since_start
                   ? "Yellow: work is under way, or the tree has changed and is due for another "
                     "check"
                   : "Yellow: no command has run yet; open a directory and store or check its "
                     "tree";
    case Light::Green:
        break;
    }
    return "Green: nothing is missing from the tree; redundant entries remain where their "
           "deletion was cancelled, as the report says (after opening a directory: its archive "
           "exists)";
}

inline view::PixelGrid traffic_light_grid(Light lit) {
    return view::traffic_light_grid(lamp_of(lit));
}

} // namespace arborin::shell
