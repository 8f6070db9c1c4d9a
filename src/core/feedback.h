#pragma once

#include <string>
#include <string_view>

namespace arborin {

enum class Light { Red, Yellow, Green };

// The answer codes of a prompt, as the platform's message boxes give them.
enum class Answer { Ok = 1, Cancel = 2 };

// Which question the engine asks, so that a front end without boxes can answer each by its
// own rule instead of by the question's words.
enum class Prompt {
    CreateArchive,
    ReplaceArchive,
    StoreIniFiles,
    RestoreIniFiles,
    DeleteDirectories,
    DeleteFiles,
};

// What a command found and did, as data, for front ends that hand results on to programs;
// the report says the same in words. Views last only for the call.
struct ResultEvent {
    enum class Kind {
        Missing,           // an entry of the archive that the tree lacks
        Redundant,         // an entry of the tree that the archive lacks
        Deleted,           // a redundant entry, or a file inside one, now gone
        NotDeleted,        // one that was passed over or could not be deleted, with the reason
        IniFilesNotCopied, // the ini phase could not copy every file
        Stored,            // a store wrote its archive (path)
        Checked,           // a check compared the tree with its archive (path) to the end
    };
    Kind kind;
    bool directory = false;
    std::string_view path;
    std::string_view reason;
};

// Everything the engine tells its user goes through this surface: the report pane, the
// status light, the progress bar, the immediate repaint and the two kinds of modal box.
// The window implements it with widgets; headless runs and tests keep it in memory.
class FeedbackSurface {
  public:
    virtual ~FeedbackSurface() = default;

    // Report pane. Lines end with CR LF; appending never re-sets the whole text.
    virtual void replace_report(std::string_view text) = 0;
    virtual void append_text(std::string_view text) = 0;
    virtual void append_line(std::string_view piece);
    // Appends a line of its own: after a line break first when the report ends within a line.
    void append_own_line(std::string_view piece);
    virtual std::string read_report() const = 0;

    // Status light: makes the light's picture the only visible one. No repaint of its own.
    virtual void show_light(Light light) = 0;
    // Makes every change visible at once while a command goes on working.
    virtual void repaint() = 0;

    // Progress bar; Min is always 0.
    virtual double progress_value() const = 0;
    virtual void set_progress_value(double value) = 0;
    virtual void set_progress_max(double max) = 0;

    // Modal boxes: "Query" with OK and Cancel, "Error" with OK, each with an optional detail
    // text shown below the message (what a deletion would delete, what made a step fail).
    virtual Answer query(std::string_view message, std::string_view detail = {}) = 0;
    virtual void error_box(std::string_view message, std::string_view detail) = 0;

    // A question of a known kind; a window asks it in its Query box.
    virtual Answer ask(Prompt /*prompt*/, std::string_view message, std::string_view detail = {}) {
        return query(message, detail);
    }
    // A result as data, besides the report's words; a window has no use for it.
    virtual void record(const ResultEvent& /*event*/) {}

    // The engine is about to change the disk (write an archive, copy ini files, delete): what
    // a window read of it before may be out of date from here on.
    virtual void disk_may_change() {}
};

inline constexpr std::string_view kNl = "\r\n";

} // namespace arborin
