// Load-time work of the DLL: the platform calls DllMain on the thread that loads it, and again
// when the DLL is unloaded.
#include "plugin/load.h"

namespace {
constexpr unsigned long kProcessDetach = 0;
constexpr unsigned long kProcessAttach = 1;
}  // namespace

// The entry callback reads the reason and, on detach, whether the process is ending (`reserved`
// non-null): then the system takes everything back at once and nothing needs releasing. Every
// reason reports success, so the library never refuses to load on its own account.
extern "C" int __stdcall DllMain(void* /*module*/, unsigned long reason, void* reserved) {
  if (reason == kProcessAttach) pf::OnLibraryLoad();
  if (reason == kProcessDetach && reserved == nullptr) pf::OnLibraryUnload();
  return 1;
}
