#include "taken/webp.h"

#include <cstring>

#include "taken/png.h"

namespace pf::taken {

bool IsWebp(const uint8_t* head, size_t size) {
  return size >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0;
}

void FindWebpExif(const Region& file, ExifTiffs* out) {
  uint32_t riff_size = 0;
  Region riff;
  // The RIFF's size counts "WEBP" and the chunks; a size past the file is read as far as the file goes.
  if (!file.U32(4, false, &riff_size)) return;
  riff = file.From(8).Prefix(riff_size);
  uint64_t at = 4;  // past "WEBP"
  for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
    char type[4];
    uint32_t size = 0;
    Region data;
    if (!riff.Read(at, type, sizeof type) || !riff.U32(at + 4, false, &size) || !riff.Part(at + 8, size, &data)) {
      return;
    }
    if (std::memcmp(type, "EXIF", 4) == 0) {
      out->Add(ExifChunkTiff(data));
      return;
    }
    at += 8 + uint64_t{size} + (size & 1);
  }
}

}  // namespace pf::taken
