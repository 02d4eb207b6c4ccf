#include "fields/random.h"

#include <atomic>

#include "platform/platform.h"

namespace pf {

namespace {

// The thread's state lives in the platform's per-thread word: bit 32 tells that the thread was
// seeded, the low 32 bits are the state. A word of 0 is a thread that was never seeded.
constexpr uint64_t kSeeded = uint64_t{1} << 32;

// Counts the threads that seeded themselves: a thread's identity may be handed to a new thread
// once the old one has ended, within the same second.
std::atomic<uint32_t> g_self_seeded{0};

// A seed for a thread that nobody seeded: the time in seconds, mixed with the thread's identity
// and its place among self-seeded threads through a 64-bit finalizer, so that neighbouring
// values land far apart.
uint32_t SelfSeed() {
  uint64_t mix = static_cast<uint64_t>(platform::CurrentTimeSeconds());
  // The thread's identity is where its stack lies: no two running threads share it, and asking
  // the threads library instead would have it allocate a record for a thread it did not start.
  const char here = 0;
  mix ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&here)) * 0x9E3779B97F4A7C15ull;
  mix += static_cast<uint64_t>(g_self_seeded.fetch_add(1, std::memory_order_relaxed)) << 32;
  mix ^= mix >> 33;
  mix *= 0xFF51AFD7ED558CCDull;
  mix ^= mix >> 33;
  return static_cast<uint32_t>(mix ^ (mix >> 32));
}

}  // namespace

void SeedRandom(uint32_t seed) { platform::StoreThreadWord(kSeeded | seed); }

int32_t NextRandom() {
  const uint64_t word = platform::LoadThreadWord();
  const uint32_t state = (word & kSeeded) != 0 ? static_cast<uint32_t>(word) : SelfSeed();
  const uint32_t next = StepRandomState(state);
  platform::StoreThreadWord(kSeeded | next);
  return RandomOutput(next);
}

}  // namespace pf
