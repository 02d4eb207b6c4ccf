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
#include <optional>

#include "calendar/gregorian.h"
#include "calendar/system_time.h"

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

inline constexpr int32_t kSolarHijriEpochYear = 979;       // the Solar Hijri year of Gregorian 1600-03-20
inline constexpr int32_t kDaysPerSolarHijriCycle = 12053;  // 33 years: 8 x 1461 + 365
inline constexpr int32_t kDaysPerSolarHijriBlock = 1461;   // 4 years: 366 + 3 x 365

namespace solar_hijri_detail {

struct MonthAndDay {
  uint8_t month;  // 1..12
  uint8_t day;    // 1..31
};

// The month search, run once at compile time for every day of the year: the month and day of the
// 0-based day of the Solar Hijri year (0..365). From month 1, the search steps to the next month
// while the day is at least the current month's length, at most eleven times; whatever is left
// after the eleventh step lies in Esfand.
inline constexpr std::array<MonthAndDay, 366> kSolarHijriMonthAndDay = [] {
  std::array<MonthAndDay, 366> table{};
  for (int32_t day_of_year = 0; day_of_year < 366; ++day_of_year) {
    int32_t index = 0, rest = day_of_year;
    while (index < 11 && rest >= kSolarHijriMonthLength[static_cast<std::size_t>(index)])
      rest -= kSolarHijriMonthLength[static_cast<std::size_t>(index++)];
    table[static_cast<std::size_t>(day_of_year)] = {static_cast<uint8_t>(index + 1),
                                                    static_cast<uint8_t>(rest + 1)};
  }
  return table;
}();
static_assert(kSolarHijriMonthAndDay[185].month == 6 && kSolarHijriMonthAndDay[185].day == 31 &&
              kSolarHijriMonthAndDay[186].month == 7 && kSolarHijriMonthAndDay[186].day == 1 &&
              kSolarHijriMonthAndDay[336].month == 12 && kSolarHijriMonthAndDay[336].day == 1 &&
              kSolarHijriMonthAndDay[365].month == 12 && kSolarHijriMonthAndDay[365].day == 30);

// e / 12053 for every e below 2^25 (all counts of the records from 1601 on), as one multiplication
// and a shift: m = ceil(2^40 / 12053) exceeds 2^40 / 12053 by so little (m x 12053 - 2^40 is at
// most 2^(40 - 25)) that the quotient is exact for every 25-bit e. Compilers must also serve
// 32-bit dividends and use a longer sequence.
inline constexpr uint64_t kCycleReciprocal = ((uint64_t{1} << 40) + kDaysPerSolarHijriCycle - 1) /
                                             kDaysPerSolarHijriCycle;
static_assert(kCycleReciprocal * kDaysPerSolarHijriCycle - (uint64_t{1} << 40) <= (uint64_t{1} << 15));
constexpr uint32_t CyclesOf(uint32_t e) noexcept {
  return static_cast<uint32_t>((e * kCycleReciprocal) >> 40);
}
static_assert(CyclesOf(12052) == 0 && CyclesOf(12053) == 1 && CyclesOf(23417599) == 1942);

// The conversion for records before 1601, where counts can be negative and truncating division
// differs from flooring: the steps as they read, signed 32-bit throughout. Before the epoch the
// remaining day r is negative; the month search then stops at once (month 1, day r + 1 <= 0).
constexpr SolarHijriDate ConvertBefore1601(int32_t year, int32_t month, int32_t day) noexcept {
  const int32_t g = year - 1600;  // [-1600, 0]
  int32_t d = 365 * g + (year - 1597) / 4 - (year - 1501) / 100 + (year - 1201) / 400;
  d += kDaysBeforeGregorianMonth[static_cast<std::size_t>(month < 13 ? month : 13)];
  if (month > 2 && ((g % 4 == 0 && g % 100 != 0) || g % 400 == 0)) d += 1;
  const int32_t e = d + day - 80;  // [-584467, 65821]
  int32_t r = e % kDaysPerSolarHijriCycle;
  int32_t solar_year = kSolarHijriEpochYear + 33 * (e / kDaysPerSolarHijriCycle) +
                       4 * (r / kDaysPerSolarHijriBlock);
  r %= kDaysPerSolarHijriBlock;  // (-1461, 1461)
  if (r >= 366) {
    solar_year += (r - 1) / 365;
    r = (r - 1) % 365;
  }
  int32_t index = 0;  // r: [-1460, 365]
  while (index < 11 && r >= kSolarHijriMonthLength[static_cast<std::size_t>(index)])
    r -= kSolarHijriMonthLength[static_cast<std::size_t>(index++)];
  return {static_cast<uint16_t>(solar_year), static_cast<uint16_t>(index + 1),
          static_cast<uint16_t>(r + 1)};
}

}  // namespace solar_hijri_detail

// The Solar Hijri date of the Gregorian wYear, wMonth and wDay of `record` (nothing else is read).
// Nothing is checked and nothing fails; the result is that of the 33-year-cycle steps in signed 32-bit arithmetic with
// truncating division, for every record:
//  - From Gregorian 1600-03-20 on, with wMonth 1..12 and wDay 1..31, the result is a real date.
//  - Before it the day count is negative and the result is month 1 with a day of 0 or less, kept
//    modulo 2^16: 1600-03-19 gives 979-01-00, 1599-12-31 gives 979-01-65457 (day -79).
//  - wMonth 0 counts no month; a wMonth past 12 counts the whole year, as month 13 would, so
//    2013-13-05 and 2013-40-05 both give the date of 2014-01-05. wDay only shifts the count: day 0
//    is the day before the first of the month.
// Constant time, no loop and no allocation for the records the platform fills (years from 1601 on,
// where every count is positive and unsigned arithmetic gives the same quotients); earlier years
// take the steps as they read, with signed arithmetic.
constexpr SolarHijriDate GregorianToSolarHijri(const SYSTEMTIME& record) noexcept {
  if (record.wYear < 1601) [[unlikely]] {
    return solar_hijri_detail::ConvertBefore1601(record.wYear, record.wMonth, record.wDay);
  }
  const uint32_t month = record.wMonth;
  const uint32_t g = record.wYear - 1600u;  // [1, 63935]: years since 1600 (g leap iff wYear is)

  // Days from 1 January 1600 to 1 January of wYear: 365 a year, one more every fourth year, one
  // less every hundredth, one more every four-hundredth. (g + 399) / 400 = ((g + 99) / 100 + 3) / 4.
  const uint32_t centuries = (g + 99) / 100;  // [1, 640]
  uint32_t days = 365 * g + (g + 3) / 4 - centuries + (centuries + 3) / 4;
  days += static_cast<uint32_t>(
      kDaysBeforeGregorianMonth[month < 13 ? month : 13]);
  // The leap day from March on. g is a leap year when divisible by 4 and not by 100, unless by 400
  // (by 100 and by 16); it is divisible by 100 exactly when 100 x centuries is g. Bitwise operators
  // keep this free of branches, which random years would defeat.
  const bool leap = ((g & 3) == 0) & ((100 * centuries != g) | ((g & 15) == 0));
  days += static_cast<uint32_t>((month > 2) & leap);
  const uint32_t e = days + record.wDay - 80;  // [286, 23417599]: days since 1600-03-20

  // The largest count: wYear 65535 (g 63935, not a leap year), a month past 12, wDay 65535.
  static_assert(365 * 63935 + 63938 / 4 - 640 + 643 / 4 + 365 + 65535 - 80 == 23417599 &&
                23417599 < (1 << 25));
  const uint32_t cycle = solar_hijri_detail::CyclesOf(e);             // [0, 1942]: e / 12053
  const uint32_t day_of_cycle = e - cycle * kDaysPerSolarHijriCycle;  // [0, 12052]
  // Year of the cycle: blocks of 1461 days hold four years each, and 4 x (day of block) / 1461 is
  // 0 on the block's first 366 days, then 1, 2, 3 on each 365 after; the 33rd year, alone after
  // eight blocks, gives 32. The years before it have 365 days each plus one per leap year.
  const uint32_t year_of_cycle = 4 * day_of_cycle / kDaysPerSolarHijriBlock;                  // [0, 32]
  const uint32_t day_of_year = day_of_cycle - 365 * year_of_cycle - (year_of_cycle + 3) / 4;  // [0, 365]
  const solar_hijri_detail::MonthAndDay month_and_day =
      solar_hijri_detail::kSolarHijriMonthAndDay[day_of_year];

  return {static_cast<uint16_t>(kSolarHijriEpochYear + 33 * cycle + year_of_cycle), month_and_day.month,
          month_and_day.day};
}

// True when Esfand of `year` has 30 days by the arithmetic above. Expects year >= 979.
constexpr bool IsSolarHijriLeapYear(int32_t year) noexcept {
  const int32_t place = (year - kSolarHijriEpochYear) % 33;  // [0, 32]
  return place % 4 == 0 && place != 32;
}

// Days in `month` (1..12) of Solar Hijri `year` (979 or later).
constexpr int32_t SolarHijriDaysInMonth(int32_t year, int32_t month) noexcept {
  return kSolarHijriMonthLength[static_cast<std::size_t>(month - 1)] +
         (month == 12 && IsSolarHijriLeapYear(year) ? 1 : 0);
}

// The Gregorian date of a Solar Hijri date, by the same arithmetic, computed forward from the
// Solar Hijri date (cycles, blocks, years, months) and not by searching. None when the Solar Hijri
// date does not exist (month outside 1..12, day outside its month in that year), lies before
// 979-01-01, or falls in a Gregorian year past the int32_t range (the year of a Solar Hijri year
// of int32_t).
std::optional<GregorianDate> SolarHijriToGregorian(int32_t year, int32_t month, int32_t day);

// Examples, each worked by hand from the steps above.
namespace solar_hijri_detail {
constexpr bool ConvertsTo(uint16_t year, uint16_t month, uint16_t day, uint16_t solar_year,
                          uint16_t solar_month, uint16_t solar_day) {
  const SolarHijriDate date = GregorianToSolarHijri(SYSTEMTIME{year, month, 0, day, 0, 0, 0, 0});
  return date.year == solar_year && date.month == solar_month && date.day == solar_day;
}
static_assert(ConvertsTo(1600, 3, 20, 979, 1, 1));     // the epoch: e = 0
static_assert(ConvertsTo(2013, 1, 9, 1391, 10, 20));   // six months of 31 and three of 30 done
static_assert(ConvertsTo(2013, 3, 20, 1391, 12, 30));  // Esfand of a leap year
static_assert(ConvertsTo(1600, 3, 19, 979, 1, 0));     // before the epoch: no valid date
}  // namespace solar_hijri_detail

}  // namespace pf
