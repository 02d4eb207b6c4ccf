// The hooks of platform::HookFork on Linux, through pthread_atfork. A library registers its
// handlers with its own handle: glibc drops them when the library is unloaded, and a later load
// registers anew (the state below is the load's own data).
//
// The state is kHooked, kNotHooked, or the id of the process one of whose threads is registering
// the hooks. A fork in the middle of that leaves the child a thread short: when the fork came after
// the registration, the child's handler marks the hooks in place; when before, the child sees
// another process's id and registers them itself (no lock was taken yet: nothing else to undo).
#include <pthread.h>
#include <unistd.h>

#include <atomic>

#include "platform/platform.h"
#include "platform/posix/fork.h"

namespace pf::platform {

namespace {

constexpr pid_t kNotHooked = 0, kHooked = -1;
constinit std::atomic<pid_t> g_state{kNotHooked};
// The hooks, written before the handlers are registered and read by them; atomic, since what
// orders the two is the C library's own lock, which a thread checker does not see.
using Hook = void (*)();
constinit std::atomic<Hook> g_prepare{nullptr}, g_parent{nullptr}, g_child{nullptr};

void Prepare() { g_prepare.load(std::memory_order_acquire)(); }
void InParent() { g_parent.load(std::memory_order_acquire)(); }
void InChild() {
  g_state.store(kHooked, std::memory_order_relaxed);
  g_child.load(std::memory_order_acquire)();
  ForgetWatchesInChild();
}

}  // namespace

bool HookFork(const ForkHooks& hooks) {
  if (g_state.load(std::memory_order_acquire) == kHooked) return true;
  const pid_t self = getpid();
  for (;;) {
    pid_t state = g_state.load(std::memory_order_acquire);
    if (state == kHooked) return true;
    if ((state == kNotHooked || state != self) &&
        g_state.compare_exchange_strong(state, self, std::memory_order_acq_rel)) {
      g_prepare.store(hooks.prepare, std::memory_order_release);
      g_parent.store(hooks.parent, std::memory_order_release);
      g_child.store(hooks.child, std::memory_order_release);
      // Fails only for want of memory; a later call tries again.
      const bool hooked = pthread_atfork(&Prepare, &InParent, &InChild) == 0;
      g_state.store(hooked ? kHooked : kNotHooked, std::memory_order_release);
      return hooked;
    }
    // Another thread of this process registers them: whoever goes on must find them in place
    // before a fork.
    YieldThread();
  }
}

}  // namespace pf::platform
