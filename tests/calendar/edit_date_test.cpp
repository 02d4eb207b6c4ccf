// The rule that reads a date typed for an edit, shared by the plug-in's edit and pfhost set: the
// calendar by year or by choice, the dates that do not exist, the range a stamp can hold, and
// whether the typed numbers may go to the plug-in as they stand.
#include <gtest/gtest.h>

#include "calendar/edit_date.h"

namespace pf {
namespace {

struct EditDateCase {
  const char* why;
  int32_t year, month, day;
  TypedCalendar calendar;
  EditDateProblem problem;
  bool solar_hijri;
  bool read_by_year;
  GregorianDate gregorian;  // when problem is kNone
};

// clang-format off
const EditDateCase kCases[] = {
    {"Solar Hijri by its year", 1391, 10, 20, TypedCalendar::kByYear, EditDateProblem::kNone, true, true, {2013, 1, 9}},
    {"the last day of a leap year", 1403, 12, 30, TypedCalendar::kByYear, EditDateProblem::kNone, true, true, {2025, 3, 20}},
    {"the first day a stamp holds", 979, 10, 12, TypedCalendar::kByYear, EditDateProblem::kNone, true, true, {1601, 1, 1}},
    {"the last Solar Hijri year read by year", 1600, 12, 29, TypedCalendar::kByYear, EditDateProblem::kNone, true, true, {2222, 3, 20}},
    {"Gregorian by its year", 2024, 3, 20, TypedCalendar::kByYear, EditDateProblem::kNone, false, true, {2024, 3, 20}},
    {"the last day a record holds", 30827, 12, 31, TypedCalendar::kByYear, EditDateProblem::kNone, false, true, {30827, 12, 31}},
    {"Solar Hijri past 1600 by choice", 1601, 1, 1, TypedCalendar::kSolarHijri, EditDateProblem::kNone, true, false, {2222, 3, 21}},
    {"Gregorian by choice", 2024, 2, 29, TypedCalendar::kGregorian, EditDateProblem::kNone, false, true, {2024, 2, 29}},
    {"no 30 Esfand in a common year", 1404, 12, 30, TypedCalendar::kByYear, EditDateProblem::kNoSuchDate, true, true, {}},
    {"no 31st in Mehr", 1403, 7, 31, TypedCalendar::kByYear, EditDateProblem::kNoSuchDate, true, true, {}},
    {"month 13", 1403, 13, 1, TypedCalendar::kByYear, EditDateProblem::kNoSuchDate, true, true, {}},
    {"day 0", 1403, 1, 0, TypedCalendar::kByYear, EditDateProblem::kNoSuchDate, true, true, {}},
    {"before the Solar Hijri epoch", 978, 1, 1, TypedCalendar::kByYear, EditDateProblem::kNoSuchDate, true, true, {}},
    {"no 29 February in 2013", 2013, 2, 29, TypedCalendar::kByYear, EditDateProblem::kNoSuchDate, false, true, {}},
    {"the day before the first stamp", 979, 10, 11, TypedCalendar::kByYear, EditDateProblem::kOutOfRange, true, true, {}},
    {"a Gregorian year before 1601", 1600, 1, 1, TypedCalendar::kGregorian, EditDateProblem::kOutOfRange, false, false, {}},
    {"past the last record", 30828, 1, 1, TypedCalendar::kByYear, EditDateProblem::kOutOfRange, false, true, {}},
};
// clang-format on

TEST(EditDate, ReadsTypedDates) {
  for (const EditDateCase& c : kCases) {
    SCOPED_TRACE(c.why);
    const EditDate got = EditDateToGregorian(c.year, c.month, c.day, c.calendar);
    EXPECT_EQ(got.problem, c.problem);
    EXPECT_EQ(got.solar_hijri, c.solar_hijri);
    if (c.problem != EditDateProblem::kNone) continue;
    EXPECT_EQ(got.read_by_year, c.read_by_year);
    EXPECT_EQ(got.gregorian.year, c.gregorian.year);
    EXPECT_EQ(got.gregorian.month, c.gregorian.month);
    EXPECT_EQ(got.gregorian.day, c.gregorian.day);
  }
}

}  // namespace
}  // namespace pf
