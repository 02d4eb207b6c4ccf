// What every form of the careful pass's walk shares: the two line-end bytes and the word-wise
// helpers of its block compares. Internal to the comparison.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pf::walk {

inline constexpr uint8_t kCr = 13;
inline constexpr uint8_t kLf = 10;

// Index of the first differing byte within two 8-byte words loaded from memory, given their
// exclusive or (nonzero).
inline size_t FirstDifferingByte(uint64_t difference) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<size_t>(std::countr_zero(difference)) / 8;
  } else {
    return static_cast<size_t>(std::countl_zero(difference)) / 8;
  }
}

inline uint64_t Load8(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The common prefix from byte `k` on, by 8-byte words and then bytes: the end of the block loops
// of every form of the walk.
[[gnu::always_inline]] inline size_t CommonPrefixTail(const uint8_t* a, const uint8_t* b, size_t k, size_t count) {
  while (k + 8 <= count) {
    const uint64_t d = Load8(a + k) ^ Load8(b + k);
    if (d != 0) return k + FirstDifferingByte(d);
    k += 8;
  }
  while (k < count && a[k] == b[k]) ++k;
  return k;
}

}  // namespace pf::walk
