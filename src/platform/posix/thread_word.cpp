// The per-thread word on Linux: the system's native thread-local storage, a plain word with no
// constructor or destructor, which the loader frees with the library.
#include <sched.h>

#include "platform/platform.h"

namespace pf::platform {

namespace {
thread_local uint64_t t_word = 0;
}  // namespace

uint64_t LoadThreadWord() { return t_word; }
void StoreThreadWord(uint64_t word) { t_word = word; }
void ReleaseThreadWords() {}

void YieldThread() { sched_yield(); }

}  // namespace pf::platform
