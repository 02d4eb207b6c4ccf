// DateTimeOriginal and OffsetTimeOriginal of a TIFF structure: the TIFF of a JPEG's Exif segment,
// of a HEIC's Exif item, of a CR3's CMT box, of a PNG's or WebP's Exif chunk, or the whole of a
// TIFF-based raw file. The one reader of a TIFF: every container hands its region here.
//
// 1. The header: "II" (little-endian) or "MM" (big-endian), a magic of 42 (TIFF: CR2, NEF, ARW,
//    DNG, PEF), "RO"/"RS" read as 0x4F52/0x5352 (ORF) or 0x0055 (RW2), then the first IFD's offset.
// 2. The IFDs of the chain from the first (at most kMaxIfds), and the Exif IFD (tag 0x8769) that
//    each points to: the first DateTimeOriginal (0x9003) of an Exif IFD wins; else the one of the
//    first IFD itself (TIFF/EP raws, and a CR3's CMT2 whose first IFD is its Exif IFD). The offset
//    (0x9011) comes from the IFD that gave the date.
// 3. Every offset counts from the start of the TIFF and must lie inside the region; an IFD seen
//    once is not read again (cycles); an IFD of more than kMaxEntries entries is damaged.
#pragma once

#include <optional>

#include "taken/exif_tiffs.h"
#include "taken/taken_record.h"

namespace pf::taken {

inline constexpr int kMaxIfds = 8;
inline constexpr uint32_t kMaxEntries = 1024;

// A TIFF header at the start: II or MM, then in that order 42 or one of the raw magics.
bool IsTiff(const uint8_t* head, size_t size);
// A TIFF-based raw file: the whole file is the TIFF.
void FindTiffExif(const Region& file, ExifTiffs* out);

std::optional<DateTaken> DateFromTiff(const Region& tiff);

}  // namespace pf::taken
