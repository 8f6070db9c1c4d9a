#pragma once

#include "core/feedback.h"
#include "view/light_grid.h"

#include <array>
#include <cstddef>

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

inline view::PixelGrid traffic_light_grid(Light lit) {
    return view::traffic_light_grid(lamp_of(lit));
}

} // namespace arborin::shell
