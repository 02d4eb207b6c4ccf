// The Solar Hijri conversion against the reference that counts days (tests/reference): from
// Gregorian 1600-03-20 (Solar Hijri 979-01-01) to the date by walking Gregorian years and months,
// then the same count forward through Solar Hijri years and months. Records outside the platform's
// range, and every weekday, go through the conversion and the names too: they must stay in bounds.
#include <cstdint>
#include <optional>

#include "calendar/persian_names.h"
#include "calendar/solar_hijri.h"
#include "fuzz_input.h"
#include "solar_hijri_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pf;
  using namespace pf::fuzz;
  using pf::test::ReferenceGregorianMonthDays;
  FuzzInput in(data, size);
  SYSTEMTIME record{};
  record.wYear = in.U16();
  record.wMonth = in.U16();
  record.wDay = in.U16();
  record.wDayOfWeek = in.U16();
  const bool valid = record.wMonth >= 1 && record.wMonth <= 12 && record.wDay >= 1 &&
                     record.wDay <= ReferenceGregorianMonthDays(record.wYear, record.wMonth) &&
                     (record.wYear > 1600 || (record.wYear == 1600 && (record.wMonth > 3 || (record.wMonth == 3 && record.wDay >= 20))));
  const SolarHijriDate got = GregorianToSolarHijri(record);
  const char16_t* weekday = PersianWeekdayName(record);
  const char16_t* month = PersianMonthName(record);
  PF_FUZZ_CHECK(weekday != nullptr && month != nullptr && weekday[0] != 0 && month[0] != 0, "no name");
  if (!valid) return 0;

  const SolarHijriDate want = test::SolarHijriByCountingDays(record.wYear, record.wMonth, record.wDay);
  PF_FUZZ_CHECK(got.year == want.year && got.month == want.month && got.day == want.day,
                "%u-%u-%u gives %u-%u-%u, counting days gives %u-%u-%u", record.wYear, record.wMonth, record.wDay,
                got.year, got.month, got.day, want.year, want.month, want.day);
  // The inverse takes the date back.
  const std::optional<GregorianDate> back = SolarHijriToGregorian(got.year, got.month, got.day);
  PF_FUZZ_CHECK(back && back->year == record.wYear && back->month == record.wMonth && back->day == record.wDay,
                "the inverse of %u-%u-%u does not come back", got.year, got.month, got.day);
  return 0;
}
