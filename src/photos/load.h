// Work done when the photo plug-in is unloaded: it gives back the twin room's kept folder
// listings and their watches (on Linux the one inotify descriptor), which the pair fields use, so
// that a host that loads and unloads it again and again does not run out of them or grow.
#pragma once

#include "platform/platform.h"
#include "twin/snapshot_cache.h"

namespace pf::photos {

inline void OnPhotoLibraryUnload() {
  ForgetFolderSnapshots();
  platform::CloseWatches();
}

}  // namespace pf::photos
