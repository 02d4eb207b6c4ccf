// Load-time work of the DLL: the platform calls DllMain on the thread that loads it.
#include "plugin/load.h"

namespace {
constexpr unsigned long kProcessAttach = 1;
}  // namespace

// The entry callback reads only the reason; every reason reports success, so the library never
// refuses to load on its own account.
extern "C" int __stdcall DllMain(void* /*module*/, unsigned long reason, void* /*reserved*/) {
  if (reason == kProcessAttach) pf::OnLibraryLoad();
  return 1;
}
