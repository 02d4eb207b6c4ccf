// Unload work of the photo DLL: the platform calls DllMain on the thread that loads it, and again
// when it is unloaded.
#include "photos/load.h"

namespace {
constexpr unsigned long kProcessDetach = 0;
}  // namespace

// On detach, whether the process is ending (`reserved` non-null): then the system takes
// everything back at once and nothing needs releasing. Every reason reports success, so the
// library never refuses to load on its own account.
extern "C" int __stdcall DllMain(void* /*module*/, unsigned long reason, void* reserved) {
  if (reason == kProcessDetach && reserved == nullptr) pf::photos::OnPhotoLibraryUnload();
  return 1;
}
