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

bool TwinAskedOfBytes(const char* path, size_t bytes) {
  size_t start = bytes;
  while (start > 0 && path[start - 1] != '/') --start;
  // The name's bytes widened one to one: an ASCII byte is its own unit, and any other byte stays
  // above ASCII, where no extension of today's list lies, so the rule reads the name as it is.
  char16_t name[256];  // a Linux name has at most 255 bytes
  const size_t length = bytes - start;
  if (length >= sizeof name / sizeof name[0]) return false;
  for (size_t i = 0; i < length; ++i) name[i] = static_cast<unsigned char>(path[start + i]);
  return PairKindOfName(name, length) != PairKind::kNeither;
}

void ForgetTwinListings() {
  ForgetFolderSnapshots();
  platform::CloseWatches();
}

}  // namespace pf::desktop
