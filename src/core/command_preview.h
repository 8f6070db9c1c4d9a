#pragma once

#include <string>

namespace arborin {

// The window's five commands, by the buttons' names.
enum class CommandId {
    StoreTree,   // Command1
    ScanTree,    // Command4
    StoreSystem, // Command2
    ScanSystem,  // Command3
    Help,        // Command5
};

// What a click on a command would do now, worked out by the same predicates its handler
// asks, without touching anything. The data directory's lock is not asked for: another
// process may still hold it when the click comes.
struct CommandPreview {
    // Why a click would do nothing, or leave out the tree.
    enum class Held {
        None,
        NoDirectoryOpened,  // no directory has been double-clicked: no archive is bound
        HighlightElsewhere, // the highlighted entry is not the open directory
        NoArchive,          // the directory has no archive yet
        ArchiveUnknown,     // the archive's existence cannot be tested
        NoSystemDirectory,  // the system directory is unknown
    };

    bool runs = false;       // the click does something at all
    bool walks = false;      // it stores or checks a tree (after its question)
    Held held = Held::None;  // why it does not run or does not walk
    std::string directory;   // the tree stored or checked
    std::string archive;     // that tree's archive
    std::string highlighted; // with HighlightElsewhere: the entry highlighted
    std::string ini_store;   // a system command: where the ini files are kept
    std::string cause;       // with ArchiveUnknown: what the system said
};

} // namespace arborin
