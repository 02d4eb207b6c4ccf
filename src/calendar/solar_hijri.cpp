#include "calendar/solar_hijri.h"

namespace pf {

SolarHijriDate* GregorianToSolarHijri(SolarHijriDate* result, const SYSTEMTIME* /*record*/) {
  *result = SolarHijriDate{0, 0, 0};  // the conversion comes with the calendar
  return result;
}

bool SolarHijriToGregorian(int32_t, int32_t, int32_t, GregorianDate*) { return false; }

}  // namespace pf
