/*
 * Finds the Exif TIFF of a JPEG by stepping from marker to marker by each segment's length. It
 * reads a segment's data only when the segment is APP1 and starts with the Exif header. A RAF is
 * reduced to the region of its embedded JPEG and walked the same way.
 */
#include "taken/jpeg.h"

#include <cstring>

#include "taken/tiff.h"

namespace pf::taken {

namespace {

constexpr uint32_t kMarkerApp1 = 0xE1;
constexpr uint32_t kMarkerStartOfScan = 0xDA;
constexpr uint32_t kMarkerEndOfImage = 0xD9;
constexpr char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr size_t kTiffHeaderBytes = 8;
constexpr char kRafMagic[] = "FUJIFILMCCD-RAW ";
constexpr uint64_t kRafJpegOffsetAt = 84;

// Markers that stand alone, with no length: TEM and RST0-RST7.
bool StandsAlone(uint32_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

}  // namespace

bool IsJpeg(const uint8_t* head, size_t size) { return size >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF; }

void FindJpegExif(const Region& jpeg, ExifTiffs* out) {
  uint8_t start[2];
  if (!jpeg.Read(0, start, 2) || start[0] != 0xFF || start[1] != 0xD8) return;
  uint64_t at = 2;
  for (int segments = 0; segments < kMaxSegments;) {
    uint8_t marker[2];
    if (!jpeg.Read(at, marker, 2) || marker[0] != 0xFF) return;
    if (marker[1] == 0xFF) {  // a fill byte before the marker
      at += 1;
      continue;
    }
    if (marker[1] == kMarkerStartOfScan || marker[1] == kMarkerEndOfImage) return;
    if (StandsAlone(marker[1])) {
      at += 2;
      continue;
    }
    ++segments;
    uint32_t length = 0;  // counts itself, not the marker
    // The length counts its own two bytes, so under 2 means damage. The next marker lies at at + 2
    // + length: a 16-byte segment at 2 puts the next marker at 20.
    if (!jpeg.U16(at + 2, true, &length) || length < 2) return;
    char header[sizeof kExifHeader];
    // The length must be at least 16: its own 2 bytes, the 6 of the Exif header and an 8-byte TIFF
    // header. A shorter Exif segment is stepped over for the next.
    if (marker[1] == kMarkerApp1 && length >= 2 + sizeof header + kTiffHeaderBytes &&
        jpeg.Read(at + 4, header, sizeof header) && std::memcmp(header, kExifHeader, sizeof header) == 0) {
      Region tiff;
      // The TIFF starts 10 bytes past the marker (2 for the marker, 2 for the length, 6 for the
      // Exif header) and takes the remaining length - 8 bytes.
      if (!jpeg.Part(at + 4 + sizeof header, length - 2 - sizeof header, &tiff)) return;
      uint8_t tiff_head[4];
      if (tiff.Read(0, tiff_head, sizeof tiff_head) && IsTiff(tiff_head, sizeof tiff_head)) {
        out->Add(tiff);
        return;
      }
    }
    at += 2 + uint64_t{length};
  }
}

bool IsRaf(const uint8_t* head, size_t size) {
  return size >= sizeof kRafMagic - 1 && std::memcmp(head, kRafMagic, sizeof kRafMagic - 1) == 0;
}

void FindRafExif(const Region& file, ExifTiffs* out) {
  uint32_t offset = 0, length = 0;
  Region jpeg;
  if (!file.U32(kRafJpegOffsetAt, true, &offset) || !file.U32(kRafJpegOffsetAt + 4, true, &length) ||
      !file.Part(offset, length, &jpeg)) {
    return;
  }
  FindJpegExif(jpeg, out);
}

}  // namespace pf::taken
