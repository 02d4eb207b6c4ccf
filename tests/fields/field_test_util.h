// Helpers of the field tests: value calls through the real export table with a buffer whose
// untouched bytes can be seen, and the local offset the test runs under.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "persianfields.h"
#include "test_support.h"

namespace pf::test {

inline constexpr unsigned char kFill = 0xAB;

// A value buffer of 512 bytes, all kFill until a call writes.
struct ValueBuffer {
  alignas(8) unsigned char bytes[512];
  ValueBuffer() { std::memset(bytes, kFill, sizeof bytes); }
  bool Untouched() const {
    for (unsigned char b : bytes) {
      if (b != kFill) return false;
    }
    return true;
  }
  template <typename T>
  T As() const {
    T v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
  }
  // UTF-16 text from `offset` up to its terminator.
  std::u16string Wide(size_t offset = 0) const {
    std::u16string out;
    for (size_t i = offset; i + 1 < sizeof bytes; i += 2) {
      char16_t u;
      std::memcpy(&u, bytes + i, 2);
      if (u == 0) break;
      out += u;
    }
    return out;
  }
  std::string Narrow() const { return std::string(reinterpret_cast<const char*>(bytes)); }
};

inline int32_t GetValue(const std::string& path, int32_t index, ValueBuffer* buffer, int32_t unit = 0,
                        int32_t flags = 0, int32_t capacity = 512) {
  const std::u16string wide = U16(path);
  return Plugin().GetValueW(wide.c_str(), index, unit, buffer->bytes, capacity, flags);
}

// The local offset this process runs under: Tehran keeps +03:30 all year, UTC none.
inline int64_t OffsetMinutes() {
  const char* tz = std::getenv("TZ");
  return tz != nullptr && std::strcmp(tz, "Asia/Tehran") == 0 ? 210 : 0;
}
inline bool InTehran() { return OffsetMinutes() != 0; }

inline std::string Codes(const std::u16string& text) {
  std::string out;
  char unit[8];
  for (char16_t u : text) {
    std::snprintf(unit, sizeof unit, "U+%04X ", static_cast<unsigned>(u));
    out += unit;
  }
  return out;
}

}  // namespace pf::test
