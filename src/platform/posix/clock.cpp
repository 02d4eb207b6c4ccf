// Clock and local time on Linux. Local time is what the Windows conversions give: a stamp is
// shifted by the *current* offset from UTC (TZ and its present daylight-saving state), the same
// offset both ways, so that a stamp read and written back comes back exactly.
#include <time.h>

#include "calendar/file_time.h"
#include "platform/platform.h"

namespace pf::platform {

namespace {

// The present offset of local time from UTC, in ticks.
bool CurrentOffsetTicks(int64_t* offset) {
  const time_t now = time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local) == nullptr) return false;
  *offset = static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond;
  return true;
}

}  // namespace

bool StampToLocalTime(FileStamp utc, SYSTEMTIME* local) {
  int64_t offset = 0;
  if (!CurrentOffsetTicks(&offset) || utc.ticks >= (uint64_t{1} << 63)) return false;
  int64_t shifted = 0;
  if (__builtin_add_overflow(static_cast<int64_t>(utc.ticks), offset, &shifted) || shifted < 0) return false;
  return TicksToSystemTime(static_cast<uint64_t>(shifted), local);
}

bool LocalTimeToStamp(const SYSTEMTIME& local, FileStamp* utc) {
  int64_t offset = 0;
  uint64_t ticks = 0;
  if (!CurrentOffsetTicks(&offset) || !SystemTimeToTicks(local, &ticks)) return false;
  const int64_t shifted = static_cast<int64_t>(ticks) - offset;
  if (shifted < 0) return false;
  utc->ticks = static_cast<uint64_t>(shifted);
  return true;
}

int64_t CurrentTimeSeconds() { return static_cast<int64_t>(time(nullptr)); }

uint32_t TickCount() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1'000'000u;
  return static_cast<uint32_t>(ms);
}

}  // namespace pf::platform
