// The date of the two photo formats built of ISO base media boxes: CR3 and HEIC/HEIF.
//
// 1. Boxes: a 32-bit size and a type; size 1 means a 64-bit size follows, size 0 that the box
//    runs to the end of the box around it. A box smaller than its header or reaching past the box
//    around it ends the walk (damaged); each walk reads at most kMaxBoxes boxes, and walks nest to
//    a fixed depth (no recursion).
// 2. The first box is "ftyp": its major brand or one of its compatible brands says the format:
//    "crx " a CR3; heic, heix, heim, heis, hevc, hevx, mif1, msf1 or avif a HEIF image.
// 3. CR3: moov -> uuid 85c0b687-820f-11e0-8111-f4ce462b6a48 -> CMT2 (the Exif IFD as a TIFF), then
//    CMT1 (IFD0 as a TIFF), read when CMT2 has no date.
// 4. HEIF: meta -> iinf: the item entries (infe version 2 or 3) of type "Exif", at most 8; of
//    them the one that meta -> iref says describes (cdsc) the primary item (meta -> pitm), else
//    the first, as an editor may leave an Exif item of an older image beside the one of the
//    primary; meta -> iloc: that item's single extent, in the file (construction method 0) or in
//    meta's idat (1); its first four bytes give the offset of the TIFF after them.
//    An item of several extents, or in another file, is not read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "taken/exif_tiffs.h"

namespace pf::taken {

inline constexpr int kMaxBoxes = 256;

bool IsIsoBmff(const uint8_t* head, size_t size);
void FindIsoBmffExif(const Region& file, ExifTiffs* out);

}  // namespace pf::taken
