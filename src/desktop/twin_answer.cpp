// Field 25's answer, from the same kept listings that the plug-in's field 25 reads: this is the
// one place the desktop library calls field 25's code.
#include "desktop/twin_answer.h"

#include "fields/raw_companion.h"
#include "fields/snapshot_cache.h"
#include "persianfields.h"
#include "platform/platform.h"

namespace pf::desktop {

int32_t TwinAnswer(const char16_t* path, size_t length) {
  int32_t present = 0;
  if (RawCompanionValue(path, length, &present) != Boolean) return -1;
  return present != 0 ? 1 : 0;
}

void ForgetTwinListings() {
  ForgetFolderSnapshots();
  platform::CloseWatches();
}

}  // namespace pf::desktop
