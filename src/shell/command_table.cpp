/*
 * Ties each window command to its button name, caption, access-key label and Engine click handler,
 * and derives from a label its shown caption and Alt key. tooltip() turns the engine's
 * CommandPreview into a button's text: a runnable command says what it will store or check, a held
 * one says why a click does nothing. Every name goes through view::display_text under the given
 * syntax.
 */
#include "shell/command_table.h"

#include "core/engine.h"

#include <functional>

namespace arborin::shell {

// The control names do not follow creation order: ScanTree, named Command4, is created second,
// before Command2 and Command3.
const std::array<Command, 5> kCommands{{
    {CommandId::StoreTree, "Command1", "Store Tree", "&Store Tree", &Engine::Command1_Click},
    {CommandId::ScanTree, "Command4", "ScanTree", "S&canTree", &Engine::Command4_Click},
    {CommandId::StoreSystem, "Command2", "Store system", "Store s&ystem", &Engine::Command2_Click},
    {CommandId::ScanSystem, "Command3", "Scan system", "Sc&an system", &Engine::Command3_Click},
    {CommandId::Help, "Command5", "Help", "&Help", &Engine::Command5_Click},
}};

std::string caption_of_label(std::string_view label) {
    std::string caption(label);
    // Every ampersand is removed, so "&Store Tree" becomes "Store Tree".
    std::erase(caption, '&');
    return caption;
}

char access_key(std::string_view label) {
    const std::size_t at = label.find('&');
    // No ampersand, or one as the last character, gives no key.
    if (at == std::string_view::npos || at + 1 >= label.size()) {
        return 0;
    }
    const char key = label[at + 1];
    // Only ASCII capitals are lowered: "Sc&an system" gives 'a', "&Help" gives 'h'.
    return key >= 'A' && key <= 'Z' ? static_cast<char>(key - 'A' + 'a') : key;
}

const Command& command(CommandId id) {
    for (const Command& entry : kCommands) {
        if (entry.id == id) {
            return entry;
        }
    }
    // An id with no entry falls back to the last entry, Help, so a reference is always returned.
    return kCommands.back();
}

namespace {

using Held = CommandPreview::Held;

// Why a click does nothing, for a command that stores or checks the tree it names.
std::string held_back(const CommandPreview& p, std::string_view what,
                      const std::function<std::string(const std::string&)>& shown) {
    // The what text is used only when no directory is open. Other cases name the preview's
    // directory, highlight or archive through shown. None, and any unlisted value, give an empty
    // string.
    switch (p.held) {
    case Held::NoDirectoryOpened:
        return "Double-click a directory first: " + std::string(what);
    case Held::HighlightElsewhere:
        return "Does nothing: double-click " + shown(p.highlighted) + " to check it, or " +
               shown(p.directory) + " again";
    case Held::NoArchive:
        return "Does nothing yet: " + shown(p.directory) + " has no archive " + shown(p.archive);
    case Held::ArchiveUnknown:
        return "Does nothing: the archive " + shown(p.archive) + " cannot be examined (" + p.cause +
               ")";
    case Held::NoSystemDirectory:
        return "The system directory could not be found";
    case Held::None:
        break;
    }
    return {};
}

std::string system_tooltip(bool checking, const CommandPreview& p,
                           const std::function<std::string(const std::string&)>& shown) {
    // A missing system directory is reported before anything tries to name it.
    if (p.held == Held::NoSystemDirectory) {
        return held_back(p, {}, shown);
    }
    const std::string system = shown(p.directory);
    const std::string ini =
        checking ? "Brings the ini files of " + system + " back from " + shown(p.ini_store)
                 : "Keeps the ini files of " + system + " in " + shown(p.ini_store);
    if (p.held == Held::NoDirectoryOpened) {
        const std::string unbound =
            "no archive is bound to " + system + " until it is opened from another directory";
        // With no directory opened, Store system still keeps the ini files but stores no tree,
        // while Scan system does nothing.
        return checking ? "Does nothing: " + unbound : ini + ", but stores no tree: " + unbound;
    }
    // When the preview walks no tree, the held reason replaces the whole text, the ini step
    // included.
    if (!p.walks) {
        return held_back(p, {}, shown);
    }
    return checking ? ini + ", then checks " + system + " against its archive " + shown(p.archive)
                    : ini + ", then stores the tree of " + system + " in " + shown(p.archive);
}

} // namespace

std::string tooltip(CommandId id, const CommandPreview& p, view::NameSyntax syntax) {
    const std::function<std::string(const std::string&)> shown = [syntax](const std::string& s) {
        return view::display_text(s, syntax);
    };
    switch (id) {
    case CommandId::StoreTree:
        // runs chooses between the action and the reason it is held.
        return p.runs ? "Stores the tree of " + shown(p.directory) + " in " + shown(p.archive)
                      : held_back(p, "Store Tree stores the tree of the directory you open", shown);
    case CommandId::ScanTree:
        return p.runs ? "Checks " + shown(p.directory) + " against its archive " + shown(p.archive)
                      : held_back(p, "ScanTree checks the directory you open against its archive",
                                  shown);
    case CommandId::StoreSystem:
        return system_tooltip(false, p, shown);
    case CommandId::ScanSystem:
        return system_tooltip(true, p, shown);
    case CommandId::Help:
        return "Shows the user manual in the report pane (F1)";
    }
    // Reached only by an id outside the listed values.
    return {};
}

} // namespace arborin::shell
