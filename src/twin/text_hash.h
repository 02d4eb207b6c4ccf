// The one hash of field 25's tables (the stem sets of a snapshot and the kept listings by folder
// text and by watch): FNV-1a over the units of a text, then a mix of all 64 bits, since linear
// probing takes the low bits of a hash and a stem set's tags the high ones.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pf {

// Spreads every bit of `key` over all 64.
constexpr uint64_t MixHash(uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdu;
  key ^= key >> 33;
  return key;
}

// A text of bytes or of UTF-16 units.
template <typename Unit>
constexpr uint64_t HashText(const Unit* text, size_t length) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (size_t i = 0; i < length; ++i) {
    hash ^= text[i];
    hash *= 0x100000001b3u;
  }
  return MixHash(hash);
}

}  // namespace pf
