// statx time stamps to the stamps of the interface (100-ns ticks since 1601-01-01 UTC).
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "calendar/file_time.h"

namespace pf::platform::posix {

// Some file systems (tmpfs) keep 64-bit seconds, far beyond what a stamp holds: those give the
// largest stamp, which no conversion accepts, and seconds before 1601 give 0.
inline uint64_t StatxTicks(const statx_timestamp& t) {
  constexpr int64_t kLastSecond = INT64_MAX / kTicksPerSecond - kUnixEpochSeconds - 1;
  if (t.tv_sec > kLastSecond) return UINT64_MAX;
  if (t.tv_sec < -kUnixEpochSeconds) return 0;
  return static_cast<uint64_t>((t.tv_sec + kUnixEpochSeconds) * kTicksPerSecond + t.tv_nsec / 100);
}

}  // namespace pf::platform::posix
