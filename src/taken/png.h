// The Exif TIFF of a PNG: its eXIf chunk.
//
// 1. The signature 89 50 4E 47 0D 0A 1A 0A, then chunks: a big-endian 32-bit length (at most
//    2^31 - 1), a type, the data, a CRC (not checked: the date is checked as text).
// 2. The walk stops at the first eXIf, at IEND, at a chunk that reaches past the file, or after
//    kMaxChunks chunks; a chunk's data is never read but for eXIf, so a long IDAT costs one read
//    of the header after it.
// 3. The chunk's data is the TIFF ("II"/"MM" at its start); the "Exif\0\0" that some writers put
//    before it is stepped over.
#pragma once

#include <cstddef>
#include <cstdint>

#include "taken/exif_tiffs.h"

namespace pf::taken {

inline constexpr int kMaxChunks = 1024;

bool IsPng(const uint8_t* head, size_t size);
void FindPngExif(const Region& file, ExifTiffs* out);

// The TIFF of an Exif chunk's data (PNG, WebP): the data itself, or after "Exif\0\0" when it
// starts so.
Region ExifChunkTiff(const Region& data);

}  // namespace pf::taken
