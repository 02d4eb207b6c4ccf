// The library's pseudo-random generator: a linear congruential generator whose state belongs to
// the calling thread. The thread that loads the library is seeded with the load time; any other
// thread seeds itself at its first draw.
#pragma once

#include <cstdint>

namespace pf {

// Sets the calling thread's state.
void SeedRandom(uint32_t seed);

// Steps the calling thread's state (state * 214013 + 2531011, modulo 2^32) and yields bits 16..30
// of the new state, 0..32767. A thread that was never seeded first seeds itself from the current
// time in seconds mixed with its own identity, so that threads and sessions draw different
// sequences.
int32_t NextRandom();

// One step of the generator, for callers that follow a sequence without drawing from it.
constexpr uint32_t StepRandomState(uint32_t state) { return state * 214013u + 2531011u; }
constexpr int32_t RandomOutput(uint32_t state) { return static_cast<int32_t>((state >> 16) & 0x7FFF); }

}  // namespace pf
