#include "taken/tiff.h"

#include <algorithm>

#include "taken/exif_text.h"

namespace pf::taken {

namespace {

constexpr uint32_t kTagExifIfd = 0x8769;
constexpr uint32_t kTagDateTimeOriginal = 0x9003;
constexpr uint32_t kTagOffsetTimeOriginal = 0x9011;
constexpr uint32_t kTypeAscii = 2;
constexpr uint32_t kTypeLong = 4;
constexpr uint32_t kTypeIfd = 13;
constexpr size_t kEntryBytes = 12;
constexpr size_t kLongestText = 32;  // both texts are shorter; a longer one without a NUL is refused

// The magics after the byte order: TIFF (42), ORF ("RO", "RS"), RW2 (0x55).
bool KnownMagic(uint32_t magic) { return magic == 42 || magic == 0x4F52 || magic == 0x5352 || magic == 0x0055; }

// What one IFD says.
struct Ifd {
  std::optional<DateTaken> date;
  std::optional<int32_t> offset;
  uint32_t exif_ifd = 0;  // 0: none
  uint32_t next = 0;      // 0: the last of the chain
};

class Tiff {
 public:
  explicit Tiff(const Region& region) : region_(region) {}

  bool ReadHeader(uint32_t* first_ifd) {
    uint8_t order[2];
    if (!region_.Read(0, order, 2)) return false;
    if (order[0] == 'I' && order[1] == 'I') {
      big_endian_ = false;
    } else if (order[0] == 'M' && order[1] == 'M') {
      big_endian_ = true;
    } else {
      return false;
    }
    uint32_t magic = 0;
    if (!region_.U16(2, big_endian_, &magic)) return false;
    if (!KnownMagic(magic)) return false;
    return region_.U32(4, big_endian_, first_ifd);
  }

  // False when the IFD does not lie inside the region or is too long.
  bool ReadIfd(uint32_t at, Ifd* out) {
    uint32_t count = 0;
    if (!region_.U16(at, big_endian_, &count) || count > kMaxEntries) return false;
    Region entries;
    // The entries and the next IFD's offset, held together: one read when they lie outside what
    // is held already.
    if (!region_.Part(uint64_t{at} + 2, count * kEntryBytes + 4, &entries)) return false;
    entries.Hold();
    for (uint32_t i = 0; i < count; ++i) {
      const uint64_t entry = uint64_t{i} * kEntryBytes;
      uint32_t tag = 0, type = 0, n = 0, value = 0;
      if (!entries.U16(entry, big_endian_, &tag) || !entries.U16(entry + 2, big_endian_, &type) ||
          !entries.U32(entry + 4, big_endian_, &n) || !entries.U32(entry + 8, big_endian_, &value)) {
        return false;
      }
      if (tag == kTagExifIfd && (type == kTypeLong || type == kTypeIfd) && n == 1) {
        out->exif_ifd = value;
      } else if (tag == kTagDateTimeOriginal && type == kTypeAscii && !out->date) {
        char text[kLongestText];
        if (size_t size = Text(entries, entry, n, text)) out->date = ParseExifDateTime(TextUpToNul(text, size));
      } else if (tag == kTagOffsetTimeOriginal && type == kTypeAscii && !out->offset) {
        char text[kLongestText];
        if (size_t size = Text(entries, entry, n, text)) out->offset = ParseExifOffset(TextUpToNul(text, size));
      }
    }
    return entries.U32(count * kEntryBytes, big_endian_, &out->next);
  }

 private:
  // The first bytes of an ASCII value of `n` bytes (at most kLongestText), from inside the entry
  // when it holds four or fewer, else at the offset it holds, which must hold all `n` inside the
  // region. 0 when there is none.
  size_t Text(const Region& entries, uint64_t entry, uint32_t n, char* out) {
    const size_t size = std::min<size_t>(n, kLongestText);
    if (n <= 4) return entries.Read(entry + 8, out, size) ? size : 0;
    uint32_t at = 0;
    if (!entries.U32(entry + 8, big_endian_, &at) || !region_.Contains(at, n)) return 0;
    return region_.Read(at, out, size) ? size : 0;
  }

  Region region_;
  bool big_endian_ = false;
};

}  // namespace

bool IsTiff(const uint8_t* head, size_t size) {
  if (size < 4) return false;
  if (head[0] == 'I' && head[1] == 'I') return KnownMagic(head[2] | (uint32_t{head[3]} << 8));
  if (head[0] == 'M' && head[1] == 'M') return KnownMagic((uint32_t{head[2]} << 8) | head[3]);
  return false;
}

void FindTiffExif(const Region& file, ExifTiffs* out) { out->Add(file); }

std::optional<DateTaken> DateFromTiff(const Region& region) {
  Tiff tiff(region);
  uint32_t at = 0;
  if (!tiff.ReadHeader(&at)) return std::nullopt;
  uint32_t seen[2 * kMaxIfds];
  int seen_count = 0;
  const auto first_visit = [&](uint32_t ifd) {
    if (std::find(seen, seen + seen_count, ifd) != seen + seen_count) return false;
    seen[seen_count++] = ifd;
    return true;
  };
  std::optional<DateTaken> first_ifd_date;
  for (int i = 0; i < kMaxIfds && at != 0 && first_visit(at); ++i) {
    Ifd ifd;
    if (!tiff.ReadIfd(at, &ifd)) break;
    if (i == 0 && ifd.date) {
      first_ifd_date = ifd.date;
      if (ifd.offset) first_ifd_date->has_offset = true, first_ifd_date->offset_minutes = *ifd.offset;
    }
    Ifd exif;
    if (ifd.exif_ifd != 0 && first_visit(ifd.exif_ifd) && tiff.ReadIfd(ifd.exif_ifd, &exif) && exif.date) {
      DateTaken date = *exif.date;
      if (exif.offset) date.has_offset = true, date.offset_minutes = *exif.offset;
      return date;
    }
    at = ifd.next;
  }
  return first_ifd_date;
}

}  // namespace pf::taken
