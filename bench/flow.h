#pragma once

#include "core/feedback.h"

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace arborin::bench {

struct FlowBox {
    bool is_query = false;
    std::string message;
    std::string detail;
};

// Answers one prompt; gets every box shown so far, the prompt last.
using PromptAsker = std::function<Answer(std::span<const FlowBox> shown)>;

// One run of a window command on a tree, as a user would start it: the data directory is
// the working directory at start-up, the tree is opened in the directory list, then a
// button is clicked and every prompt gets the same answer, or the asker's when one is set.
struct FlowRequest {
    enum class Command { Store, Check };

    Command command = Command::Store;
    std::string tree;     // an absolute path of a real directory
    std::string data_dir; // an absolute path of a real directory
    Answer answer = Answer::Ok;
    PromptAsker ask = nullptr; // when set, answers every prompt instead of `answer`
    bool for_good = false;     // deletions skip the trash
};

// What the user saw: the report pane's final text, every box in the order shown and the
// final light. A check of a tree without an archive does nothing at all: ran is false.
struct FlowOutcome {
    bool ran = false;
    std::string report;
    std::vector<FlowBox> boxes;
    Light light = Light::Yellow;
};

// Runs the flow on the engine with a surface kept in memory. Throws FileServiceError when
// the tree cannot be opened.
FlowOutcome run_headless(const FlowRequest& request);

// Asks for each answer on two streams while the prompt waits: writes the boxes shown since
// the last prompt to `log` (the prompt last, as "Query: <text>"), flushes it, and only then
// reads one line from `in`. "ok" is OK; any other line, the end of the input or a log that
// cannot be written is Cancel, so that nothing is deleted on a doubt.
class StreamAsker {
  public:
    StreamAsker(std::FILE* in, std::FILE* log) : in_(in), log_(log) {}

    Answer operator()(std::span<const FlowBox> shown);
    // How many of the flow's boxes are on the log already.
    std::size_t boxes_written() const { return written_; }

  private:
    std::FILE* in_;
    std::FILE* log_;
    std::size_t written_ = 0;
};

// The report to `out`, byte for byte; the boxes from `first_box` on and the light to
// `log`, one line each, a box's detail lines indented by two blanks. Nothing when the flow
// did not run. Returns false when either stream could not be written.
bool write_outcome(const FlowOutcome& outcome, std::FILE* out, std::FILE* log,
                   std::size_t first_box = 0);

} // namespace arborin::bench
