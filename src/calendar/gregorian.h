// Gregorian helpers: the leap rule, month lengths, the day of the year and the day count from a
// civil date. Pure and constexpr: the file-time arithmetic, the Solar Hijri conversion and the
// fields share them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "calendar/system_time.h"

namespace pf {

// True when `year` is divisible by 4 and either not by 100 or by 400.
constexpr bool IsGregorianLeapYear(int32_t year) noexcept {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Common-year month lengths; the leap day is added in code.
inline constexpr std::array<int32_t, 12> kGregorianMonthLength = {31, 28, 31, 30, 31, 30,
                                                                  31, 31, 30, 31, 30, 31};

// Days in `month` (1..12) of `year`.
constexpr int32_t GregorianDaysInMonth(int32_t year, int32_t month) noexcept {
  return kGregorianMonthLength[static_cast<std::size_t>(month - 1)] +
         (month == 2 && IsGregorianLeapYear(year) ? 1 : 0);
}

// Days of a common Gregorian year before the first of a month, indexed by the month clamped to
// 0..13: nothing before months 0 and 1, 334 before December, and the whole year before "month 13",
// which stands for every month past December. Built from kGregorianMonthLength, so the sums are
// those of the month table and no index past its twelve entries is ever formed.
inline constexpr std::array<int32_t, 14> kDaysBeforeGregorianMonth = [] {
  std::array<int32_t, 14> days{};
  for (std::size_t month = 2; month <= 13; ++month) days[month] = days[month - 1] + kGregorianMonthLength[month - 2];
  return days;
}();
static_assert(kDaysBeforeGregorianMonth[1] == 0 && kDaysBeforeGregorianMonth[2] == 31 &&
              kDaysBeforeGregorianMonth[3] == 59 && kDaysBeforeGregorianMonth[12] == 334 &&
              kDaysBeforeGregorianMonth[13] == 365);

// The day of the year of the record's Gregorian date, 1..366 for a valid one (field 22). Only
// wYear, wMonth and wDay are read; a month past December counts the whole year, as no index past
// the month table is formed.
constexpr int32_t GregorianDayOfYear(const SYSTEMTIME& time) noexcept {
  const uint16_t month = time.wMonth < 13 ? time.wMonth : uint16_t{13};
  return time.wDay + kDaysBeforeGregorianMonth[month] + (month > 2 && IsGregorianLeapYear(time.wYear) ? 1 : 0);
}
static_assert(GregorianDayOfYear({2024, 3, 0, 1, 0, 0, 0, 0}) == 61 &&
              GregorianDayOfYear({1900, 3, 0, 1, 0, 0, 0, 0}) == 60 &&
              GregorianDayOfYear({2024, 12, 0, 31, 0, 0, 0, 0}) == 366 &&
              GregorianDayOfYear({2023, 13, 0, 1, 0, 0, 0, 0}) == 366);

// Days from 1970-01-01 to the given civil date (negative before it), for any year of the
// proleptic Gregorian calendar: eras of 400 years (146097 days) counted from 1 March, so that the
// leap day ends its year.
constexpr int64_t DaysFromCivil(int64_t year, int32_t month, int32_t day) noexcept {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t year_of_era = year - era * 400;                                          // [0, 399]
  const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;  // [0, 365]
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;  // 719468: days from 0000-03-01 to 1970-01-01
}

// The weekday of day `days` of DaysFromCivil, 0 (Sunday) .. 6 (Saturday), as SYSTEMTIME's
// wDayOfWeek counts: 1970-01-01, day 0, was a Thursday, and the remainder is floored so that days
// before it count too.
constexpr int32_t WeekdayOfCivilDays(int64_t days) noexcept {
  return static_cast<int32_t>(((days % 7) + 7 + 4) % 7);  // ((days % 7) + 7) in [0, 13]
}
static_assert(WeekdayOfCivilDays(DaysFromCivil(1970, 1, 1)) == 4);   // a Thursday
static_assert(WeekdayOfCivilDays(DaysFromCivil(2021, 7, 1)) == 4);   // a Thursday
static_assert(WeekdayOfCivilDays(DaysFromCivil(1601, 1, 1)) == 1);   // a Monday, before day 0

// A date of the proleptic Gregorian calendar: the one record of a date alone that the calendar
// computes with (a calendar time is a SYSTEMTIME, system_time.h).
struct GregorianDate {
  int64_t year;
  int32_t month;  // 1..12
  int32_t day;    // 1..31
};

// The inverse of DaysFromCivil.
constexpr GregorianDate CivilFromDays(int64_t days) noexcept {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  // clang-format off
  const int64_t day_of_era = days - era * 146097;                                        // [0, 146096]
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;  // [0, 399]
  const int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);  // [0, 365]
  const int64_t mp = (5 * day_of_year + 2) / 153;                             // [0, 11], from March
  // clang-format on
  const int32_t day = static_cast<int32_t>(day_of_year - (153 * mp + 2) / 5 + 1);
  const int32_t month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

static_assert(DaysFromCivil(1970, 1, 1) == 0);
static_assert(DaysFromCivil(1601, 1, 1) == -134774);
static_assert(CivilFromDays(-134774).year == 1601);
static_assert(GregorianDaysInMonth(2000, 2) == 29 && GregorianDaysInMonth(1900, 2) == 28);

}  // namespace pf
