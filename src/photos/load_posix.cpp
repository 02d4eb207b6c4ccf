// Unload work of the native photo library: a destructor function runs when it is unloaded (or
// the process ends). Nothing is prepared at load.
#include "photos/load.h"

namespace {
__attribute__((destructor)) void ReleaseOnUnload() { pf::photos::OnPhotoLibraryUnload(); }
}  // namespace
