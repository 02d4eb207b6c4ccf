// Names as a folder snapshot keeps them: folded UTF-16 units written as bytes, one to three a unit
// (the UTF-8 forms of the units taken one by one, a surrogate too), so that an ASCII name costs a
// byte a unit. The code of each unit is prefix-free and keeps the order of the units, so two texts
// are equal, one starts with the other, or one sorts before the other exactly when the same holds
// for their units.
//
// A record is such a text in the snapshot's text block, after a header of one or two bytes: the
// length in bytes times two, plus one when a second text follows it, without header of its own
// beyond its length (see FolderSnapshot's raw names).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pf {

// The most bytes one unit takes.
inline constexpr size_t kBytesPerUnit = 3;

inline size_t EncodeUnit(char16_t unit, uint8_t* out) {
  if (unit < 0x80) {
    out[0] = static_cast<uint8_t>(unit);
    return 1;
  }
  if (unit < 0x800) {
    out[0] = static_cast<uint8_t>(0xC0 | (unit >> 6));
    out[1] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
    return 2;
  }
  out[0] = static_cast<uint8_t>(0xE0 | (unit >> 12));
  out[1] = static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F));
  out[2] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
  return 3;
}

// A text of bytes, not terminated.
struct ByteText {
  const uint8_t* bytes;
  size_t length;

  bool operator==(const ByteText& other) const {
    return length == other.length && std::memcmp(bytes, other.bytes, length) == 0;
  }
  bool StartsWith(const ByteText& start) const {
    return length >= start.length && std::memcmp(bytes, start.bytes, start.length) == 0;
  }
  bool operator<(const ByteText& other) const {
    const int order = std::memcmp(bytes, other.bytes, length < other.length ? length : other.length);
    return order < 0 || (order == 0 && length < other.length);
  }
};

// The header of a record: its length and whether a second text follows.
inline size_t WriteRecordHeader(size_t length, bool second, uint8_t* out) {
  const size_t value = length * 2 + (second ? 1 : 0);
  if (value < 0x80) {
    out[0] = static_cast<uint8_t>(value);
    return 1;
  }
  out[0] = static_cast<uint8_t>(0x80 | (value & 0x7F));
  out[1] = static_cast<uint8_t>(value >> 7);
  return 2;
}
// The most a header takes: lengths stay below 2^14 / 2 bytes.
inline constexpr size_t kMaxRecordHeader = 2;

// The text of the record at `offset`, and whether a second text follows it.
inline ByteText ReadRecord(const uint8_t* texts, uint32_t offset, bool* second = nullptr) {
  const uint8_t* at = texts + offset;
  size_t value = at[0];
  size_t header = 1;
  if ((value & 0x80) != 0) value = (value & 0x7F) | (size_t{at[1]} << 7), header = 2;
  if (second != nullptr) *second = (value & 1) != 0;
  return {at + header, value >> 1};
}

// The second text that follows a record (the caller knows that one does).
inline ByteText SecondText(const ByteText& record) {
  return ReadRecord(record.bytes + record.length, 0);
}

}  // namespace pf
