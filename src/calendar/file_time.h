// File stamps (100-ns ticks since 1601-01-01 00:00:00 UTC) to and from calendar records, as the
// platform's FileTimeToSystemTime and SystemTimeToFileTime do. Pure arithmetic, no time zone: the
// posix side builds its local-time conversions on it, the edits check their records with it.
#pragma once

#include <cstdint>

#include "calendar/gregorian.h"
#include "calendar/system_time.h"

namespace pf {

inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// 1601-01-01 to 1970-01-01: 369 years with 89 leap days, 134774 days.
inline constexpr int64_t kDaysFrom1601To1970 = 134'774;
inline constexpr int64_t kUnixEpochSeconds = kDaysFrom1601To1970 * 86'400;  // 11644473600
inline constexpr int64_t kUnixEpochTicks = kUnixEpochSeconds * kTicksPerSecond;
static_assert(DaysFromCivil(1601, 1, 1) == -kDaysFrom1601To1970);

// The years a record may hold: stamps begin with 1601 and reach 30828-09-14; records are accepted
// up to 30827-12-31.
inline constexpr uint16_t kFirstRecordYear = 1601;
inline constexpr uint16_t kLastRecordYear = 30827;

// Breaks `ticks` into a record, to the millisecond. False for ticks of 2^63 or more.
constexpr bool TicksToSystemTime(uint64_t ticks, SYSTEMTIME* out) noexcept {
  if (ticks >= (uint64_t{1} << 63)) return false;
  const int64_t t = static_cast<int64_t>(ticks);
  const int64_t days = t / kTicksPerDay;  // since 1601-01-01, a Monday
  int64_t rest = t % kTicksPerDay;
  const GregorianDate date = CivilFromDays(days - kDaysFrom1601To1970);
  out->wYear = static_cast<uint16_t>(date.year);
  out->wMonth = static_cast<uint16_t>(date.month);
  out->wDay = static_cast<uint16_t>(date.day);
  out->wDayOfWeek = static_cast<uint16_t>((days + 1) % 7);
  out->wHour = static_cast<uint16_t>(rest / (3600 * kTicksPerSecond));
  rest %= 3600 * kTicksPerSecond;
  out->wMinute = static_cast<uint16_t>(rest / (60 * kTicksPerSecond));
  rest %= 60 * kTicksPerSecond;
  out->wSecond = static_cast<uint16_t>(rest / kTicksPerSecond);
  out->wMilliseconds = static_cast<uint16_t>(rest % kTicksPerSecond / 10'000);
  return true;
}

// True when the record is a valid calendar time: year 1601..30827, month 1..12, day within its
// month, hour 0..23, minute and second 0..59, milliseconds 0..999. wDayOfWeek is not read.
constexpr bool IsValidSystemTime(const SYSTEMTIME& time) noexcept {
  if (time.wYear < kFirstRecordYear || time.wYear > kLastRecordYear) return false;
  if (time.wMonth < 1 || time.wMonth > 12) return false;
  if (time.wDay < 1 || time.wDay > GregorianDaysInMonth(time.wYear, time.wMonth)) return false;
  return time.wHour <= 23 && time.wMinute <= 59 && time.wSecond <= 59 && time.wMilliseconds <= 999;
}

// The ticks of a valid record; false for an invalid one.
constexpr bool SystemTimeToTicks(const SYSTEMTIME& time, uint64_t* ticks) noexcept {
  if (!IsValidSystemTime(time)) return false;
  const int64_t days = DaysFromCivil(time.wYear, time.wMonth, time.wDay) + kDaysFrom1601To1970;
  const int64_t seconds = days * 86'400 + time.wHour * 3600 + time.wMinute * 60 + time.wSecond;
  *ticks = static_cast<uint64_t>(seconds * kTicksPerSecond + time.wMilliseconds * 10'000LL);
  return true;
}

// Examples, each worked by hand.
namespace file_time_detail {
constexpr SYSTEMTIME RecordOf(uint64_t ticks) {
  SYSTEMTIME record{};
  TicksToSystemTime(ticks, &record);
  return record;
}
constexpr uint64_t TicksOf(const SYSTEMTIME& record) {
  uint64_t ticks = 0;
  return SystemTimeToTicks(record, &ticks) ? ticks : ~uint64_t{0};
}
// The first tick: Monday 1601-01-01; the Unix epoch: Thursday 1970-01-01.
static_assert(RecordOf(0).wYear == 1601 && RecordOf(0).wMonth == 1 && RecordOf(0).wDay == 1 &&
              RecordOf(0).wDayOfWeek == 1);
static_assert(RecordOf(kUnixEpochTicks).wYear == 1970 && RecordOf(kUnixEpochTicks).wDayOfWeek == 4);
// 2000-02-29 12:34:56.789 and back; the ticks below the millisecond are dropped.
static_assert(TicksOf({2000, 2, 0, 29, 12, 34, 56, 789}) == 125'963'012'967'890'000ULL);
static_assert(RecordOf(125'963'012'967'890'000ULL + 9'999).wMilliseconds == 789 &&
              RecordOf(125'963'012'967'890'000ULL).wSecond == 56);
// No 29 February in 1900, no year before 1601 or after 30827.
static_assert(TicksOf({1900, 2, 0, 29, 0, 0, 0, 0}) == ~uint64_t{0} &&
              TicksOf({1600, 12, 0, 31, 0, 0, 0, 0}) == ~uint64_t{0} &&
              TicksOf({30828, 1, 0, 1, 0, 0, 0, 0}) == ~uint64_t{0});
}  // namespace file_time_detail

}  // namespace pf
