// The one UTF-8 codec of the tree: strict decoding and encoding of one code point in UTF-8 and in
// UTF-16, and on them the conversions of texts and of names.
//
// Strict: a sequence that is not well-formed UTF-8 (a stray continuation byte, C0, C1, F5..FF, a
// sequence cut short, an overlong form, a surrogate written in UTF-8, a value past U+10FFFF) is
// never read as a character, so that two byte strings never decode to the same text. What a
// malformed byte becomes is the caller's choice: a strict conversion refuses the text, a name
// keeps the byte as an escape (below), a display puts U+FFFD in its place.
//
// Names: a Linux file name is any bytes but zero and '/'. UTF-16 carries one as its well-formed
// UTF-8 decoded and each other byte B (0x80..0xFF; every ASCII byte is well-formed) as the lone
// surrogate U+DC00 + B, the convention Python calls "surrogateescape". Every name then has exactly
// one UTF-16 form and comes back from it byte for byte.
//
// Nothing here allocates or calls the system: every conversion writes into the caller's buffer and
// says when it does not fit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pf::bytes {

inline constexpr char32_t kReplacement = 0xFFFD;  // what a display shows for what does not decode

constexpr bool IsSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

// The lone surrogate that stands for a byte of a name that is not part of well-formed UTF-8:
// U+DC80..U+DCFF for 0x80..0xFF.
constexpr bool IsByteEscape(char32_t code) { return code >= 0xDC80 && code <= 0xDCFF; }
constexpr char16_t EscapeOf(unsigned char byte) { return static_cast<char16_t>(0xDC00 + byte); }

// Bytes of UTF-8 that a code point takes, 1 to 4 (a surrogate is counted as three, as CESU would
// write it; no function here writes one).
// clang-format off
constexpr size_t Utf8Length(char32_t code) {
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}
// clang-format on

// The well-formed UTF-8 sequence at the start of `text` (`size` bytes, at least one): its length,
// 1 to 4, with its code point in `*code`; 0 when it is malformed, `*code` then unchanged.
size_t DecodeUtf8(const char* text, size_t size, char32_t* code);

// Writes the UTF-8 of `code`, a scalar value (at most U+10FFFF, no surrogate), into `out`, which
// has room for Utf8Length(code) bytes; returns that length.
size_t EncodeUtf8(char32_t code, char* out);

// The code point at the start of UTF-16 `text` (`size` units, at least one): a surrogate pair
// joined (length 2); any other unit as it is (length 1), a lone surrogate too, for the caller to
// judge.
size_t DecodeUtf16(const char16_t* text, size_t size, char32_t* code);

// Writes the UTF-16 of `code` (at most U+10FFFF) into `out`, room for two units; returns 1 or 2.
size_t EncodeUtf16(char32_t code, char16_t* out);

// Strict UTF-8 to UTF-16: the `count` bytes of `text` into `out` (`capacity` units), terminated;
// the units before the terminator in `*units`. False when the bytes are not well-formed UTF-8 or do
// not fit with the terminator; `out` is then undefined. A zero byte is U+0000, as UTF-8 has it.
bool Utf8ToUtf16(const char* text, size_t count, char16_t* out, size_t capacity, size_t* units);

// UTF-16 to UTF-8 for display: the `count` units of `text` into `out` (`capacity` bytes, at least
// one), terminated, cut before the first character that would not fit with the terminator; a lone
// surrogate as U+FFFD. Returns the bytes before the terminator.
size_t Utf16ToUtf8Cut(const char16_t* text, size_t count, char* out, size_t capacity);

// A name's bytes (`count`, no terminator needed) as UTF-16 with escapes into `out` (`capacity`
// units), terminated; the units before the terminator in `*units`. False only when it does not
// fit: every byte string has a UTF-16 form, and no more units than bytes.
bool NameToUtf16(const char* name, size_t count, char16_t* out, size_t capacity, size_t* units);

// A name's UTF-16 form (`count` units) back to its bytes into `out` (`capacity` bytes),
// terminated; the bytes before the terminator in `*length`. False, with `out` undefined, when
// the text is no name's form: a lone surrogate other than U+DC80..U+DCFF, an escape that does not
// stand where NameToUtf16 would have put it (escapes whose bytes together are well-formed UTF-8,
// as U+DCC3 U+DCA9 for the bytes of U+00E9, which name the file that U+00E9 names), or too
// long for `out` with the terminator.
bool NameToBytes(const char16_t* text, size_t count, char* out, size_t capacity, size_t* length);

// The bytes of a name's UTF-16 form (`count` units): an escape is its one byte, a pair four
// bytes, any other lone surrogate the three of U+FFFD.
size_t NameByteLength(const char16_t* text, size_t count);

}  // namespace pf::bytes
