#include "platform/random.h"

#include <atomic>
#include <functional>
#include <thread>

#include "platform/platform.h"

namespace pf {

namespace {

struct RandomState {
  uint32_t value;
  bool seeded;
};
thread_local RandomState t_random{1, false};

// Counts the threads that seeded themselves: a thread's identity may be handed to a new thread
// once the old one has ended, within the same second.
std::atomic<uint32_t> g_self_seeded{0};

// A seed for a thread that nobody seeded: the time in seconds, mixed with the thread's identity
// and its place among self-seeded threads through a 64-bit finalizer, so that neighbouring
// values land far apart.
uint32_t SelfSeed() {
  uint64_t mix = static_cast<uint64_t>(platform::CurrentTimeSeconds());
  mix ^= static_cast<uint64_t>(std::hash<std::thread::id>{}(std::this_thread::get_id())) *
         0x9E3779B97F4A7C15ull;
  mix += static_cast<uint64_t>(g_self_seeded.fetch_add(1, std::memory_order_relaxed)) << 32;
  mix ^= mix >> 33;
  mix *= 0xFF51AFD7ED558CCDull;
  mix ^= mix >> 33;
  return static_cast<uint32_t>(mix ^ (mix >> 32));
}

}  // namespace

void SeedRandom(uint32_t seed) {
  t_random.value = seed;
  t_random.seeded = true;
}

int32_t NextRandom() {
  if (!t_random.seeded) SeedRandom(SelfSeed());
  t_random.value = StepRandomState(t_random.value);
  return RandomOutput(t_random.value);
}

}  // namespace pf
