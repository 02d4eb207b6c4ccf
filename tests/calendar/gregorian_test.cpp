// The Gregorian day of the year (field 22) under the leap rules.
#include "calendar/gregorian.h"

#include <gtest/gtest.h>

namespace pf {
namespace {

SYSTEMTIME Day(int year, int month, int day) {
  SYSTEMTIME t{};
  t.wYear = static_cast<uint16_t>(year), t.wMonth = static_cast<uint16_t>(month), t.wDay = static_cast<uint16_t>(day);
  return t;
}

TEST(GregorianDayOfYear, LeapRules) {
  EXPECT_EQ(GregorianDayOfYear(Day(2013, 1, 1)), 1);
  EXPECT_EQ(GregorianDayOfYear(Day(2000, 3, 1)), 61);  // divisible by 400
  EXPECT_EQ(GregorianDayOfYear(Day(1900, 3, 1)), 60);  // divisible by 100 only
  EXPECT_EQ(GregorianDayOfYear(Day(2024, 3, 1)), 61);
  EXPECT_EQ(GregorianDayOfYear(Day(2023, 3, 1)), 60);
  EXPECT_EQ(GregorianDayOfYear(Day(2024, 2, 29)), 60);
  EXPECT_EQ(GregorianDayOfYear(Day(2024, 12, 31)), 366);
  EXPECT_EQ(GregorianDayOfYear(Day(2023, 12, 31)), 365);
  EXPECT_EQ(GregorianDayOfYear(Day(2023, 13, 1)), 366);  // never from the platform; no read past December
}

}  // namespace
}  // namespace pf
