// The slow, obvious Gregorian to Solar Hijri conversions that the tests and the fuzz target hold
// the library's against, two ways: the steps of the 33-year-cycle arithmetic as they read, loops
// included, in signed 32-bit arithmetic (the counts between the steps kept, so that hand-worked
// cases can check each one), and a plain count of days from the epoch, Gregorian 1600-03-20 (Solar
// Hijri 979-01-01), walked through the years and months of both calendars.
#pragma once

#include <cstdint>

#include "calendar/solar_hijri.h"

namespace pf::test {

// The conversion of a Gregorian year, month (0 counts none, past 12 the whole year) and day, with
// the counts after each step: d (days from 1600-01-01 to the first of the month), e (days since the
// epoch), c (whole cycles), r6 (day of the cycle), r7 (day of the block of four years), r8 (day of
// the year).
struct SolarHijriSteps {
  int32_t d, e, c, r6, r7, r8;
  SolarHijriDate date;
};
SolarHijriSteps SolarHijriByTheSteps(int32_t year, int32_t month, int32_t day);

// Days in a Gregorian month, by the leap rule as it reads.
int32_t ReferenceGregorianMonthDays(int64_t year, int32_t month);

// The Solar Hijri date of a real Gregorian date on or after the epoch, by counting days.
SolarHijriDate SolarHijriByCountingDays(int64_t year, int32_t month, int32_t day);

}  // namespace pf::test
