// UTF-8 and UTF-16 for the desktop library's paths and names: decoding that keeps every byte (a
// byte of a name that is not UTF-8 stands as U+DC80..U+DCFF, which the platform gives back as that
// byte, so the path names the same file), and bounded encoding of constant names.
#include "desktop/utf8_path.h"

namespace pf::desktop {

bool DecodePath(const char* bytes, uint64_t count, WidePath* out) {
  if (count == 0 || count > kMaxPathBytes) return false;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  size_t units = 0;
  for (size_t i = 0; i < count;) {
    const unsigned char lead = in[i];
    uint32_t code = 0;
    size_t extra = 0;
    uint32_t least = 0;  // the smallest code point of this length: a smaller one is overlong
    if (lead == 0) return false;
    // A byte that begins no UTF-8 sequence here stands for itself, as U+DC00 + byte.
    const auto escape = [&] {
      out->units[units++] = static_cast<char16_t>(0xDC00 + lead);
      ++i;
    };
    if (lead < 0x80) {
      code = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      code = lead & 0x1Fu, extra = 1, least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      code = lead & 0x0Fu, extra = 2, least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      code = lead & 0x07u, extra = 3, least = 0x10000;
    } else {
      escape();  // a continuation byte first, C0, C1 or F5..FF
      continue;
    }
    bool sequence = extra <= count - i - 1;
    for (size_t k = 1; sequence && k <= extra; ++k) {
      sequence = (in[i + k] & 0xC0) == 0x80;
      code = (code << 6) | (in[i + k] & 0x3Fu);
    }
    if (!sequence || code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      escape();
      continue;
    }
    i += extra + 1;
    if (code >= 0x10000) {
      code -= 0x10000;
      out->units[units++] = static_cast<char16_t>(0xD800 + (code >> 10));
      out->units[units++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out->units[units++] = static_cast<char16_t>(code);
    }
  }
  out->units[units] = 0;
  out->length = units;
  return true;
}

void EncodeName(const char16_t* text, char* out, size_t capacity) {
  size_t used = 0;
  for (; *text != 0; ++text) {
    uint32_t code = *text == u'\u200F' ? 0x200Cu : *text;
    if (code >= 0xD800 && code <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[1] - 0xDC00u);
      ++text;
    }
    unsigned char bytes[4];
    size_t n = 0;
    if (code < 0x80) {
      bytes[n++] = static_cast<unsigned char>(code);
    } else if (code < 0x800) {
      bytes[n++] = static_cast<unsigned char>(0xC0 | (code >> 6));
      bytes[n++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      bytes[n++] = static_cast<unsigned char>(0xE0 | (code >> 12));
      bytes[n++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
      bytes[n++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else {
      bytes[n++] = static_cast<unsigned char>(0xF0 | (code >> 18));
      bytes[n++] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
      bytes[n++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
      bytes[n++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    }
    if (n > capacity - 1 - used) break;
    for (size_t k = 0; k < n; ++k) out[used++] = static_cast<char>(bytes[k]);
  }
  out[used] = 0;
}

}  // namespace pf::desktop
