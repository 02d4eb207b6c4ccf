// The slow, obvious comparison as text that the tests and the fuzz target hold the real one
// against: one byte-by-byte walk over both whole inputs in memory, with the steps and the end rule
// written as text_compare.h states them, and nothing else (no pieces, no block compares, no
// vectors).
#pragma once

#include <cstdint>
#include <string>

namespace pf::test {

// One step-by-step walk over both whole inputs, then the end rule: 1, 100 or 0.
int32_t ReferenceCompare(const std::string& first, const std::string& second);

// The state of a step-by-step walk, as the comparison keeps it.
struct ReferenceWalk {
  uint32_t taken[2];
  bool pending_cr[2];
  int32_t result;
};
// Walks from `state` while both sides have a pending byte and no difference was met.
void ReferenceWalkPending(const uint8_t* first, uint32_t first_count, const uint8_t* second,
                          uint32_t second_count, ReferenceWalk* state);

}  // namespace pf::test
