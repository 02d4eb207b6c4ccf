// Work done when the library is loaded, on the loading thread, and when it is unloaded.
#pragma once

#include <cstdint>

#include "twin/snapshot_cache.h"
#include "platform/platform.h"
#include "fields/random.h"

namespace pf {

// Seeds the loading thread's generator with the low 32 bits of the current time in seconds.
inline void OnLibraryLoad() {
  SeedRandom(static_cast<uint32_t>(platform::CurrentTimeSeconds()));
}

// Gives back the per-thread storage of the generator, the kept folder listings of field 25 and
// their watches (on Linux the one inotify descriptor) when the library is unloaded, so that a host
// that loads and unloads it again and again does not run out of them or grow.
inline void OnLibraryUnload() {
  platform::ReleaseThreadWords();
  ForgetFolderSnapshots();
  platform::CloseWatches();
}

}  // namespace pf
