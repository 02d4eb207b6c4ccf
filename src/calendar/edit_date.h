// The date an edit writes for a date typed by the user: the one rule that the plug-in's edit
// export and the console host share. The date columns show Solar Hijri dates, so a date typed
// with a year up to 1600 is read as Solar Hijri and one from 1601 on as Gregorian: no Gregorian
// year before 1601 can be a stamp, and every Solar Hijri date a stamp can hold until Gregorian
// 2222 has a year of 1600 or less, so the two never meet. The host may also insist on either
// calendar.
#pragma once

#include <cstdint>

#include "calendar/gregorian.h"

namespace pf {

// Which calendar a typed date is read in.
// clang-format off
enum class TypedCalendar {
  kByYear,      // Solar Hijri up to year 1600, Gregorian from 1601 (the plug-in's own reading)
  kSolarHijri,
  kGregorian,
};

// Why a typed date cannot be written.
enum class EditDateProblem {
  kNone,
  kNoSuchDate,   // no such date in its calendar (a month outside 1..12, a day outside its month)
  kOutOfRange,   // a real date outside the stamps' range: Gregorian 1601-01-01 (Solar Hijri
                 // 979-10-12) to 30827-12-31
};
// clang-format on

struct EditDate {
  EditDateProblem problem;
  bool solar_hijri;         // the typed date was read as Solar Hijri
  bool read_by_year;        // as kByYear reads it too: the typed numbers stand for the same date
  GregorianDate gregorian;  // the date to write, when problem is kNone
};

// The Gregorian date to write for the typed `year`, `month` and `day`, read in `calendar`.
EditDate EditDateToGregorian(int32_t year, int32_t month, int32_t day, TypedCalendar calendar = TypedCalendar::kByYear);

}  // namespace pf
