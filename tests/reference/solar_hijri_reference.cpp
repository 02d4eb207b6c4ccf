/*
 * Converts a Gregorian date to Solar Hijri in two independent ways that can be checked against
 * each other. SolarHijriByTheSteps finds the days since the epoch in closed form and splits them
 * into 33-year cycles, four-year blocks and years, keeping each count in SolarHijriSteps.
 * SolarHijriByCountingDays adds up whole Gregorian years and months, then takes off whole Solar
 * Hijri years and months one at a time. The two leap helpers serve only the counting path and
 * ReferenceGregorianMonthDays.
 */
#include "solar_hijri_reference.h"

namespace pf::test {

namespace {

bool GregorianLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Years at the places 0, 4, .., 28 of each 33-year cycle counted from 979 have 366 days.
bool SolarLeap(int64_t year) {
  const int64_t k = (year - 979) % 33;
  return k % 4 == 0 && k != 32;
}

}  // namespace

SolarHijriSteps SolarHijriByTheSteps(int32_t year, int32_t month, int32_t day) {
  static const int32_t kGregorian[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  static const int32_t kSolar[12] = {31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 29};
  SolarHijriSteps t{};
  const int32_t g = year - 1600;
  // Days from 1600-01-01 to January 1 of `year`, with the leap days of 1600 to year-1 included:
  // for 1601, 365 + 1 - 1 + 1 = 366.
  int32_t d = 365 * g + (year - 1597) / 4 - (year - 1501) / 100 + (year - 1201) / 400;
  for (int32_t m = 1; m < month && m <= 12; ++m) d += kGregorian[m - 1];  // past 12: all
  const bool leap = (g % 4 == 0 && g % 100 != 0) || g % 400 == 0;
  if (month > 2 && leap) d += 1;
  t.d = d;
  // Taking off 80 makes the epoch day 0: 1600-03-20 gives d = 31 + 28 + 1 = 60 and e = 60 + 20 -
  // 80 = 0.
  t.e = d + day - 80;
  t.c = t.e / 12053;
  int32_t r = t.e % 12053;
  t.r6 = r;
  int32_t solar_year = 979 + 33 * t.c + 4 * (r / 1461);
  r = r % 1461;
  t.r7 = r;
  if (r >= 366) {
    solar_year += (r - 1) / 365;
    r = (r - 1) % 365;
  }
  t.r8 = r;
  int32_t i = 0;
  while (i < 11 && r >= kSolar[i]) r -= kSolar[i++];
  t.date = {static_cast<uint16_t>(solar_year), static_cast<uint16_t>(i + 1), static_cast<uint16_t>(r + 1)};
  return t;
}

int32_t ReferenceGregorianMonthDays(int64_t year, int32_t month) {
  static const int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[month - 1] + (month == 2 && GregorianLeap(year) ? 1 : 0);
}

SolarHijriDate SolarHijriByCountingDays(int64_t year, int32_t month, int32_t day) {
  // Days from 1600-03-20 to the date; 1600-03-20 is day 79 of the leap year 1600.
  int64_t days = 0;
  for (int64_t y = 1600; y < year; ++y) days += GregorianLeap(y) ? 366 : 365;
  for (int32_t m = 1; m < month; ++m) days += ReferenceGregorianMonthDays(year, m);
  days += day - 1 - (31 + 29 + 19);
  // The same count forward through the Solar Hijri years and months.
  int64_t solar_year = 979;
  while (days >= (SolarLeap(solar_year) ? 366 : 365)) days -= SolarLeap(solar_year++) ? 366 : 365;
  int32_t solar_month = 1;
  while (solar_month < 12 && days >= (solar_month <= 6 ? 31 : 30)) days -= solar_month++ <= 6 ? 31 : 30;
  return {static_cast<uint16_t>(solar_year), static_cast<uint16_t>(solar_month), static_cast<uint16_t>(days + 1)};
}

}  // namespace pf::test
