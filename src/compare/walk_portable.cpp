// The portable form of the careful pass's walk: SSE2, which every x86-64 processor has, or plain
// words on other processors.
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "compare/walk_forms.h"
#include "compare/walk_helpers.h"
#include "persianfields.h"

namespace pf::walk {

namespace {

#define PF_WALK_TARGET
#if defined(__SSE2__)
#define PF_WALK_VECTOR 1

// Mask of the equal bytes among the 16 at `a` and `b`: bit k for byte k.
inline uint64_t EqualMask16(const uint8_t* a, const uint8_t* b) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
}

inline uint64_t DifferMask64(const uint8_t* a, const uint8_t* b) {
  return ~(EqualMask16(a, b) | EqualMask16(a + 16, b + 16) << 16 |
           EqualMask16(a + 32, b + 32) << 32 | EqualMask16(a + 48, b + 48) << 48);
}

#else
#define PF_WALK_VECTOR 0

// Length of the common prefix, four 8-byte words per round.
[[gnu::always_inline]] inline size_t CommonPrefixInline(const uint8_t* a, const uint8_t* b, size_t count) {
  size_t k = 0;
  while (k + 32 <= count) {
    const uint64_t d0 = Load8(a + k) ^ Load8(b + k);
    const uint64_t d1 = Load8(a + k + 8) ^ Load8(b + k + 8);
    const uint64_t d2 = Load8(a + k + 16) ^ Load8(b + k + 16);
    const uint64_t d3 = Load8(a + k + 24) ^ Load8(b + k + 24);
    if ((d0 | d1 | d2 | d3) != 0) {
      if (d0 != 0) return k + FirstDifferingByte(d0);
      if (d1 != 0) return k + 8 + FirstDifferingByte(d1);
      if (d2 != 0) return k + 16 + FirstDifferingByte(d2);
      return k + 24 + FirstDifferingByte(d3);
    }
    k += 32;
  }
  return CommonPrefixTail(a, b, k, count);
}

#endif

#include "compare/careful_walk.inc"

#undef PF_WALK_TARGET
#undef PF_WALK_VECTOR

}  // namespace

void WalkPendingPortable(const uint8_t* first, uint32_t first_count, const uint8_t* second,
                         uint32_t second_count, WalkState* state) {
  WalkPendingPass(first, first_count, second, second_count, state);
}

size_t CommonPrefixPortable(const uint8_t* a, const uint8_t* b, size_t count) {
  return CommonPrefixPass(a, b, count);
}

}  // namespace pf::walk
