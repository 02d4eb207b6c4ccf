/*
 * Converts text between UTF-8, UTF-16 and code points into buffers the caller supplies. The UTF-8
 * decoder is strict: overlong forms, surrogates and values above 0x10FFFF all return 0. The Name
 * functions carry names that are not UTF-8 through UTF-16: NameToUtf16 turns each undecodable byte
 * into EscapeOf of it, and NameToBytes turns the escape back into the byte and refuses text whose
 * bytes would not read back to it.
 */
#include "bytes/utf8.h"

namespace pf::bytes {

// size must be at least 1, because the lead byte is read unconditionally. E2 82 AC gives 0x20AC in
// three bytes, while E0 80 80 builds 0, which is below 0x800 and is refused.
size_t DecodeUtf8(const char* text, size_t size, char32_t* code) {
  const auto* in = reinterpret_cast<const unsigned char*>(text);
  const unsigned char lead = in[0];
  if (lead < 0x80) {
    *code = lead;
    return 1;
  }
  size_t extra = 0;
  char32_t value = 0;
  char32_t least = 0;  // the smallest value of this length: below it the form is overlong
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, value = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, value = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, value = lead & 0x07u, least = 0x10000;
  } else {
    return 0;  // a continuation byte first, C0 and C1 (always overlong), F5..FF
  }
  if (extra >= size) return 0;  // cut short by the end
  for (size_t k = 1; k <= extra; ++k) {
    if ((in[k] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (in[k] & 0x3Fu);
  }
  if (value < least || value > 0x10FFFF || IsSurrogate(value)) return 0;
  *code = value;
  return extra + 1;
}

size_t EncodeUtf8(char32_t code, char* out) {
  auto* o = reinterpret_cast<unsigned char*>(out);
  const size_t n = Utf8Length(code);
  static constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  if (n == 1) {
    o[0] = static_cast<unsigned char>(code);
    return 1;
  }
  // Continuation bytes are filled from the last, six bits each. For 0x20AC this writes AC, then
  // 82, leaving 2 for the lead E2.
  for (size_t k = n - 1; k > 0; --k, code >>= 6) o[k] = static_cast<unsigned char>(0x80 | (code & 0x3F));
  o[0] = static_cast<unsigned char>(kLead[n] | code);
  return n;
}

// A lone surrogate comes back as itself in one unit. D83D DE00 gives 0x1F600.
size_t DecodeUtf16(const char16_t* text, size_t size, char32_t* code) {
  const char16_t unit = text[0];
  if (unit >= 0xD800 && unit <= 0xDBFF && size > 1 && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
    *code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[1] - 0xDC00u);
    return 2;
  }
  *code = unit;
  return 1;
}

size_t EncodeUtf16(char32_t code, char16_t* out) {
  if (code < 0x10000) {
    out[0] = static_cast<char16_t>(code);
    return 1;
  }
  code -= 0x10000;
  out[0] = static_cast<char16_t>(0xD800 + (code >> 10));
  out[1] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
  return 2;
}

bool Utf8ToUtf16(const char* text, size_t count, char16_t* out, size_t capacity, size_t* units) {
  size_t o = 0;
  for (size_t i = 0; i < count;) {
    char32_t code;
    const size_t n = DecodeUtf8(text + i, count - i, &code);
    if (n == 0) return false;
    i += n;
    if ((code < 0x10000 ? 1 : 2) >= capacity - o) return false;  // the terminator keeps its place
    o += EncodeUtf16(code, out + o);
  }
  // Empty input skips the loop, so a zero capacity is refused here.
  if (capacity == 0) return false;
  out[o] = 0;
  *units = o;
  return true;
}

// Writes whole characters only, stops at the first that no longer fits, and always terminates, so
// capacity must be at least 1. Returns the bytes written.
size_t Utf16ToUtf8Cut(const char16_t* text, size_t count, char* out, size_t capacity) {
  size_t o = 0;
  for (size_t i = 0; i < count;) {
    char32_t code;
    i += DecodeUtf16(text + i, count - i, &code);
    if (IsSurrogate(code)) code = kReplacement;
    if (Utf8Length(code) > capacity - 1 - o) break;
    o += EncodeUtf8(code, out + o);
  }
  out[o] = 0;
  return o;
}

bool NameToUtf16(const char* name, size_t count, char16_t* out, size_t capacity, size_t* units) {
  size_t o = 0;
  for (size_t i = 0; i < count;) {
    char32_t code;
    size_t n = DecodeUtf8(name + i, count - i, &code);
    // A byte that does not decode becomes EscapeOf of that byte, so only a lack of space fails.
    if (n == 0) code = EscapeOf(static_cast<unsigned char>(name[i])), n = 1;
    i += n;
    if ((code < 0x10000 ? 1 : 2) >= capacity - o) return false;
    o += EncodeUtf16(code, out + o);
  }
  if (capacity == 0) return false;
  out[o] = 0;
  *units = o;
  return true;
}

namespace {

// True when `bytes` read back by NameToUtf16 give exactly the `count` units of `text`: no escape
// joined its neighbours into a character.
bool ReadsBackAs(const char* bytes, size_t length, const char16_t* text, size_t count) {
  size_t j = 0;
  for (size_t i = 0; i < length;) {
    char32_t code;
    size_t n = DecodeUtf8(bytes + i, length - i, &code);
    if (n == 0) code = EscapeOf(static_cast<unsigned char>(bytes[i])), n = 1;
    i += n;
    char16_t units[2];
    const size_t m = EncodeUtf16(code, units);
    for (size_t k = 0; k < m; ++k, ++j)
      if (j >= count || text[j] != units[k]) return false;
  }
  return j == count;
}

}  // namespace

bool NameToBytes(const char16_t* text, size_t count, char* out, size_t capacity, size_t* length) {
  size_t o = 0;
  bool escaped = false;
  for (size_t i = 0; i < count;) {
    char32_t code;
    i += DecodeUtf16(text + i, count - i, &code);
    // An escape becomes its raw byte again (the code minus 0xDC00), keeping a place for the
    // terminator.
    if (IsByteEscape(code)) {
      if (o + 1 >= capacity) return false;
      out[o++] = static_cast<char>(code - 0xDC00);
      escaped = true;
      continue;
    }
    if (IsSurrogate(code)) return false;
    if (Utf8Length(code) >= capacity - o) return false;
    o += EncodeUtf8(code, out + o);
  }
  // Escapes of C3 and A9 written side by side form the bytes of U+00E9. These read back as one
  // unit, not two escapes, so such text is refused.
  if (capacity == 0) return false;
  // Escapes only: characters always read back as themselves.
  if (escaped && !ReadsBackAs(out, o, text, count)) return false;
  out[o] = 0;
  *length = o;
  return true;
}

// Escapes count one byte each, lone surrogates count kReplacement's length, and no terminator is
// counted.
size_t NameByteLength(const char16_t* text, size_t count) {
  size_t total = 0;
  for (size_t i = 0; i < count;) {
    char32_t code;
    i += DecodeUtf16(text + i, count - i, &code);
    total += IsByteEscape(code) ? 1 : Utf8Length(IsSurrogate(code) ? kReplacement : code);
  }
  return total;
}

}  // namespace pf::bytes
