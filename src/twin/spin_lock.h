// A spin lock over one flag of plain data (set up before any code runs, nothing to destroy), for
// the kept listings of field 25: held for short work only, never while a folder is read, so that a
// thread that finds it taken lets others run and tries again.
#pragma once

#include <atomic>

#include "platform/platform.h"

namespace pf {

// Takes `flag`, waiting while another thread holds it.
inline void TakeSpinLock(std::atomic_flag& flag) {
  while (flag.test_and_set(std::memory_order_acquire)) {
    while (flag.test(std::memory_order_relaxed)) platform::YieldThread();
  }
}
inline void GiveSpinLock(std::atomic_flag& flag) { flag.clear(std::memory_order_release); }

// Holds `flag` for its scope.
class SpinLock {
 public:
  explicit SpinLock(std::atomic_flag& flag) : flag_(flag) { TakeSpinLock(flag_); }
  ~SpinLock() { GiveSpinLock(flag_); }
  SpinLock(const SpinLock&) = delete;
  SpinLock& operator=(const SpinLock&) = delete;

 private:
  std::atomic_flag& flag_;
};

}  // namespace pf
