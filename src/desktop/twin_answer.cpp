// "JPG+RAW present" by today's raw formats, from the same kept listings that the plug-in's field 25
// reads: this is the one place the desktop library asks the twin room.
#include "desktop/twin_answer.h"

#include "twin/pair_names.h"
#include "twin/photo_pair.h"
#include "twin/snapshot_cache.h"
#include "platform/platform.h"

namespace pf::desktop {

int32_t TwinOf(const char16_t* path, size_t length) {
  switch (AskPhotoPair(PhotoPairQuestion{path, length}).presence) {
    case PairPresence::kJpegAndRaw: return 1;
    case PairPresence::kJpegOnly:
    case PairPresence::kRawOnly: return 0;
    case PairPresence::kUnknown: break;
  }
  return -1;
}

bool TwinAsked(const char16_t* path, size_t length) {
  // As AskPhotoPair tells a name it answers for: today's list, on the file's own name (the desktop
  // library runs on Linux only, where '/' alone separates).
  size_t start = length;
  while (start > 0 && path[start - 1] != u'/') --start;
  return PairKindOfName(path + start, length - start) != PairKind::kNeither;
}

void ForgetTwinListings() {
  ForgetFolderSnapshots();
  platform::CloseWatches();
}

}  // namespace pf::desktop
