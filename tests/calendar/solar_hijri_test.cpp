// The Solar Hijri conversion: hand-worked dates with their intermediate counts, the edges of the
// range, a step-by-step reference over every 16-bit year, a walk over every day of the platform's
// range, and the inverse.
#include "calendar/solar_hijri.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "calendar/gregorian.h"
#include "solar_hijri_reference.h"

namespace pf {
namespace {

SYSTEMTIME Record(int year, int month, int day, int day_of_week = 0) {
  SYSTEMTIME record{};
  record.wYear = static_cast<uint16_t>(year);
  record.wMonth = static_cast<uint16_t>(month);
  record.wDay = static_cast<uint16_t>(day);
  record.wDayOfWeek = static_cast<uint16_t>(day_of_week);
  record.wHour = 23;  // the time of day is never read
  record.wMinute = 59;
  return record;
}

SolarHijriDate Convert(int year, int month, int day) {
  return GregorianToSolarHijri(Record(year, month, day));
}

std::string Show(const SolarHijriDate& date) {
  return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
         std::to_string(date.day);
}

// The conversion as its steps read (tests/reference): the library computes the same without loops
// (and in unsigned arithmetic from 1601 on); this is the yardstick it is held to.
test::SolarHijriSteps ReferenceConvert(const SYSTEMTIME& record) {
  return test::SolarHijriByTheSteps(record.wYear, record.wMonth, record.wDay);
}

bool Same(const SolarHijriDate& a, const SolarHijriDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Worked by hand: the counts after each step and the date.
struct WorkedCase {
  int year, month, day;
  int32_t d, e, c, r6, r7, r8;
  int solar_year, solar_month, solar_day;
};
const WorkedCase kWorked[] = {
    {2013, 1, 9, 150846, 150775, 12, 6139, 295, 295, 1391, 10, 20},
    {2000, 3, 20, 146157, 146097, 12, 1461, 0, 0, 1379, 1, 1},
    {2000, 3, 21, 146157, 146098, 12, 1462, 1, 1, 1379, 1, 2},
    {1999, 12, 31, 146066, 146017, 12, 1381, 1381, 285, 1378, 10, 10},  // step 8: 3 more years
    {2012, 2, 29, 150511, 150460, 12, 5824, 1441, 345, 1390, 12, 10},
    {2013, 3, 20, 150905, 150845, 12, 6209, 365, 365, 1391, 12, 30},
    {2013, 3, 21, 150905, 150846, 12, 6210, 366, 0, 1392, 1, 1},
    {1601, 1, 1, 366, 287, 0, 287, 287, 287, 979, 10, 12},
    {1600, 3, 20, 60, 0, 0, 0, 0, 0, 979, 1, 1},
};

TEST(GregorianToSolarHijri, WorkedExamples) {
  for (const WorkedCase& w : kWorked) {
    SCOPED_TRACE(std::to_string(w.year) + "-" + std::to_string(w.month) + "-" + std::to_string(w.day));
    const test::SolarHijriSteps t = ReferenceConvert(Record(w.year, w.month, w.day));
    EXPECT_EQ(t.d, w.d);
    EXPECT_EQ(t.e, w.e);
    EXPECT_EQ(t.c, w.c);
    EXPECT_EQ(t.r6, w.r6);
    EXPECT_EQ(t.r7, w.r7);
    EXPECT_EQ(t.r8, w.r8);
    const SolarHijriDate date = Convert(w.year, w.month, w.day);
    EXPECT_EQ(date.year, w.solar_year);
    EXPECT_EQ(date.month, w.solar_month);
    EXPECT_EQ(date.day, w.solar_day);
  }
}

struct EdgeCase {
  const char* why;
  int year, month, day;
  int solar_year, solar_month, solar_day;  // as the 16-bit fields hold them
};
const EdgeCase kEdges[] = {
    {"epoch", 1600, 3, 20, 979, 1, 1},
    {"day before the epoch: day 0", 1600, 3, 19, 979, 1, 0},
    {"before the epoch: day -79 as 16 bits", 1599, 12, 31, 979, 1, 65457},
    {"first day the platform fills", 1601, 1, 1, 979, 10, 12},
    {"last day the platform fills", 30827, 12, 31, 30206, 10, 12},
    {"Gregorian leap day", 2012, 2, 29, 1390, 12, 10},
    {"leap day counted from March only", 2012, 3, 1, 1390, 12, 11},
    {"Nowruz 1391", 2012, 3, 20, 1391, 1, 1},
    {"Esfand 30, 1391", 2013, 3, 20, 1391, 12, 30},
    {"Nowruz 1392", 2013, 3, 21, 1392, 1, 1},
    {"Esfand 30, 1403", 2025, 3, 20, 1403, 12, 30},
    {"Nowruz 1404", 2025, 3, 21, 1404, 1, 1},
    {"Esfand 29, 1394 (not leap)", 2016, 3, 19, 1394, 12, 29},
    {"Nowruz 1395", 2016, 3, 20, 1395, 1, 1},
    {"Nowruz 1379", 2000, 3, 20, 1379, 1, 1},
    {"1379-01-02", 2000, 3, 21, 1379, 1, 2},
    {"month 0 counts no month", 2013, 0, 9, 1391, 10, 20},
    {"day 0 is the day before the first", 2013, 3, 0, 1391, 12, 10},
    {"month 13 counts the whole year", 2013, 13, 5, 1392, 10, 15},
    {"every month past 12 counts as 13", 2013, 65535, 5, 1392, 10, 15},
    {"largest day only shifts the count", 2013, 1, 65535, 1571, 3, 16}  // 2192-06-05,
};

TEST(GregorianToSolarHijri, Edges) {
  for (const EdgeCase& edge : kEdges) {
    SCOPED_TRACE(edge.why);
    const SolarHijriDate date = Convert(edge.year, edge.month, edge.day);
    EXPECT_EQ(date.year, edge.solar_year);
    EXPECT_EQ(date.month, edge.solar_month);
    EXPECT_EQ(date.day, edge.solar_day);
    EXPECT_TRUE(Same(date, ReferenceConvert(Record(edge.year, edge.month, edge.day)).date));
  }
}

TEST(GregorianToSolarHijri, MonthPastDecemberIsTheNextJanuary) {
  EXPECT_TRUE(Same(Convert(2013, 13, 5), Convert(2014, 1, 5)));
  EXPECT_TRUE(Same(Convert(2012, 13, 1), Convert(2013, 1, 1)));  // leap day counted
  EXPECT_TRUE(Same(Convert(2013, 200, 1), Convert(2014, 1, 1)));
}

TEST(GregorianToSolarHijri, ReturnsTheWholeDate) {
  EXPECT_EQ(Show(GregorianToSolarHijri(Record(2013, 1, 9))), "1391-10-20");
}

// The division by 12053 by multiplication, for every count the records from 1601 on can give, and
// beyond up to its bound 2^25.
TEST(GregorianToSolarHijri, CycleDivisionIsExactForEveryCount) {
  uint32_t wrong = 0, first = 0;
  for (uint32_t e = 0; e < (uint32_t{1} << 25); ++e) {
    if (solar_hijri_detail::CyclesOf(e) != e / 12053 && wrong++ == 0) first = e;
  }
  EXPECT_EQ(wrong, 0u) << "first: " << first;
}

// Every 16-bit year, before 1600 included, against the step-by-step reference: the result is fixed
// for every record. A spread of months (none, around February and the year's end, past December)
// and of days (none, around the equinox and the month's end, far past it) for each year, and every
// month 0..14 with every day 0..32 for the years 1500..1700, where the signed steps before 1601 and
// the unsigned ones after meet.
TEST(GregorianToSolarHijri, MatchesStepsForEverySixteenBitYear) {
  const std::vector<int> kSomeMonths = {0, 1, 2, 3, 4, 6, 7, 11, 12, 13, 14, 65535};
  const std::vector<int> kSomeDays = {0, 1, 2, 19, 20, 21, 28, 29, 30, 31, 32, 400, 65535};
  std::vector<int> all_months_, all_days_;
  for (int m = 0; m <= 14; ++m) all_months_.push_back(m);
  for (int d = 0; d <= 32; ++d) all_days_.push_back(d);
  const std::vector<int>& all_months = all_months_;
  const std::vector<int>& all_days = all_days_;
  long mismatches = 0;
  std::string first;
  for (int year = 0; year <= 65535; ++year) {
    const bool dense = year >= 1500 && year <= 1700;
    const std::vector<int>& months = dense ? all_months : kSomeMonths;
    const std::vector<int>& days = dense ? all_days : kSomeDays;
    for (int month : months) {
      for (int day : days) {
        const SYSTEMTIME record = Record(year, month, day);
        const SolarHijriDate date = GregorianToSolarHijri(record);
        const SolarHijriDate expected = ReferenceConvert(record).date;
        if (!Same(date, expected) && mismatches++ == 0)
          first = std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) +
                  ": " + Show(date) + " instead of " + Show(expected);
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "first: " << first;
}

// Every day from the epoch to the last day the platform fills (Gregorian 30827-12-31): each Solar
// Hijri date follows the previous day's (Esfand ending on day 30 in the years at places 0, 4, ..,
// 28 of the 33-year cycle and on 29 otherwise), and converting back gives the Gregorian day.
TEST(GregorianToSolarHijri, EveryDayFollowsThePreviousAndConvertsBack) {
  const int kSolar[12] = {31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 29};
  auto esfand = [](int year) {
    const int place = (year - 979) % 33;
    return (place % 4 == 0 && place < 32) ? 30 : 29;
  };
  int year = 1600, month = 3, day = 20;
  SolarHijriDate previous = Convert(year, month, day);
  ASSERT_EQ(Show(previous), "979-1-1");
  long days = 1, failures = 0;
  std::string first;
  auto fail = [&](const std::string& what) {
    if (failures++ == 0)
      first = std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + ": " + what;
  };
  while (!(year == 30827 && month == 12 && day == 31)) {
    if (day < GregorianDaysInMonth(year, month)) {
      ++day;
    } else if (month < 12) {
      ++month, day = 1;
    } else {
      ++year, month = 1, day = 1;
    }
    ++days;
    const SolarHijriDate date = GregorianToSolarHijri(Record(year, month, day));

    SolarHijriDate next = previous;
    const int length = next.month == 12 ? esfand(next.year) : kSolar[next.month - 1];
    if (next.day < length) {
      ++next.day;
    } else if (next.month < 12) {
      ++next.month, next.day = 1;
    } else {
      ++next.year, next.month = 1, next.day = 1;
    }
    if (!Same(date, next)) fail(Show(date) + " follows " + Show(previous));

    const std::optional<GregorianDate> back = SolarHijriToGregorian(date.year, date.month, date.day);
    if (!back || back->year != year || back->month != month || back->day != day)
      fail("does not convert back from " + Show(date));
    previous = date;
  }
  EXPECT_EQ(failures, 0) << "first: " << first;
  EXPECT_EQ(Show(previous), "30206-10-12");
  EXPECT_EQ(days, DaysFromCivil(30827, 12, 31) - DaysFromCivil(1600, 3, 20) + 1);
}

TEST(SolarHijriCalendar, LeapYearsAndMonthLengths) {
  // 1391, 1395, 1399, 1403 are leap years of the cycle; 1394 and 1404 are not.
  EXPECT_TRUE(IsSolarHijriLeapYear(1391));
  EXPECT_TRUE(IsSolarHijriLeapYear(1403));
  EXPECT_FALSE(IsSolarHijriLeapYear(1394));
  EXPECT_FALSE(IsSolarHijriLeapYear(1404));
  EXPECT_FALSE(IsSolarHijriLeapYear(979 + 32));  // the 33rd year of a cycle stands alone
  EXPECT_TRUE(IsSolarHijriLeapYear(979 + 33));   // the next cycle starts with a leap year
  EXPECT_EQ(SolarHijriDaysInMonth(1391, 12), 30);
  EXPECT_EQ(SolarHijriDaysInMonth(1394, 12), 29);
  EXPECT_EQ(SolarHijriDaysInMonth(1394, 6), 31);
  EXPECT_EQ(SolarHijriDaysInMonth(1394, 7), 30);
}

struct InverseCase {
  const char* why;
  int32_t year, month, day;
  bool exists;
  int32_t g_year, g_month, g_day;
};
const InverseCase kInverse[] = {
    {"epoch", 979, 1, 1, true, 1600, 3, 20},
    {"1391-10-20", 1391, 10, 20, true, 2013, 1, 9},
    {"Esfand 30 of a leap year", 1391, 12, 30, true, 2013, 3, 20},
    {"Esfand 29 of a common year", 1394, 12, 29, true, 2016, 3, 19},
    {"Nowruz 1404", 1404, 1, 1, true, 2025, 3, 21},
    {"33rd year of a cycle", 979 + 32, 12, 29, true, 1633, 3, 19},
    {"last day the platform fills", 30206, 10, 12, true, 30827, 12, 31},
    {"far year: the cycle drifts from the Gregorian year", 2000000000, 1, 1, true, 2000000206, 5, 21},
    {"Esfand 30 of a common year", 1394, 12, 30, false, 0, 0, 0},
    {"Esfand 30 of a 33rd year", 979 + 32, 12, 30, false, 0, 0, 0},
    {"31st day of a 30-day month", 1392, 7, 31, false, 0, 0, 0},
    {"32nd day", 1392, 1, 32, false, 0, 0, 0},
    {"day 0", 1392, 1, 0, false, 0, 0, 0},
    {"negative day", 1392, 1, -5, false, 0, 0, 0},
    {"month 0", 1392, 0, 1, false, 0, 0, 0},
    {"month 13", 1392, 13, 1, false, 0, 0, 0},
    {"before the epoch", 978, 12, 29, false, 0, 0, 0},
    {"negative year", -1, 1, 1, false, 0, 0, 0},
    {"Gregorian year past int32_t", std::numeric_limits<int32_t>::max(), 1, 1, false, 0, 0, 0},
};

TEST(SolarHijriToGregorian, ExistingAndMissingDates) {
  for (const InverseCase& c : kInverse) {
    SCOPED_TRACE(c.why);
    const std::optional<GregorianDate> out = SolarHijriToGregorian(c.year, c.month, c.day);
    ASSERT_EQ(out.has_value(), c.exists);
    if (c.exists) {
      EXPECT_EQ(out->year, c.g_year);
      EXPECT_EQ(out->month, c.g_month);
      EXPECT_EQ(out->day, c.g_day);
    }
  }
}

// The last Solar Hijri day whose Gregorian year fits in int32_t, and the day after it: the boundary
// is exact, not an overflow.
TEST(SolarHijriToGregorian, FarFutureBoundary) {
  const std::optional<GregorianDate> out = SolarHijriToGregorian(2147483472, 3, 14);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->year, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(out->month, 12);
  EXPECT_EQ(out->day, 31);
  EXPECT_FALSE(SolarHijriToGregorian(2147483472, 3, 15));
}

}  // namespace
}  // namespace pf
