/*
 * Turns a typed year, month and day into the Gregorian date an edit writes: it picks the calendar,
 * checks that the date exists in it, then checks the stamps' year range.
 */
#include "calendar/edit_date.h"

#include <optional>

#include "calendar/file_time.h"
#include "calendar/solar_hijri.h"

namespace pf {

EditDate EditDateToGregorian(int32_t year, int32_t month, int32_t day, TypedCalendar calendar) {
  const bool solar_hijri = calendar == TypedCalendar::kSolarHijri ||
                           (calendar == TypedCalendar::kByYear && year < kFirstRecordYear);
  // read_by_year tells whether kByYear would have picked the same calendar; a forced kGregorian
  // year 1500 gives false.
  EditDate result{EditDateProblem::kNone, solar_hijri, solar_hijri == (year < kFirstRecordYear),
                  GregorianDate{year, month, day}};
  if (solar_hijri) {
    const std::optional<GregorianDate> gregorian = SolarHijriToGregorian(year, month, day);
    // A Solar Hijri year below 979 also lands here, not in kOutOfRange.
    if (!gregorian) {
      result.problem = EditDateProblem::kNoSuchDate;
      return result;
    }
    result.gregorian = *gregorian;
  } else if (month < 1 || month > 12 || day < 1 || day > GregorianDaysInMonth(year, month)) {
    result.problem = EditDateProblem::kNoSuchDate;
    return result;
  }
  // The stamps begin with 1601; the calendar records end in 30827.
  if (result.gregorian.year < kFirstRecordYear || result.gregorian.year > kLastRecordYear)
    result.problem = EditDateProblem::kOutOfRange;
  // An out-of-range result still carries its converted date: Solar Hijri 979-01-01 gives
  // 1600-03-20.
  return result;
}

}  // namespace pf
