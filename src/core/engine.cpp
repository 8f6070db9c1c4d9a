#include "core/engine.h"

namespace arborin {

Engine::Engine(const Platform& platform, FeedbackSurface& surface)
    : Dir1(platform), File1(platform), platform_(platform), names_(name_match(platform)),
      surface_(surface) {
    // Both lists stand on the working directory from the start, or where the launcher asked;
    // that first path raises no Change.
    const std::string start = platform_.list_start_directory();
    Dir1.start_at(start);
    File1.start_at(start);
    Dir1.on_change = [this] { Dir1_Change(); };
}

void Engine::light(Light which) {
    surface_.show_light(which);
    surface_.repaint();
}

void Engine::red() {
    light(Light::Red);
}
void Engine::yellow() {
    light(Light::Yellow);
}
void Engine::green() {
    light(Light::Green);
}

bool Engine::Command5_Click() {
    surface_.replace_report(state.help_text);
    return true;
}

} // namespace arborin
