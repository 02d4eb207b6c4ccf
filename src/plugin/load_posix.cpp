// Load-time work of the native library: a constructor function runs on the thread that loads it.
#include "plugin/load.h"

namespace {
__attribute__((constructor)) void SeedOnLoad() { pf::OnLibraryLoad(); }
}  // namespace
