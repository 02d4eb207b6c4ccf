/*
 * Finds the Exif TIFF of an ISO base media file by walking boxes with BoxWalk. FindIsoBmffExif
 * needs ftyp first and picks a path by brand. A "crx " brand leads to CMT boxes in a uuid box of
 * moov. A HEIF brand leads to meta, where iinf names the Exif items, pitm and iref pick one, and
 * iloc gives its one extent. Damaged or missing boxes add nothing to `out`.
 */
#include "taken/iso_bmff.h"

#include <algorithm>
#include <cstring>
#include <utility>


namespace pf::taken {

namespace {

// Packs four characters big-endian, so FourCc("ftyp") equals a box type read by U32 with
// big_endian true.
constexpr uint32_t FourCc(const char (&name)[5]) {
  return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16) |
         (uint32_t(uint8_t(name[2])) << 8) | uint32_t(uint8_t(name[3]));
}

constexpr uint8_t kCanonUuid[16] = {0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0,
                                    0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};
constexpr uint32_t kHeifBrands[] = {FourCc("heic"), FourCc("heix"), FourCc("heim"), FourCc("heis"), FourCc("hevc"),
                                    FourCc("hevx"), FourCc("mif1"), FourCc("msf1"), FourCc("avif")};
constexpr uint32_t kMaxLocatedItems = 4096;

// A box's type and its body, the bytes after its 8- or 16-byte header.
struct Box {
  uint32_t type = 0;
  Region body;
};

// The boxes of a region, one after another.
class BoxWalk {
 public:
  explicit BoxWalk(const Region& parent, uint64_t from = 0) : parent_(parent), at_(from) {}

  // False at the end, after kMaxBoxes, or at a damaged box.
  bool Next(Box* out) {
    // count_ grows on every call, even a failing one, so a walk ends after kMaxBoxes calls.
    if (count_++ >= kMaxBoxes || at_ >= parent_.length()) return false;
    uint32_t size32 = 0;
    uint64_t size = 0, header = 8;
    if (!parent_.U32(at_, true, &size32) || !parent_.U32(at_ + 4, true, &out->type)) return false;
    size = size32;
    // A 32-bit size of 1 means a 64-bit size follows the type; 0 means the box runs to the end of
    // its parent.
    if (size32 == 1) {
      if (!parent_.U64(at_ + 8, true, &size)) return false;
      header = 16;
    } else if (size32 == 0) {
      size = parent_.length() - at_;
    }
    // E.g. size 24 with an 8-byte header gives a 16-byte body at at_ + 8, and the next box starts
    // at at_ + 24.
    if (size < header || !parent_.Part(at_ + header, size - header, &out->body)) return false;
    at_ += size;
    return true;
  }

  // The first box of `type` from here on.
  bool Find(uint32_t type, Box* out) {
    while (Next(out)) {
      if (out->type == type) return true;
    }
    return false;
  }

 private:
  Region parent_;
  uint64_t at_;
  int count_ = 0;
};

bool HasBrand(const Box& ftyp, const uint32_t* brands, size_t count) {
  uint32_t brand = 0;
  // The major brand at 0, the minor version at 4, the compatible brands from 8 on.
  for (uint64_t at = 0; at + 4 <= ftyp.body.length() && at < 4 * uint64_t{kMaxBoxes}; at += at == 0 ? 8 : 4) {
    if (!ftyp.body.U32(at, true, &brand)) return false;
    if (std::find(brands, brands + count, brand) != brands + count) return true;
  }
  return false;
}

void FindCr3Exif(const Region& file, ExifTiffs* out) {
  Box moov, uuid, cmt;
  BoxWalk top(file);
  if (!top.Find(FourCc("moov"), &moov)) return;
  BoxWalk in_moov(moov.body);
  uint8_t id[16];
  while (in_moov.Find(FourCc("uuid"), &uuid)) {
    // Uuid boxes whose 16-byte id differs from kCanonUuid are skipped.
    if (!uuid.body.Read(0, id, sizeof id) || std::memcmp(id, kCanonUuid, sizeof id) != 0) continue;
    // A fresh walk for each type, so CMT2 is added before CMT1 whatever their order in the box.
    for (const uint32_t type : {FourCc("CMT2"), FourCc("CMT1")}) {
      BoxWalk in_uuid(uuid.body, sizeof id);
      if (in_uuid.Find(type, &cmt)) out->Add(cmt.body);
    }
    // Only the first matching uuid box is read, whether or not it held a CMT box.
    return;
  }
}

// A field of `size` bytes (0, 4 or 8; 0 reads as 0) at `*at`, which it moves past the field.
bool Field(const Region& region, uint64_t* at, uint32_t size, uint64_t* out) {
  *out = 0;
  if (size == 0) return true;
  if (!region.UnsignedBE(*at, size, out)) return false;
  *at += size;
  return true;
}

// The item IDs of the entries of type "Exif" of an iinf box, at most kMaxExifItems of them.
constexpr size_t kMaxExifItems = 8;
struct ExifItems {
  uint32_t ids[kMaxExifItems];
  size_t count = 0;
  bool Has(uint32_t id) const { return std::find(ids, ids + count, id) != ids + count; }
};

ExifItems FindExifItems(const Region& iinf) {
  ExifItems items;
  uint32_t version = 0;
  if (!iinf.U8(0, &version)) return items;
  // Entries follow version, flags and a 16-bit (version 0) or 32-bit count; the count is not used,
  // and the walk ends with the boxes.
  BoxWalk entries(iinf, version == 0 ? 6 : 8);  // version and flags, the entry count
  Box infe;
  while (items.count < kMaxExifItems && entries.Find(FourCc("infe"), &infe)) {
    uint32_t infe_version = 0, type = 0, id = 0;
    // Versions 0 and 1 are skipped. Version 2 has a 16-bit id at 4 and the type at 8; later
    // versions have a 32-bit id at 4 and the type at 10.
    if (!infe.body.U8(0, &infe_version) || infe_version < 2) continue;
    if (infe_version == 2) {
      if (!infe.body.U16(4, true, &id) || !infe.body.U32(8, true, &type)) continue;
    } else if (!infe.body.U32(4, true, &id) || !infe.body.U32(10, true, &type)) {
      continue;
    }
    if (type == FourCc("Exif")) items.ids[items.count++] = id;
  }
  return items;
}

// Of the Exif items, the one that an iref box's "cdsc" reference says describes the primary item
// (pitm); else the first. False when there is none.
bool ChooseExifItem(const ExifItems& items, const Region& pitm, const Region& iref, uint32_t* out) {
  if (items.count == 0) return false;
  *out = items.ids[0];
  uint32_t version = 0, primary = 0;
  if (!pitm.valid() || !iref.valid() || !pitm.U8(0, &version)) return true;
  if (!(version == 0 ? pitm.U16(4, true, &primary) : pitm.U32(4, true, &primary))) return true;
  uint32_t iref_version = 0;
  if (!iref.U8(0, &iref_version)) return true;
  const uint32_t id_size = iref_version == 0 ? 2 : 4;
  BoxWalk references(iref, 4);
  Box reference;
  while (references.Find(FourCc("cdsc"), &reference)) {
    uint64_t from = 0, count = 0, at = 0;
    // A cdsc body holds a from id, a 16-bit count, then that many to ids; references from non-Exif
    // items are ignored.
    if (!Field(reference.body, &at, id_size, &from) || !Field(reference.body, &at, 2, &count)) continue;
    if (from > UINT32_MAX || !items.Has(static_cast<uint32_t>(from))) continue;
    for (uint64_t i = 0; i < count; ++i) {
      uint64_t to = 0;
      if (!Field(reference.body, &at, id_size, &to)) break;
      if (to == primary) {
        *out = static_cast<uint32_t>(from);
        return true;
      }
    }
  }
  return true;
}

struct Extent {
  uint32_t construction = 0;  // 0: offset in the file; 1: offset in idat
  uint64_t offset = 0;
  uint64_t length = 0;
};

// The one extent of `item` in an iloc box.
bool LocateItem(const Region& iloc, uint32_t item, Extent* out) {
  uint32_t version = 0, sizes = 0, more_sizes = 0;
  if (!iloc.U8(0, &version) || version > 2 || !iloc.U8(4, &sizes) || !iloc.U8(5, &more_sizes)) return false;
  // E.g. sizes 0x44 gives 4-byte offset and length fields, and more_sizes 0x40 gives a 4-byte
  // base; version 0 has no index field.
  const uint32_t offset_size = sizes >> 4, length_size = sizes & 15, base_size = more_sizes >> 4;
  const uint32_t index_size = version == 0 ? 0 : more_sizes & 15;
  for (uint32_t size : {offset_size, length_size, base_size, index_size}) {
    if (size != 0 && size != 4 && size != 8) return false;
  }
  uint64_t at = 6, count = 0;
  if (!Field(iloc, &at, version < 2 ? 2 : 4, &count)) return false;
  for (uint64_t i = 0; i < std::min<uint64_t>(count, kMaxLocatedItems); ++i) {
    uint64_t id = 0, construction = 0, reference = 0, base = 0, extents = 0;
    if (!Field(iloc, &at, version < 2 ? 2 : 4, &id)) return false;
    // Only the low four bits of the construction method count; version 0 has none, so its extents
    // lie in the file.
    if (version >= 1 && !Field(iloc, &at, 2, &construction)) return false;
    if (!Field(iloc, &at, 2, &reference) || !Field(iloc, &at, base_size, &base) || !Field(iloc, &at, 2, &extents)) {
      return false;
    }
    if (id == item) {
      uint64_t index = 0, offset = 0, length = 0;
      // Only a single extent in this file, with construction 0 or 1, is accepted.
      if (extents != 1 || reference != 0 || (construction & 15) > 1) return false;
      if (!Field(iloc, &at, index_size, &index) || !Field(iloc, &at, offset_size, &offset) ||
          !Field(iloc, &at, length_size, &length) || offset > UINT64_MAX - base || length == 0) {
        return false;
      }
      *out = Extent{.construction = static_cast<uint32_t>(construction & 15), .offset = base + offset, .length = length};
      return true;
    }
    // Skips the other item's extents (at most 65535 × 24 bytes, so no overflow); Contains stops a
    // walk that left the box.
    at += extents * (uint64_t{index_size} + offset_size + length_size);  // at most 65535 * 24
    if (!iloc.Contains(at, 0)) return false;
  }
  return false;
}

void FindHeifExif(const Region& file, ExifTiffs* out) {
  Box meta, box;
  BoxWalk top(file);
  if (!top.Find(FourCc("meta"), &meta)) return;
  Region iinf, iloc, idat, pitm, iref;
  // meta is a full box, so its children begin after 4 bytes of version and flags.
  BoxWalk in_meta(meta.body, 4);  // version and flags
  while (in_meta.Next(&box)) {
    for (auto [type, region] : {std::pair{FourCc("iinf"), &iinf}, std::pair{FourCc("iloc"), &iloc},
                                std::pair{FourCc("idat"), &idat}, std::pair{FourCc("pitm"), &pitm},
                                std::pair{FourCc("iref"), &iref}}) {
      // The first box of each type wins; later duplicates are ignored.
      if (box.type == type && !region->valid()) *region = box.body;
    }
  }
  uint32_t item = 0;
  Extent extent;
  if (!iinf.valid() || !iloc.valid() || !ChooseExifItem(FindExifItems(iinf), pitm, iref, &item) ||
      !LocateItem(iloc, item, &extent)) {
    return;
  }
  Region data;
  // Construction 0 places the extent in the whole file and 1 in idat's body; without idat the
  // holder is invalid and nothing is added.
  const Region& holder = extent.construction == 0 ? file : idat;
  if (!holder.valid() || !holder.Part(extent.offset, extent.length, &data)) return;
  uint32_t tiff_offset = 0;
  // The item opens with a big-endian offset to the TIFF counted from the byte after it; e.g. 6
  // puts the TIFF at byte 10.
  if (!data.U32(0, true, &tiff_offset) || !data.Contains(4 + uint64_t{tiff_offset}, 0)) return;
  out->Add(data.From(4 + uint64_t{tiff_offset}));
}

}  // namespace

bool IsIsoBmff(const uint8_t* head, size_t size) { return size >= 12 && std::memcmp(head + 4, "ftyp", 4) == 0; }

void FindIsoBmffExif(const Region& file, ExifTiffs* out) {
  Box ftyp;
  BoxWalk top(file);
  if (!top.Next(&ftyp) || ftyp.type != FourCc("ftyp")) return;
  const uint32_t crx[] = {FourCc("crx ")};
  if (HasBrand(ftyp, crx, 1)) {
    FindCr3Exif(file, out);
  } else if (HasBrand(ftyp, kHeifBrands, std::size(kHeifBrands))) {
    FindHeifExif(file, out);
  }
}

}  // namespace pf::taken
