// The reader's entry: the first read, the format told by its first bytes (the table's order is the
// rule: the first row whose magic matches reads the file), the Exif TIFFs the format gives back.
#include "taken/date_taken.h"

#include <algorithm>

#include "taken/exif_tiffs.h"
#include "taken/iso_bmff.h"
#include "taken/jpeg.h"
#include "taken/png.h"
#include "taken/tiff.h"
#include "taken/webp.h"

namespace pf::taken {

namespace {

struct PhotoFormat {
  const char* name;
  IsFormat is;
  FindExif find;
};

// TIFF last: its magic is the loosest (two bytes of order and a 16-bit number).
constexpr PhotoFormat kPhotoFormats[] = {
    {"JPEG", IsJpeg, FindJpegExif},
    {"RAF", IsRaf, FindRafExif},
    {"ISO BMFF", IsIsoBmff, FindIsoBmffExif},
    {"PNG", IsPng, FindPngExif},
    {"WebP", IsWebp, FindWebpExif},
    {"TIFF", IsTiff, FindTiffExif},
};

constexpr bytes::ReaderLimits kLimits{.first_read = kFirstReadBytes, .step = kReadStep, .budget = kReadBudget};
static_assert(kWindowBytes >= kReadStep);

}  // namespace

std::optional<DateTaken> ReadDateTaken(ByteSource& source, Scratch& scratch) {
  bytes::BoundedReader reader(source, scratch.bytes, kLimits);
  if (!reader.Start()) return std::nullopt;
  const Region whole = Region::Whole(reader);
  uint8_t head[16] = {};
  const size_t head_size = static_cast<size_t>(std::min<uint64_t>(sizeof head, reader.size()));
  if (!whole.Read(0, head, head_size)) return std::nullopt;
  ExifTiffs tiffs;
  for (const PhotoFormat& format : kPhotoFormats) {
    if (format.is(head, head_size)) {
      format.find(whole, &tiffs);
      break;
    }
  }
  std::optional<DateTaken> date;
  for (int i = 0; i < tiffs.count && !date; ++i) date = DateFromTiff(tiffs.regions[i]);
  // A source that refused a read gives up the file, even where a date was found before it.
  if (reader.failed()) return std::nullopt;
  return date;
}

}  // namespace pf::taken
