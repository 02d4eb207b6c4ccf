// The date of a JPEG (its first APP1 segment that starts "Exif\0\0" holds a TIFF), and of a RAF,
// whose header points at the JPEG it embeds.
//
// 1. JPEG: FF D8, then the markers in turn (fill bytes FF skipped, markers without a length
//    stepped over) up to the first Exif APP1, the start of scan or the end of the image, at most
//    kMaxSegments of them. The TIFF is the rest of the APP1 segment, and its offsets stay inside it.
// 2. RAF: "FUJIFILMCCD-RAW " at 0; the embedded JPEG's offset and length, big-endian 32-bit, at 84
//    and 88; the JPEG must lie inside the file and is read as above, inside its own extent.
#pragma once

#include <optional>

#include "taken/bounded_file.h"
#include "taken/date_taken.h"

namespace pf::taken {

inline constexpr int kMaxSegments = 512;

bool IsJpeg(const uint8_t* head, size_t size);
std::optional<DateTaken> DateFromJpeg(const Region& jpeg);

bool IsRaf(const uint8_t* head, size_t size);
std::optional<DateTaken> DateFromRaf(const Region& file);

}  // namespace pf::taken
