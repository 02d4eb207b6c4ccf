// What each container reader gives back: where its Exif TIFF lies. The entry reads the TIFF (tiff.h)
// once for each, in order, and the first date wins.
#pragma once

#include "bytes/bounded_reader.h"

namespace pf::taken {

using bytes::Region;

struct ExifTiffs {
  // A CR3 has two: the Exif IFD (CMT2), then IFD0 (CMT1); every other format one.
  static constexpr int kMost = 2;
  Region regions[kMost];
  int count = 0;
  void Add(const Region& tiff) {
    if (count < kMost) regions[count++] = tiff;
  }
};

// The magic of a format: true when the first bytes of a file are of it.
using IsFormat = bool (*)(const uint8_t* head, size_t size);
// The reader of a container: adds the regions of its Exif TIFFs to `out` (none when damaged).
using FindExif = void (*)(const Region& file, ExifTiffs* out);

}  // namespace pf::taken
