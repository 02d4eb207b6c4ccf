// The Exif TIFF of a JPEG (its first APP1 segment that starts "Exif\0\0" and holds a TIFF header),
// and of a RAF, whose header points at the JPEG it embeds.
//
// 1. JPEG: FF D8, then the markers in turn up to that segment, the start of scan or the end of the
//    image. Fill bytes (FF FF ...) and the markers that stand alone (TEM, RST0-RST7) are stepped
//    over and not counted; at most kMaxSegments segments with a length are. A walk that moves on
//    byte by byte is ended by the reader's budget. An Exif segment too short for a TIFF header
//    (an empty one, as editors leave) is passed over for the next.
// 2. The TIFF is the rest of the segment, and its offsets stay inside it; the segment is never held
//    whole: its date's fields are read where they lie.
// 3. RAF: "FUJIFILMCCD-RAW " at 0; the embedded JPEG's offset and length, big-endian 32-bit, at 84
//    and 88; the JPEG must lie inside the file and is read as above, inside its own extent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "taken/exif_tiffs.h"

namespace pf::taken {

inline constexpr int kMaxSegments = 4096;

bool IsJpeg(const uint8_t* head, size_t size);
void FindJpegExif(const Region& jpeg, ExifTiffs* out);

bool IsRaf(const uint8_t* head, size_t size);
void FindRafExif(const Region& file, ExifTiffs* out);

}  // namespace pf::taken
