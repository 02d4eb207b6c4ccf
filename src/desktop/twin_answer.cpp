// Field 25's answer, from the same kept listings that the plug-in's field 25 reads: this is the
// one place the desktop library calls field 25's code.
#include "desktop/twin_answer.h"

#include "twin/photo_names.h"
#include "twin/raw_companion.h"
#include "twin/snapshot_cache.h"
#include "platform/platform.h"

namespace pf::desktop {

int32_t TwinOf(const char16_t* path, size_t length) {
  switch (TwinExists(path, length)) {
    case pf::TwinAnswer::kYes: return 1;
    case pf::TwinAnswer::kNo: return 0;
    case pf::TwinAnswer::kError: break;
  }
  return -1;
}

bool TwinAsked(const char16_t* path, size_t length) {
  // As TwinExists tells a name it answers for: the last dot of the whole path.
  size_t dot = length;
  while (dot > 0 && path[dot - 1] != u'.') --dot;
  if (dot == 0) return false;
  const char16_t* extension = path + dot - 1;
  const size_t extension_length = length - dot + 1;
  return IsJpegExtension(extension, extension_length) || IsRawExtension(extension, extension_length);
}

void ForgetTwinListings() {
  ForgetFolderSnapshots();
  platform::CloseWatches();
}

}  // namespace pf::desktop
