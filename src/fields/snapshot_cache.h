// The folder snapshots that field 25 keeps between calls (folder_snapshot.h says what one holds and
// why its answers stay right), by the folder's text as the path spells it. As many folders are
// kept as fit kSnapshotBudget bytes, and at most kMaxKeptFolders, the least recently used given up
// first; a folder larger than the budget is still kept, alone. A cache never changes an answer: it
// only decides which folders are listed again.
#pragma once

#include <cstddef>

#include "fields/folder_snapshot.h"

namespace pf {

inline constexpr size_t kSnapshotBudget = size_t{32} << 20;
inline constexpr size_t kMaxKeptFolders = 256;

// The snapshot kept for the folder text, or none.
SnapshotRef KeptSnapshot(const char16_t* folder, size_t length);
// Keeps `snapshot` for the folder text, in place of the one kept for it, then gives up the least
// recently used others until the kept bytes fit the budget. Keeps nothing when the folder text
// cannot be copied.
void KeepSnapshot(const char16_t* folder, size_t length, const SnapshotRef& snapshot);
// Drops every snapshot (tests start from none; the library's unload frees them).
void ForgetFolderSnapshots();
// How many folders have a snapshot kept, and the bytes they hold (snapshots and folder texts).
size_t KeptSnapshotCount();
size_t KeptSnapshotBytes();
// The budget from now on (tests; kSnapshotBudget until changed).
void SetSnapshotBudget(size_t bytes);

}  // namespace pf
