// The folder snapshots that field 25 keeps between calls (folder_snapshot.h says what one holds and
// why its answers stay right). Kept by the folder's text as the path spells it.
#pragma once

#include <cstddef>

#include "fields/folder_snapshot.h"

namespace pf {

inline constexpr size_t kSnapshotSlots = 4;

// The snapshot kept for the folder text, or none.
SnapshotRef KeptSnapshot(const char16_t* folder, size_t length);
// Keeps `snapshot` for the folder text, in place of the one kept for it or of the least recently
// used one. Keeps nothing when the folder text cannot be copied.
void KeepSnapshot(const char16_t* folder, size_t length, const SnapshotRef& snapshot);
// Drops every snapshot (tests start from none; the library's unload frees them).
void ForgetFolderSnapshots();
// How many folders have a snapshot kept.
size_t KeptSnapshotCount();

}  // namespace pf
