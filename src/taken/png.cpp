/*
 * Steps through a PNG's chunks by their lengths, starting just after the signature, and reads only
 * each chunk's length and type. The data of the first eXIf chunk, past any Exif header, goes to
 * the collector.
 */
#include "taken/png.h"

#include <cstring>

namespace pf::taken {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint32_t kMostChunkLength = 0x7FFFFFFF;

}  // namespace

bool IsPng(const uint8_t* head, size_t size) {
  return size >= sizeof kPngSignature && std::memcmp(head, kPngSignature, sizeof kPngSignature) == 0;
}

Region ExifChunkTiff(const Region& data) {
  char header[sizeof kExifHeader];
  // Data shorter than the header fails the read and is taken whole.
  if (data.Read(0, header, sizeof header) && std::memcmp(header, kExifHeader, sizeof header) == 0) {
    return data.From(sizeof header);
  }
  return data;
}

void FindPngExif(const Region& file, ExifTiffs* out) {
  uint64_t at = sizeof kPngSignature;
  for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
    uint32_t length = 0;
    char type[4];
    Region data;
    if (!file.U32(at, true, &length) || length > kMostChunkLength || !file.Read(at + 4, type, sizeof type) ||
        !file.Part(at + 8, length, &data)) {
      return;
    }
    if (std::memcmp(type, "eXIf", 4) == 0) {
      out->Add(ExifChunkTiff(data));
      return;
    }
    if (std::memcmp(type, "IEND", 4) == 0) return;
    // A chunk adds 12 bytes around its data: a 13-byte IHDR at 8 puts the next chunk at 33.
    at += 12 + uint64_t{length};  // length, type, data, CRC
  }
}

}  // namespace pf::taken
