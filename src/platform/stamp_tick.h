// How finely a file system keeps its time stamps, learned from the stamps themselves, and the rule
// built on it: when a stamp read back after an edit is the one written (an edit that the file
// system could not hold is undone). Pure arithmetic over stamps in 100-ns ticks, the same on both
// systems. (Field 25 asks no stamp
// whether a folder changed: its kept listings hear of changes from the system, snapshot_cache.h.)
#pragma once

#include <cstdint>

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

// clang-format off
static_assert(StampTickOf(132'000'000'000'000'000) == 20'000'000, "an even second: FAT");
static_assert(StampTickOf(132'000'000'010'000'000) == 10'000'000, "an odd second");
static_assert(StampTickOf(132'000'000'012'345'670) == 10, "a microsecond clock");
static_assert(StampTickOf(132'000'000'012'345'671) == 1, "100 ns");
static_assert(StampKept(132'000'000'013'456'789, 132'000'000'000'000'000), "cut to an even second");
static_assert(!StampKept(132'000'000'033'456'789, 132'000'000'000'000'000), "more than a tick away");
static_assert(!StampKept(78'000'000'000'000'000, 94'969'899'520'000'000), "1850 kept as 1901-12-13 20:45:52");
// clang-format on

}  // namespace pf::platform
