// The Exif TIFF of a WebP image: its RIFF "EXIF" chunk.
//
// 1. "RIFF", a little-endian 32-bit size, "WEBP"; the chunks lie inside that size (and the file):
//    a type, a little-endian 32-bit size, the data, a pad byte when the size is odd.
// 2. The walk stops at the first EXIF chunk, at a chunk that reaches past the RIFF, or after
//    kMaxChunks chunks (png.h); the image's chunks are stepped over unread.
// 3. The chunk's data is the TIFF; the "Exif\0\0" that some writers put before it is stepped over.
#pragma once

#include <cstddef>
#include <cstdint>

#include "taken/exif_tiffs.h"

namespace pf::taken {

bool IsWebp(const uint8_t* head, size_t size);
void FindWebpExif(const Region& file, ExifTiffs* out);

}  // namespace pf::taken
