// The names a watch reported removed since a kept listing of field 25 was made (snapshot_cache.h),
// and those added again after, each once with its last event, as the folder's letter-case rule
// folds it (photo_names.h): IMG.CR2 and img.cr2 are one noted name, spelled as it last came. Plain
// data in one block, empty when `count` and `used` are 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "twin/photo_names.h"

namespace pf {

// The most removed names noted beside a listing; one more, and the folder is listed again.
inline constexpr size_t kMaxChangedNames = 256;

struct NotedNames {
  // Units of all the names together.
  static constexpr size_t kPoolUnits = 16384;
  struct Name {
    uint16_t offset;  // in `pool`
    uint16_t length;
    bool present;  // last added; else last removed
  };
  size_t count;
  size_t used;
  Name names[kMaxChangedNames];
  char16_t pool[kPoolUnits];

  // When `name` is noted: its last spelling and event are now these, and true.
  bool Renote(const char16_t* name, size_t length, bool present) {
    for (size_t k = 0; k < count; ++k) {
      Name& noted = names[k];
      if (noted.length != length || !EqualFolderFolded(pool + noted.offset, name, length)) continue;
      std::memcpy(pool + noted.offset, name, length * sizeof(char16_t));
      noted.present = present;
      return true;
    }
    return false;
  }
  // Notes `name` with its last event; false when there is no room.
  bool Note(const char16_t* name, size_t length, bool present) {
    if (Renote(name, length, present)) return true;
    if (count == kMaxChangedNames || used + length > kPoolUnits) return false;
    std::memcpy(pool + used, name, length * sizeof(char16_t));
    names[count++] = {static_cast<uint16_t>(used), static_cast<uint16_t>(length), present};
    used += length;
    return true;
  }
};

}  // namespace pf
