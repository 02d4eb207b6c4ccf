// The calendar record: a calendar time broken into fields. The calendar reads and fills it; the
// platform's time conversions fill it too, and the fields read it, so it lives here, in the lowest
// room, and the rooms above include it from here.
#pragma once

#include <cstdint>

namespace pf {

// wDayOfWeek runs from 0 (Sunday) to 6 (Saturday). Member names follow the platform record of the
// same name so that code reads alike on both sides of the seam.
struct SYSTEMTIME {
  uint16_t wYear;
  uint16_t wMonth;  // 1..12
  uint16_t wDayOfWeek;
  uint16_t wDay;  // 1..31
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16, "eight unsigned 16-bit members, no gap");

}  // namespace pf
