// The choice of the careful pass's walk: the fastest form the processor can run, unless a test
// forced another.
#include <atomic>

#include "compare/text_compare.h"
#include "compare/walk_forms.h"

namespace pf {

namespace {

bool ProcessorHasAvx2() {
#if PF_HAVE_AVX2_PASS
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2");
#else
  return false;
#endif
}

// The processor's answer, kept after the first ask: 0 not asked yet, 1 no, 2 yes. It cannot change
// while the process runs, so two threads that ask first at once keep the same answer. (Not a
// function-local static: its guard would bring the runtime's locks and exceptions into the DLL.)
std::atomic<int> g_avx2_known{0};

bool Avx2Available() {
  int known = g_avx2_known.load(std::memory_order_relaxed);
  if (known == 0) {
    known = ProcessorHasAvx2() ? 2 : 1;
    g_avx2_known.store(known, std::memory_order_relaxed);
  }
  return known == 2;
}

// The form a test forced, or kFastest. Every form leaves the same state from the same bytes (the
// tests and the fuzz target hold each against the step-by-step walk), so this choice, shared by
// all threads, changes the speed of a walk and never its answer.
std::atomic<WalkPass> g_forced_pass{WalkPass::kFastest};

WalkPass CurrentPass() {
  const WalkPass forced = g_forced_pass.load(std::memory_order_relaxed);
  if (forced != WalkPass::kFastest) return forced;
  return Avx2Available() ? WalkPass::kAvx2 : WalkPass::kPortable;
}

}  // namespace

bool WalkPassAvailable(WalkPass pass) { return pass != WalkPass::kAvx2 || Avx2Available(); }

bool ForceWalkPass(WalkPass pass) {
  if (!WalkPassAvailable(pass)) return false;
  g_forced_pass.store(pass, std::memory_order_relaxed);
  return true;
}

size_t CommonPrefix(const uint8_t* a, const uint8_t* b, size_t count) {
#if PF_HAVE_AVX2_PASS
  if (CurrentPass() == WalkPass::kAvx2) return walk::CommonPrefixAvx2(a, b, count);
#endif
  return walk::CommonPrefixPortable(a, b, count);
}

void WalkPending(const uint8_t* first, uint32_t first_count, const uint8_t* second,
                 uint32_t second_count, WalkState* state) {
#if PF_HAVE_AVX2_PASS
  if (CurrentPass() == WalkPass::kAvx2) {
    walk::WalkPendingAvx2(first, first_count, second, second_count, state);
    return;
  }
#endif
  walk::WalkPendingPortable(first, first_count, second, second_count, state);
}

}  // namespace pf
