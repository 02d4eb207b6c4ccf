// The forms of the careful pass's walk, each in its own file, and whether this build has the AVX2
// one. walk_selection.cpp chooses among them; text_compare.h says what each must leave.
// Internal to the comparison.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compare/text_compare.h"

#if defined(__x86_64__)
#define PF_HAVE_AVX2_PASS 1
#else
#define PF_HAVE_AVX2_PASS 0
#endif

namespace pf::walk {

// The portable form (walk_portable.cpp): SSE2 masks where the build targets x86-64, words
// elsewhere.
void WalkPendingPortable(const uint8_t* first, uint32_t first_count, const uint8_t* second,
                         uint32_t second_count, WalkState* state);
size_t CommonPrefixPortable(const uint8_t* a, const uint8_t* b, size_t count);

#if PF_HAVE_AVX2_PASS
// The form with 32-byte vectors (walk_avx2.cpp), for processors with AVX2, BMI1 and BMI2 only.
void WalkPendingAvx2(const uint8_t* first, uint32_t first_count, const uint8_t* second,
                     uint32_t second_count, WalkState* state);
size_t CommonPrefixAvx2(const uint8_t* a, const uint8_t* b, size_t count);
#endif

}  // namespace pf::walk
