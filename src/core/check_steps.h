#pragma once

#include "compare/redundant_deleter.h"
#include "core/engine.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace arborin {

class SnapshotError;

// The steps the directory check and the file check share.

// Shows the checked directory in both lists again; its entries are read when first asked for.
void return_lists_to_root(Engine& engine);

// Ends a check on a snapshot file it cannot use, before anything is offered for deletion:
// the Error box tells which file and what is wrong and the light turns red; the caller then
// returns false so that the checking flow stops. The caller has put the lists and the
// progress bar back first, while busy still keeps the directory list's Change quiet.
void stop_on_bad_snapshot(Engine& engine, const SnapshotError& failure);

// Lights red and asks before redundant entries are deleted. An archive whose first path
// line is not the checked directory was stored for another directory that shares its name:
// its report stands, but deleting the checked tree on its word would destroy data, so
// nothing is offered and a report line says why.
// The prompt's detail lists what would go and says where it goes (trash is nothing when the
// entries are to be deleted for good).
bool deletion_confirmed(Engine& engine, Prompt prompt, std::string_view question,
                        std::string_view archive_root, const TrashCan* trash);

// The trash that takes the checked tree's deleted entries; nothing when they are to be deleted
// for good.
std::unique_ptr<TrashCan> trash_for_deletion(const Engine& engine);

// The report's last line after deleting: how many entries went to which trash and how to get
// them back. What no trash could take the prompt has told already.
void tell_where_deleted(Engine& engine, const RedundantDeleter& deleter, const TrashCan* trash);

// How a deletion tells the user what it does: report lines, and the lists standing on the
// directory it empties.
RedundantDeleter::Hooks deletion_hooks(Engine& engine);

} // namespace arborin
