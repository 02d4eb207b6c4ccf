// UTF-8 and UTF-16 for the desktop library's paths and names, through the one codec
// (bytes/utf8.h): strict decoding (a path that is not UTF-8 names nothing here, rather than
// another file), and bounded encoding of constant names.
#include "desktop/utf8_path.h"

#include <cstring>

#include "bytes/utf8.h"

namespace pf::desktop {

bool DecodePath(const char* bytes, uint64_t count, WidePath* out) {
  if (count == 0 || count > kMaxPathBytes || std::memchr(bytes, 0, count) != nullptr) return false;
  return bytes::Utf8ToUtf16(bytes, count, out->units, kMaxPathBytes + 1, &out->length);
}

void EncodeName(const char16_t* text, char* out, size_t capacity) {
  size_t units = 0;
  while (text[units] != 0) ++units;
  bytes::Utf16ToUtf8Cut(text, units, out, capacity);
}

}  // namespace pf::desktop
