// Load-time work of the native library: a constructor function runs on the thread that loads it,
// and a destructor function when it is unloaded (or the process ends).
#include "plugin/load.h"

namespace {
__attribute__((constructor)) void SeedOnLoad() { pf::OnLibraryLoad(); }
__attribute__((destructor)) void ReleaseOnUnload() { pf::OnLibraryUnload(); }
}  // namespace
