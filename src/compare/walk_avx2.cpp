// The form of the careful pass's walk with 32-byte vectors (AVX2, with BMI1 and BMI2). Only the
// functions here use the instructions, and they run only where the processor has them
// (walk_selection.cpp); the rest of the build stays baseline x86-64.
#include "compare/walk_forms.h"

#if PF_HAVE_AVX2_PASS

#include <immintrin.h>

#include <bit>
#include <cstring>

#include "compare/walk_helpers.h"
#include "persianfields.h"

namespace pf::walk {

namespace {

#define PF_WALK_TARGET [[gnu::target("avx2,bmi,bmi2")]]
#define PF_WALK_VECTOR 1

PF_WALK_TARGET inline uint64_t EqualMask32(const uint8_t* a, const uint8_t* b) {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
  const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, y)));
}

PF_WALK_TARGET inline uint64_t DifferMask64(const uint8_t* a, const uint8_t* b) {
  return ~(EqualMask32(a, b) | EqualMask32(a + 32, b + 32) << 32);
}

#include "compare/careful_walk.inc"

}  // namespace

PF_WALK_TARGET void WalkPendingAvx2(const uint8_t* first, uint32_t first_count, const uint8_t* second,
                                    uint32_t second_count, WalkState* state) {
  WalkPendingPass(first, first_count, second, second_count, state);
}

PF_WALK_TARGET size_t CommonPrefixAvx2(const uint8_t* a, const uint8_t* b, size_t count) {
  return CommonPrefixPass(a, b, count);
}

#undef PF_WALK_TARGET
#undef PF_WALK_VECTOR

}  // namespace pf::walk

#endif  // PF_HAVE_AVX2_PASS
