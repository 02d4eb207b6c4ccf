// How finely a file system keeps its time stamps, learned from the stamps themselves, and where its
// range ends, and the rules built on them: when a stamp read back after an edit is the one written,
// and when it is the file system's cut of it (an edit that the file system could not hold is
// undone); anything else is another program's. Pure arithmetic over stamps in 100-ns ticks, the
// same on both systems. (Field 25 asks no stamp whether a folder changed: its kept listings hear of
// changes from the system, snapshot_cache.h.)
#pragma once

#include <cstdint>

#include "calendar/file_time.h"
#include "platform/records.h"

namespace pf::platform {

// The ticks a file system may keep, coarsest first, in 100-ns units: two seconds (FAT), a second
// (ext4 with 128-byte inodes, ext3, many network shares), and the decimal fractions below it.
inline constexpr uint64_t kStampTicks[] = {20'000'000, 10'000'000, 1'000'000, 100'000, 10'000, 1'000, 100, 10, 1};

// The coarsest tick of which `stamp` is a whole multiple. A stamp of a fine clock that falls on a
// whole second by chance (one in ten million) is taken for a coarse one: the rule below then
// allows a little more, which never makes an answer wrong.
constexpr uint64_t StampTickOf(uint64_t stamp) {
  for (const uint64_t tick : kStampTicks) {
    if (stamp % tick == 0) return tick;
  }
  return 1;
}

constexpr uint64_t StampDistance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

// True when `read`, read back right after `written` was written, is `written` as a file system of
// `read`'s tick keeps it: less than one such tick away. Coarseness alone is no failure; a stamp
// the file system cut to its range (1901 or 2446 on ext4, 2038 with 128-byte inodes) is.
constexpr bool StampKept(uint64_t written, uint64_t read) {
  return StampDistance(written, read) < StampTickOf(read);
}

inline constexpr uint64_t kStampDay = 864'000'000'000;

// The same for a file system that keeps a last-access stamp as a date only (FAT): `read` is the
// start of a local day (`read_local`, its local calendar time) less than a day from `written`.
constexpr bool StampKeptAsDay(uint64_t written, uint64_t read, const SYSTEMTIME& read_local) {
  return read_local.wHour == 0 && read_local.wMinute == 0 && read_local.wSecond == 0 &&
         read_local.wMilliseconds == 0 && StampDistance(written, read) < kStampDay;
}

// ---- Range ends --------------------------------------------------------------------------------

// A file system that cannot hold a stamp's date keeps the nearest end of its range instead, on a
// whole second, and answers success. These are the ends in use, in seconds since 1970-01-01 UTC:
// a signed 32-bit count (ext2/3, ext4 with 128-byte inodes, XFS, and the lower end of ext4), an
// unsigned one (NFS version 3, some FUSE file systems), ext4's 34-bit upper end, XFS's big
// timestamps, HFS+ (1904 to 2040), and FAT and exFAT mounted in UTC (1980 to 2107). Where FAT keeps
// local time (Windows, and Linux mounted with a zone) its ends are local calendar times: below.
struct StampRangeEnd {
  int64_t seconds;
  bool upper;  // the last second the file system holds, else the first
};
inline constexpr StampRangeEnd kStampRangeEnds[] = {
    {-2'147'483'648, false},  // 1901-12-13 20:45:52
    {0, false},               // 1970-01-01 00:00:00
    {-2'082'844'800, false},  // 1904-01-01 00:00:00
    {315'532'800, false},     // 1980-01-01 00:00:00
    {2'147'483'647, true},    // 2038-01-19 03:14:07
    {4'294'967'295, true},    // 2106-02-07 06:28:15
    {15'032'385'535, true},   // 2446-05-10 22:38:55
    {16'299'260'425, true},   // 2486-07-02 08:20:25
    {2'212'122'495, true},    // 2040-02-06 06:28:15
    {4'354'819'198, true},    // 2107-12-31 23:59:58
    {4'354'819'199, true},    // 2107-12-31 23:59:59
};

constexpr uint64_t RangeEndTicks(int64_t seconds) {
  return static_cast<uint64_t>((seconds + kUnixEpochSeconds) * kTicksPerSecond);
}

// True when `read`, read back right after `written` was written, is a file system's cut of
// `written` to the end of its range: `read` is one of the ends above (in UTC, or as the local
// calendar time `read_local` for FAT's), and `written` lies beyond it. A stamp that another
// program wrote is none of these, unless it chose one of them on purpose.
constexpr bool StampCutToRange(uint64_t written, uint64_t read, const SYSTEMTIME& read_local) {
  for (const StampRangeEnd& end : kStampRangeEnds) {
    if (read == RangeEndTicks(end.seconds)) return end.upper ? written > read : written < read;
  }
  const bool whole_second = read_local.wMilliseconds == 0 && read % kTicksPerSecond == 0;
  if (whole_second && read_local.wYear == 1980 && read_local.wMonth == 1 && read_local.wDay == 1 &&
      read_local.wHour == 0 && read_local.wMinute == 0 && read_local.wSecond == 0)
    return written < read;
  if (whole_second && read_local.wYear == 2107 && read_local.wMonth == 12 && read_local.wDay == 31 &&
      read_local.wHour == 23 && read_local.wMinute == 59 && read_local.wSecond >= 58)
    return written > read;
  return false;
}

// clang-format off
static_assert(StampTickOf(132'000'000'000'000'000) == 20'000'000, "an even second: FAT");
static_assert(StampTickOf(132'000'000'010'000'000) == 10'000'000, "an odd second");
static_assert(StampTickOf(132'000'000'012'345'670) == 10, "a microsecond clock");
static_assert(StampTickOf(132'000'000'012'345'671) == 1, "100 ns");
static_assert(StampKept(132'000'000'013'456'789, 132'000'000'000'000'000), "cut to an even second");
static_assert(!StampKept(132'000'000'033'456'789, 132'000'000'000'000'000), "more than a tick away");
static_assert(!StampKept(78'000'000'000'000'000, 94'969'899'520'000'000), "1850 kept as 1901-12-13 20:45:52");
static_assert(RangeEndTicks(-2'147'483'648) == 94'969'899'520'000'000, "1901-12-13 20:45:52");
static_assert(StampCutToRange(78'000'000'000'000'000, 94'969'899'520'000'000, SYSTEMTIME{1901, 12, 5, 13, 20, 45, 52, 0}),
              "1850 cut to 1901-12-13 20:45:52");
static_assert(!StampCutToRange(95'000'000'000'000'000, 94'969'899'520'000'000, SYSTEMTIME{1901, 12, 5, 13, 20, 45, 52, 0}),
              "a stamp after the lower end is not cut to it");
// clang-format on

}  // namespace pf::platform
