// Gregorian to Solar Hijri (Persian) dates, and back, with the 33-year-cycle arithmetic counted
// from Gregorian 1600-03-20, which is Solar Hijri 979-01-01 (Farvardin 1, 979).
//
// The arithmetic: a cycle of 33 Solar Hijri years has 12053 days; it is eight blocks of four years
// (1461 days each: a first year of 366 days, then three of 365) and one last year of 365 days. The
// first six months have 31 days, the next five 30, and Esfand (month 12) takes what is left of the
// year: 30 days in the first year of a block, 29 otherwise. So a year is a leap year when its
// place in the cycle, (year - 979) % 33, is one of 0, 4, 8, .., 28.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "calendar/gregorian.h"
#include "platform/records.h"

namespace pf {

struct SolarHijriDate {
  uint16_t year;
  uint16_t month;  // 1 = Farvardin .. 12 = Esfand
  uint16_t day;    // 1..31
};

// Solar Hijri month lengths, Farvardin to Esfand, in a common year; Esfand has 30 days in a leap
// year. The conversion reads only the first eleven: Esfand takes whatever the year has left.
inline constexpr std::array<int32_t, 12> kSolarHijriMonthLength = {31, 31, 31, 31, 31, 31,
                                                                   30, 30, 30, 30, 30, 29};

inline constexpr int32_t kSolarHijriEpochYear = 979;    // the Solar Hijri year of Gregorian 1600-03-20
inline constexpr int32_t kDaysPerSolarHijriCycle = 12053;  // 33 years: 8 x 1461 + 365
inline constexpr int32_t kDaysPerSolarHijriBlock = 1461;   // 4 years: 366 + 3 x 365

namespace solar_hijri_detail {

// Days of a common Gregorian year before the first of a month, indexed by the month clamped to
// 0..13: nothing before months 0 and 1, 334 before December, and the whole year before "month 13",
// which stands for every month past December. Built from kGregorianMonthLength, so the sums are
// those of the month table and no index past its twelve entries is ever formed.
inline constexpr std::array<int32_t, 14> kDaysBeforeGregorianMonth = [] {
  std::array<int32_t, 14> days{};
  for (std::size_t month = 2; month <= 13; ++month)
    days[month] = days[month - 1] + kGregorianMonthLength[month - 2];
  return days;
}();
static_assert(kDaysBeforeGregorianMonth[1] == 0 && kDaysBeforeGregorianMonth[2] == 31 &&
              kDaysBeforeGregorianMonth[3] == 59 && kDaysBeforeGregorianMonth[12] == 334 &&
              kDaysBeforeGregorianMonth[13] == 365);

struct MonthAndDay {
  int32_t month;  // 1..12
  int32_t day;    // 1..31 from the epoch on; 0 or less before it
};

// The month search over the 0-based day of the Solar Hijri year, in closed form: from month 1, step
// to the next month while the day is at least the current month's length, at most eleven times.
// Days 0..185 fall in the six months of 31 days, days 186..335 in the five of 30, the rest in
// Esfand. `day_of_year` lies in [-1460, 365]; it is negative only before the epoch, where the search
// stops at once: month 1, and a day of 0 or less.
constexpr MonthAndDay SolarHijriMonthSearch(int32_t day_of_year) noexcept {
  if (day_of_year < 186) {
    const int32_t index = (day_of_year > 0 ? day_of_year : 0) / 31;  // [0, 5]
    return {index + 1, day_of_year - 31 * index + 1};
  }
  const int32_t index = (day_of_year - 6) / 30;  // [6, 11]: 186 = 6 x 31 = 6 x 30 + 6
  return {index + 1, day_of_year - 30 * index - 6 + 1};
}

}  // namespace solar_hijri_detail

// Converts the Gregorian wYear, wMonth and wDay of `record` (nothing else is read) into the Solar
// Hijri date, writes all three fields of `result` and returns `result`. Nothing is checked and
// nothing fails: all arithmetic is signed 32-bit with truncating division, so the result is fixed
// for every record.
//  - From Gregorian 1600-03-20 on, with wMonth 1..12 and wDay 1..31, the result is a real date.
//  - Before it the day count is negative and the result is month 1 with a day of 0 or less, kept
//    modulo 2^16: 1600-03-19 gives 979-01-00, 1599-12-31 gives 979-01-65457 (day -79).
//  - wMonth 0 counts no month; a wMonth past 12 counts the whole year, as month 13 would, so
//    2013-13-05 and 2013-40-05 both give the date of 2014-01-05. wDay only shifts the count: day 0
//    is the day before the first of the month.
// Every intermediate stays within [-585000, 24000000] for all 16-bit inputs.
constexpr SolarHijriDate* GregorianToSolarHijri(SolarHijriDate* result,
                                                const SYSTEMTIME* record) noexcept {
  const int32_t year = record->wYear;    // [0, 65535]
  const int32_t month = record->wMonth;  // [0, 65535]
  const int32_t g = year - 1600;         // [-1600, 63935]

  // Days from Gregorian 1 January 1600 to 1 January of `year`. Each quotient truncates toward zero.
  int32_t d = 365 * g + (year - 1597) / 4 - (year - 1501) / 100 + (year - 1201) / 400;
  d += solar_hijri_detail::kDaysBeforeGregorianMonth[static_cast<std::size_t>(month < 13 ? month : 13)];
  // g is a leap year exactly when `year` is (1600 is divisible by 400), for any sign of g.
  d += (month > 2 ? IsGregorianLeapYear(year) : 0);

  const int32_t e = d + record->wDay - 80;  // days since Gregorian 1600-03-20

  const int32_t cycle = e / kDaysPerSolarHijriCycle;
  int32_t r = e % kDaysPerSolarHijriCycle;  // (-12053, 12053)
  int32_t solar_year = kSolarHijriEpochYear + 33 * cycle + 4 * (r / kDaysPerSolarHijriBlock);
  r %= kDaysPerSolarHijriBlock;  // (-1461, 1461): day of the four-year block
  if (r >= 366) {                // past the block's first year of 366 days
    solar_year += (r - 1) / 365;
    r = (r - 1) % 365;
  }
  // r: [-1460, 365], the 0-based day of the Solar Hijri year (negative before the epoch)
  const solar_hijri_detail::MonthAndDay md = solar_hijri_detail::SolarHijriMonthSearch(r);
  result->year = static_cast<uint16_t>(solar_year);
  result->month = static_cast<uint16_t>(md.month);
  result->day = static_cast<uint16_t>(md.day);
  return result;
}

// 1 when Esfand of `year` has 30 days by the arithmetic above, else 0. Expects year >= 979.
constexpr int32_t IsSolarHijriLeapYear(int32_t year) noexcept {
  const int32_t place = (year - kSolarHijriEpochYear) % 33;  // [0, 32]
  return (place % 4 == 0 && place != 32) ? 1 : 0;
}

// Days in `month` (1..12) of Solar Hijri `year` (979 or later).
constexpr int32_t SolarHijriDaysInMonth(int32_t year, int32_t month) noexcept {
  return kSolarHijriMonthLength[static_cast<std::size_t>(month - 1)] +
         (month == 12 ? IsSolarHijriLeapYear(year) : 0);
}

struct GregorianDate {
  int32_t year;
  int32_t month;
  int32_t day;
};

// The Gregorian date of a Solar Hijri date, by the same arithmetic, computed forward from the
// Solar Hijri date (cycles, blocks, years, months) and not by searching. False, with `out`
// untouched, when the Solar Hijri date does not exist (month outside 1..12, day outside its month
// in that year), lies before 979-01-01, or falls in a Gregorian year past the int32_t range.
bool SolarHijriToGregorian(int32_t year, int32_t month, int32_t day, GregorianDate* out);

// Examples, each worked by hand from the steps above.
namespace solar_hijri_detail {
constexpr bool ConvertsTo(uint16_t year, uint16_t month, uint16_t day, uint16_t solar_year,
                          uint16_t solar_month, uint16_t solar_day) {
  const SYSTEMTIME record{year, month, 0, day, 0, 0, 0, 0};
  SolarHijriDate date{};
  GregorianToSolarHijri(&date, &record);
  return date.year == solar_year && date.month == solar_month && date.day == solar_day;
}
static_assert(ConvertsTo(1600, 3, 20, 979, 1, 1));    // the epoch: e = 0
static_assert(ConvertsTo(2013, 1, 9, 1391, 10, 20));  // six months of 31 and three of 30 done
static_assert(ConvertsTo(2013, 3, 20, 1391, 12, 30)); // Esfand of a leap year
static_assert(ConvertsTo(1600, 3, 19, 979, 1, 0));    // before the epoch: no valid date
}  // namespace solar_hijri_detail

}  // namespace pf
