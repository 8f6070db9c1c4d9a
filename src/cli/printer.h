#pragma once

#include "core/feedback.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace arborin::cli {

// How a command ended, counted from the engine's result events.
struct Tally {
    std::size_t missing = 0;
    std::size_t redundant = 0;
    std::size_t deleted = 0;
    std::size_t not_deleted = 0;
    bool completed = false;  // the archive was stored, or the check compared to the end
    bool ini_failed = false; // some ini files could not be copied
    bool failed = false;     // stopped by an error before it completed
    bool interrupted = false;
    std::string archive;
    std::string failure; // the first error's text
    std::size_t error_boxes = 0;
};

// The one rule for the exit status: 0 the tree matches its archive (or was stored), 1 the
// check found differences (also when it deleted them), 2 an error or an interruption.
int exit_code(const Tally& tally);
// The summary's word for the same.
std::string_view outcome_word(const Tally& tally);

// Writes a command's results to standard output: as text, the report the window shows, line
// for line with the system's line ends; as JSON Lines, one object per difference and per
// deletion as they come and a closing summary.
class Printer {
  public:
    enum class Format { Text, Json };

    Printer(Format format, std::FILE* out) : format_(format), out_(out) {}

    Format format() const { return format_; }
    // Report text as the engine writes it, CR LF line ends and all.
    void report(std::string_view text);
    void event(const ResultEvent& event);
    void summary(std::string_view command, const Tally& tally);

    // False once a write failed.
    bool ok() const { return ok_; }

  private:
    void write(std::string_view bytes);

    Format format_;
    std::FILE* out_;
    bool ok_ = true;
};

} // namespace arborin::cli
