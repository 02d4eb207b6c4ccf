// UTF-16 <-> UTF-8 for paths and names on the posix side.
#include "platform/posix/native_path.h"

#include <fcntl.h>

#include <cerrno>

namespace pf::platform::posix {

namespace {

constexpr bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Decodes one code point at `text[*i]`, advancing `*i`; -1 for an unpaired surrogate.
int32_t NextCodePoint(const char16_t* text, size_t* i) {
  const char16_t u = text[(*i)++];
  if (IsHighSurrogate(u)) {
    if (!IsLowSurrogate(text[*i])) return -1;
    const char16_t low = text[(*i)++];
    return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
  }
  if (IsLowSurrogate(u)) return -1;
  return u;
}

// clang-format off
int Utf8Units(int32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }
// clang-format on

}  // namespace

bool Utf16ToUtf8(const char16_t* text, char* out, size_t capacity, size_t* length) {
  size_t o = 0;
  for (size_t i = 0; text[i] != 0;) {
    if (text[i] >= 0xDC80 && text[i] <= 0xDCFF) {  // the byte 0x80..0xFF of a name that is not UTF-8
      if (o + 1 >= capacity) return false;
      out[o++] = static_cast<char>(text[i++] - 0xDC00);
      continue;
    }
    const int32_t cp = NextCodePoint(text, &i);
    if (cp < 0) return false;
    const int n = Utf8Units(cp);
    if (o + static_cast<size_t>(n) >= capacity) return false;
    if (n == 1) {
      out[o++] = static_cast<char>(cp);
    } else {
      static constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
      for (int k = n - 1; k > 0; --k) out[o + static_cast<size_t>(k)] = static_cast<char>(0x80 | ((cp >> (6 * (n - 1 - k))) & 0x3F));
      out[o] = static_cast<char>(kLead[n] | (cp >> (6 * (n - 1))));
      o += static_cast<size_t>(n);
    }
  }
  out[o] = '\0';
  if (length != nullptr) *length = o;
  return true;
}

bool Utf8ToUtf16(const char* text, char16_t* out, size_t capacity) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  size_t o = 0;
  for (size_t i = 0; s[i] != 0;) {
    const unsigned char lead = s[i];
    int32_t cp;
    int extra;
    if (lead < 0x80) {
      cp = lead, extra = 0;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      cp = lead & 0x1F, extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      cp = lead & 0x0F, extra = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      cp = lead & 0x07, extra = 3;
    } else {
      return false;
    }
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
      if ((s[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    const size_t need = cp >= 0x10000 ? 2 : 1;
    if (o + need >= capacity) return false;
    if (need == 2) {
      out[o++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out[o++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out[o++] = static_cast<char16_t>(cp);
    }
  }
  out[o] = 0;
  return true;
}

int64_t Utf8Length(const char16_t* text) {
  int64_t total = 0;
  for (size_t i = 0; text[i] != 0;) {
    const int32_t cp = NextCodePoint(text, &i);
    total += cp < 0 ? 3 : Utf8Units(cp);
  }
  return total;
}

NativePath::NativePath(const char16_t* path) {
  if (path == nullptr) return;
  valid_ = Utf16ToUtf8(path, bytes_, sizeof bytes_, &size_);
  if (!valid_) bytes_[0] = '\0';
}

int OpenForReadingNoWait(const char* path) {
  int fd;
  do {
    fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace pf::platform::posix
