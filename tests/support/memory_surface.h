#pragma once

#include "core/feedback.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace arborin {

// A feedback surface kept in memory: it records every box and light and answers prompts
// from a script. Headless runs (the benchmark driver) and the engine tests use it.
class MemorySurface final : public FeedbackSurface {
  public:
    struct Box {
        bool is_query = false;
        std::string message;
        std::string detail;
    };

    void replace_report(std::string_view text) override { report.assign(text); }
    void append_text(std::string_view text) override { report.append(text); }
    std::string read_report() const override { return report; }

    void show_light(Light new_light) override;
    void repaint() override { ++repaints; }

    double progress_value() const override { return value; }
    void set_progress_value(double new_value) override;
    void set_progress_max(double new_max) override;

    Answer query(std::string_view message, std::string_view detail = {}) override;
    void error_box(std::string_view message, std::string_view detail) override;
    Answer ask(Prompt prompt, std::string_view message, std::string_view detail = {}) override;
    void record(const ResultEvent& event) override;

    // A result event with its texts kept.
    struct Event {
        ResultEvent::Kind kind;
        bool directory = false;
        std::string path;
        std::string reason;
        bool operator==(const Event&) const = default;
    };

    std::string report;
    Light light = Light::Yellow;
    std::vector<Light> lights; // every light shown, in order
    int repaints = 0;
    double value = 0;
    double max = 100;
    bool record_progress = false;
    std::vector<double> progress; // every Value written, when record_progress is set
    std::vector<Box> boxes;
    std::vector<Prompt> prompts; // the kind of every question asked, in order
    std::vector<Event> events;
    std::deque<Answer> answers;                          // answers to the coming prompts, in order
    Answer default_answer = Answer::Ok;                  // once the script has run out
    std::function<void(std::string_view)> before_answer; // runs while a prompt is open
};

} // namespace arborin
