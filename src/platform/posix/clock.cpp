// Clock and local time on Linux. Local time is what every Linux program shows (ls, the file
// managers' own columns): a stamp is shifted by the offset of the zone's rules in force at the
// stamp's own date (TZ, else /etc/localtime), summer time included, as localtime_r finds it. Tehran
// kept summer time (+04:30) until 2022: a file written there at 10:00 on 2021-07-01 shows 10:00,
// also today. (The Windows side keeps the Windows convention of the current offset.)
//
// Only localtime_r is asked, never mktime: mktime reads TZ again on every call, which another
// thread may be changing, while localtime_r works from the rules read once (tzset, below) and
// takes glibc's own lock. The way back from local time is worked here from localtime_r's offsets.
#include <time.h>

#include <mutex>

#include "calendar/file_time.h"
#include "platform/platform.h"

namespace pf::platform {

namespace {

// The zone's offset from UTC, in seconds, in force at `utc_seconds` (since 1970).
bool OffsetAt(int64_t utc_seconds, int64_t* offset) {
  static std::once_flag zone_read;
  std::call_once(zone_read, [] { tzset(); });
  const time_t at = static_cast<time_t>(utc_seconds);
  struct tm local;
  if (localtime_r(&at, &local) == nullptr) return false;
  *offset = local.tm_gmtoff;
  return true;
}

// Ticks since 1601 as whole seconds since 1970 and the ticks below the second.
void SplitTicks(uint64_t ticks, int64_t* seconds, int64_t* below) {
  const int64_t t = static_cast<int64_t>(ticks);
  *seconds = t / kTicksPerSecond - kUnixEpochSeconds;
  *below = t % kTicksPerSecond;
}

}  // namespace

bool StampToLocalTime(FileStamp utc, SYSTEMTIME* local) {
  if (utc.ticks >= (uint64_t{1} << 63)) return false;
  int64_t seconds = 0, below = 0, offset = 0;
  SplitTicks(utc.ticks, &seconds, &below);
  if (!OffsetAt(seconds, &offset)) return false;
  int64_t shifted = 0;
  if (__builtin_add_overflow(static_cast<int64_t>(utc.ticks), offset * kTicksPerSecond, &shifted) || shifted < 0)
    return false;
  return TicksToSystemTime(static_cast<uint64_t>(shifted), local);
}

// A local time names the instants u for which u + offset(u) is that local time. Every offset that
// can be in force there is in force within a day of it, so the offsets found a day before, at and
// a day after it (taken as if it were UTC) are the candidates; each gives an instant, which counts
// when its own offset is the one that gave it. Usually one counts. In the hour repeated when the
// clocks go back two do: the one with `near`'s offset is taken (a value read from a stamp and
// written back lands on that stamp, and a date moved to another day keeps summer or winter time
// where it can), else the one nearest `near`. In the hour skipped when they go forward none does:
// that local time never happens, and it is refused, as `touch -d` and `date -d` refuse it.
bool LocalTimeToStamp(const SYSTEMTIME& local, FileStamp near, FileStamp* utc) {
  uint64_t ticks = 0;
  if (!SystemTimeToTicks(local, &ticks)) return false;
  int64_t as_if_utc = 0, below = 0;
  SplitTicks(ticks, &as_if_utc, &below);
  int64_t near_offset = 0;
  bool near_known = false;
  int64_t near_seconds = 0;
  if (near.ticks < (uint64_t{1} << 63)) {
    int64_t near_below = 0;
    SplitTicks(near.ticks, &near_seconds, &near_below);
    near_known = OffsetAt(near_seconds, &near_offset);
  }

  bool found = false;
  int64_t best = 0;
  int64_t best_offset = 0;
  int64_t tried[3];
  int tried_count = 0;
  for (const int64_t probe : {as_if_utc - 86'400, as_if_utc, as_if_utc + 86'400}) {
    int64_t offset = 0;
    if (!OffsetAt(probe, &offset)) return false;
    bool seen = false;
    for (int i = 0; i < tried_count; ++i) seen = seen || tried[i] == offset;
    if (seen) continue;
    tried[tried_count++] = offset;
    const int64_t instant = as_if_utc - offset;
    int64_t offset_there = 0;
    if (!OffsetAt(instant, &offset_there)) return false;
    if (offset_there != offset) continue;
    if (found) {
      // Two instants: the one of near's offset, else the nearer one.
      const bool keeps_offset = near_known && offset == near_offset;
      const bool best_keeps = near_known && best_offset == near_offset;
      const auto distance = [&](int64_t s) { return s > near_seconds ? s - near_seconds : near_seconds - s; };
      const bool better = keeps_offset != best_keeps ? keeps_offset : distance(instant) < distance(best);
      if (!better) continue;
    }
    found = true;
    best = instant;
    best_offset = offset;
  }
  if (!found) return false;
  const int64_t result = (best + kUnixEpochSeconds) * kTicksPerSecond + below;
  if (result < 0) return false;
  utc->ticks = static_cast<uint64_t>(result);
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
