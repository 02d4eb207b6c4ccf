#include "taken/jpeg.h"

#include <cstring>

#include "taken/tiff.h"

namespace pf::taken {

namespace {

constexpr uint32_t kMarkerApp1 = 0xE1;
constexpr uint32_t kMarkerStartOfScan = 0xDA;
constexpr uint32_t kMarkerEndOfImage = 0xD9;
constexpr char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr char kRafMagic[] = "FUJIFILMCCD-RAW ";
constexpr uint64_t kRafJpegOffsetAt = 84;

// Markers that stand alone, with no length: TEM and RST0-RST7.
bool StandsAlone(uint32_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

}  // namespace

bool IsJpeg(const uint8_t* head, size_t size) { return size >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF; }

std::optional<DateTaken> DateFromJpeg(const Region& jpeg) {
  uint8_t start[2];
  if (!jpeg.Read(0, start, 2) || start[0] != 0xFF || start[1] != 0xD8) return std::nullopt;
  uint64_t at = 2;
  for (int segment = 0; segment < kMaxSegments; ++segment) {
    uint8_t marker[2];
    if (!jpeg.Read(at, marker, 2) || marker[0] != 0xFF) return std::nullopt;
    if (marker[1] == 0xFF) {  // a fill byte before the marker
      at += 1;
      continue;
    }
    if (marker[1] == kMarkerStartOfScan || marker[1] == kMarkerEndOfImage) return std::nullopt;
    if (StandsAlone(marker[1])) {
      at += 2;
      continue;
    }
    uint32_t length = 0;  // counts itself, not the marker
    if (!jpeg.U16(at + 2, true, &length) || length < 2) return std::nullopt;
    char header[sizeof kExifHeader];
    if (marker[1] == kMarkerApp1 && length >= 2 + sizeof header && jpeg.Read(at + 4, header, sizeof header) &&
        std::memcmp(header, kExifHeader, sizeof header) == 0) {
      Region segment_bytes, tiff;
      if (!jpeg.Part(at + 4, length - 2, &segment_bytes) || !segment_bytes.Hold()) return std::nullopt;
      if (!segment_bytes.Part(sizeof header, segment_bytes.length() - sizeof header, &tiff)) return std::nullopt;
      return DateFromTiff(tiff);
    }
    at += 2 + uint64_t{length};
  }
  return std::nullopt;
}

bool IsRaf(const uint8_t* head, size_t size) {
  return size >= sizeof kRafMagic - 1 && std::memcmp(head, kRafMagic, sizeof kRafMagic - 1) == 0;
}

std::optional<DateTaken> DateFromRaf(const Region& file) {
  uint32_t offset = 0, length = 0;
  Region jpeg;
  if (!file.U32(kRafJpegOffsetAt, true, &offset) || !file.U32(kRafJpegOffsetAt + 4, true, &length) ||
      !file.Part(offset, length, &jpeg)) {
    return std::nullopt;
  }
  return DateFromJpeg(jpeg);
}

}  // namespace pf::taken
