/*
 * Each call stores its value in a public field and appends to a vector that tests inspect
 * afterwards, and query pops the next scripted answer.
 */
#include "support/memory_surface.h"

namespace arborin {

void MemorySurface::show_light(Light new_light) {
    light = new_light;
    lights.push_back(new_light);
}

void MemorySurface::set_progress_value(double new_value) {
    value = new_value;
    if (record_progress) {
        progress.push_back(new_value);
    }
}

void MemorySurface::set_progress_max(double new_max) {
    max = new_max;
}

// The box is logged before before_answer runs, so the hook already sees it. With the script empty,
// default_answer is returned, as many times as asked.
Answer MemorySurface::query(std::string_view message, std::string_view detail) {
    boxes.push_back({true, std::string(message), std::string(detail)});
    if (before_answer) {
        before_answer(message);
    }
    if (answers.empty()) {
        return default_answer;
    }
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

// Keeps the prompt kind, then goes through query so the box is logged and the same script answers
// it.
Answer MemorySurface::ask(Prompt prompt, std::string_view message, std::string_view detail) {
    prompts.push_back(prompt);
    return query(message, detail);
}

void MemorySurface::record(const ResultEvent& event) {
    events.push_back(
        {event.kind, event.directory, std::string(event.path), std::string(event.reason)});
}

void MemorySurface::error_box(std::string_view message, std::string_view detail) {
    boxes.push_back({false, std::string(message), std::string(detail)});
}

} // namespace arborin
