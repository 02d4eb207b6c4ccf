// The desktop library's UTF-8 paths as the UTF-16 paths of the rooms below.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pf::desktop {

// Longest path taken, in bytes: what the system can name (PATH_MAX less its terminator). A path
// of n UTF-8 bytes has at most n UTF-16 units.
inline constexpr size_t kMaxPathBytes = 4095;

struct WidePath {
  char16_t units[kMaxPathBytes + 1];
  size_t length;  // units before the terminator
};

// Decodes `bytes` (`count` of them, no terminator needed) into `out`, terminated. False when they
// are not UTF-8 (overlong forms, surrogates and code points past U+10FFFF included), hold a zero
// byte, are empty or longer than kMaxPathBytes; `out` is then undefined.
bool DecodePath(const char* bytes, uint64_t count, WidePath* out);

// Encodes the terminated `text` as UTF-8 into `out` (`capacity` bytes), terminated, cut before a
// character that would not fit with the terminator. `capacity` is at least 1.
void EncodeName(const char16_t* text, char* out, size_t capacity);

}  // namespace pf::desktop
