/*
 * Converts between a tick count since 1601-01-01 and SYSTEMTIME. The conversion goes through the
 * Gregorian helpers' day counts, which start at 1970, shifted by the days from 1601 to 1970.
 * IsValidSystemTime guards the reverse conversion, so only dates inside the record years with
 * in-range fields become ticks.
 */
#include "platform/civil_time.h"

#include "calendar/gregorian.h"

namespace pf {

namespace {
// This is the number of days from 1601-01-01 to 1970-01-01. It shifts between the two day origins.
constexpr int64_t kDaysFrom1601To1970 = 134'774;
}  // namespace

bool TicksToSystemTime(uint64_t ticks, SYSTEMTIME* out) {
  // Counts with the top bit set are refused, so the signed cast below stays non-negative.
  if (ticks >= (uint64_t{1} << 63)) return false;
  const int64_t t = static_cast<int64_t>(ticks);
  const int64_t days = t / kTicksPerDay;  // since 1601-01-01, a Monday
  int64_t rest = t % kTicksPerDay;
  const CivilDate date = CivilFromDays(days - kDaysFrom1601To1970);
  out->wYear = static_cast<uint16_t>(date.year);
  out->wMonth = static_cast<uint16_t>(date.month);
  out->wDay = static_cast<uint16_t>(date.day);
  // Day 0 is a Monday, so adding 1 puts Sunday at 0. For example, day 6 gives 0, which is a
  // Sunday.
  out->wDayOfWeek = static_cast<uint16_t>((days + 1) % 7);
  out->wHour = static_cast<uint16_t>(rest / (3600 * kTicksPerSecond));
  rest %= 3600 * kTicksPerSecond;
  out->wMinute = static_cast<uint16_t>(rest / (60 * kTicksPerSecond));
  rest %= 60 * kTicksPerSecond;
  out->wSecond = static_cast<uint16_t>(rest / kTicksPerSecond);
  // The rest below one second becomes milliseconds at 10,000 ticks each, and the rounding is down.
  out->wMilliseconds = static_cast<uint16_t>(rest % kTicksPerSecond / 10'000);
  return true;
}

bool IsValidSystemTime(const SYSTEMTIME& time) {
  // Only years in the record range convert. That also bounds the day count used below.
  if (time.wYear < kFirstRecordYear || time.wYear > kLastRecordYear) return false;
  if (time.wMonth < 1 || time.wMonth > 12) return false;
  if (time.wDay < 1 || time.wDay > GregorianDaysInMonth(time.wYear, time.wMonth)) return false;
  return time.wHour <= 23 && time.wMinute <= 59 && time.wSecond <= 59 &&
         time.wMilliseconds <= 999;
}

bool SystemTimeToTicks(const SYSTEMTIME& time, uint64_t* ticks) {
  if (!IsValidSystemTime(time)) return false;
  const int64_t days = DaysFromCivil(time.wYear, time.wMonth, time.wDay) + kDaysFrom1601To1970;
  // The products are formed in 64-bit via `days`. The hour, minute and second terms are small
  // after validation.
  const int64_t seconds = days * 86'400 + time.wHour * 3600 + time.wMinute * 60 + time.wSecond;
  *ticks = static_cast<uint64_t>(seconds * kTicksPerSecond + time.wMilliseconds * 10'000LL);
  return true;
}

}  // namespace pf
