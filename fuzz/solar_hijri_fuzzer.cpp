// The Solar Hijri conversion against an independent oracle that counts days: from Gregorian
// 1600-03-20 (Solar Hijri 979-01-01) to the date by walking Gregorian years and months, then the
// same count forward through Solar Hijri years (366 days in the years 0, 4, ..., 28 of each
// 33-year cycle counted from 979, else 365) and months. Records outside the platform's range,
// and every weekday, go through the conversion and the names too: they must stay in bounds.
#include <cstdint>

#include "calendar/persian_names.h"
#include "calendar/solar_hijri.h"
#include "fuzz_input.h"

namespace pf::fuzz {
namespace {

bool GregorianLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int32_t GregorianMonthDays(int64_t y, int32_t m) {
  static const int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[m - 1] + (m == 2 && GregorianLeap(y) ? 1 : 0);
}
bool SolarLeap(int64_t year) {
  const int64_t k = (year - 979) % 33;
  return k % 4 == 0 && k != 32;
}

// Days from 1600-03-20 to the date; the date lies on or after it.
int64_t DaysSinceEpoch(int64_t year, int32_t month, int32_t day) {
  int64_t days = 0;
  for (int64_t y = 1600; y < year; ++y) days += GregorianLeap(y) ? 366 : 365;
  for (int32_t m = 1; m < month; ++m) days += GregorianMonthDays(year, m);
  return days + day - 1 - (31 + 29 + 19);  // 1600-03-20 is day 79 of the leap year 1600
}

SolarHijriDate Oracle(int64_t days) {
  int64_t year = 979;
  while (days >= (SolarLeap(year) ? 366 : 365)) days -= SolarLeap(year++) ? 366 : 365;
  int32_t month = 1;
  while (month < 12 && days >= (month <= 6 ? 31 : 30)) days -= month++ <= 6 ? 31 : 30;
  return {static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(days + 1)};
}

}  // namespace
}  // namespace pf::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pf;
  using namespace pf::fuzz;
  FuzzInput in(data, size);
  SYSTEMTIME record{};
  record.wYear = in.U16();
  record.wMonth = in.U16();
  record.wDay = in.U16();
  record.wDayOfWeek = in.U16();
  const bool valid = record.wMonth >= 1 && record.wMonth <= 12 && record.wDay >= 1 &&
                     record.wDay <= GregorianMonthDays(record.wYear, record.wMonth) &&
                     (record.wYear > 1600 || (record.wYear == 1600 && (record.wMonth > 3 || (record.wMonth == 3 && record.wDay >= 20))));
  SolarHijriDate got{};
  GregorianToSolarHijri(&got, &record);
  const char16_t* weekday = PersianWeekdayName(&record);
  const char16_t* month = PersianMonthName(&record);
  PF_FUZZ_CHECK(weekday != nullptr && month != nullptr && weekday[0] != 0 && month[0] != 0, "no name");
  if (!valid) return 0;

  const int64_t days = DaysSinceEpoch(record.wYear, record.wMonth, record.wDay);
  const SolarHijriDate want = Oracle(days);
  PF_FUZZ_CHECK(got.year == want.year && got.month == want.month && got.day == want.day,
                "%u-%u-%u gives %u-%u-%u, counting days gives %u-%u-%u", record.wYear, record.wMonth, record.wDay,
                got.year, got.month, got.day, want.year, want.month, want.day);
  // The inverse takes the date back.
  GregorianDate back{};
  PF_FUZZ_CHECK(SolarHijriToGregorian(got.year, got.month, got.day, &back) && back.year == record.wYear &&
                    back.month == record.wMonth && back.day == record.wDay,
                "the inverse of %u-%u-%u does not come back", got.year, got.month, got.day);
  return 0;
}
