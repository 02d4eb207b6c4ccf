// Gregorian to Solar Hijri (Persian) dates, and back.
#pragma once

#include <cstdint>

#include "platform/records.h"

namespace pf {

struct SolarHijriDate {
  uint16_t year;
  uint16_t month;  // 1 = Farvardin .. 12 = Esfand
  uint16_t day;    // 1..31
};

// Converts the Gregorian wYear, wMonth and wDay of `record` with the 33-year-cycle arithmetic
// counted from Gregorian 1600-03-20 (Solar Hijri 979-01-01). Writes all three fields of `result`
// and returns it. Nothing is checked.
SolarHijriDate* GregorianToSolarHijri(SolarHijriDate* result, const SYSTEMTIME* record);

struct GregorianDate {
  int32_t year;
  int32_t month;
  int32_t day;
};

// The Gregorian date of a Solar Hijri date, by the same arithmetic. False when the Solar Hijri
// date does not exist (month outside 1..12, day outside its month in that year) or lies before
// 979-01-01.
bool SolarHijriToGregorian(int32_t year, int32_t month, int32_t day, GregorianDate* out);

}  // namespace pf
