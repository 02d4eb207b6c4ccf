// File stamps to calendar records and back: known stamps, the round trip, and the records refused.
#include "calendar/file_time.h"

#include <gtest/gtest.h>

#include <random>

#include "test_support.h"

namespace pf {
namespace {

// Fields left out stay zero, wDayOfWeek included. Each int is cut to 16 bits, so the out-of-range
// values the tests pass (13, 60, 1000) reach the code unchanged.
SYSTEMTIME Record(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  SYSTEMTIME t{};
  t.wYear = static_cast<uint16_t>(y), t.wMonth = static_cast<uint16_t>(mo), t.wDay = static_cast<uint16_t>(d);
  t.wHour = static_cast<uint16_t>(h), t.wMinute = static_cast<uint16_t>(mi), t.wSecond = static_cast<uint16_t>(s);
  t.wMilliseconds = static_cast<uint16_t>(ms);
  return t;
}

// Each stamp must give the expected record and weekday, then convert back to itself exactly, so
// every stamp listed must fall on a whole millisecond.
TEST(CivilTime, KnownStamps) {
  // clang-format off
  struct Case { uint64_t ticks; SYSTEMTIME expected; int day_of_week; };
  const Case cases[] = {
      {0, Record(1601, 1, 1), 1},                                        // the epoch, a Monday
      {static_cast<uint64_t>(kUnixEpochTicks), Record(1970, 1, 1), 4},   // a Thursday
      {test::UtcTicks(2013, 1, 9, 10, 20, 30, 456), Record(2013, 1, 9, 10, 20, 30, 456), 3},
      {test::UtcTicks(2000, 2, 29, 23, 59, 59, 999), Record(2000, 2, 29, 23, 59, 59, 999), 2},
      {test::UtcTicks(30827, 12, 31, 23, 59, 59, 999), Record(30827, 12, 31, 23, 59, 59, 999), 5},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    SYSTEMTIME got{};
    // ASSERT returns from the whole test body, so one refused stamp skips the remaining cases.
    ASSERT_TRUE(TicksToSystemTime(c.ticks, &got));
    EXPECT_EQ(got.wYear, c.expected.wYear);
    EXPECT_EQ(got.wMonth, c.expected.wMonth);
    EXPECT_EQ(got.wDay, c.expected.wDay);
    EXPECT_EQ(got.wHour, c.expected.wHour);
    EXPECT_EQ(got.wMinute, c.expected.wMinute);
    EXPECT_EQ(got.wSecond, c.expected.wSecond);
    EXPECT_EQ(got.wMilliseconds, c.expected.wMilliseconds);
    // Days of the week count from Sunday as 0, so Monday 1601-01-01 is 1 and Thursday 1970-01-01
    // is 4.
    EXPECT_EQ(got.wDayOfWeek, c.day_of_week);
    uint64_t back = 0;
    ASSERT_TRUE(SystemTimeToTicks(got, &back));
    EXPECT_EQ(back, c.ticks);
  }
  SYSTEMTIME unused{};
  // A stamp with the top bit set must be refused. The record it would fill is not checked.
  EXPECT_FALSE(TicksToSystemTime(uint64_t{1} << 63, &unused));
}

// A millisecond is 10,000 ticks, so the record keeps whole milliseconds only. For example, stamp
// 123,456,789 comes back as 123,450,000.
TEST(CivilTime, RoundTripDropsOnlyTheSubMillisecond) {
  // The fixed seed repeats the same 100,000 stamps on every run.
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    // The modulo keeps every stamp before the last millisecond of 30827, inside the range the
    // conversion accepts.
    const uint64_t ticks = random() % test::UtcTicks(30827, 12, 31, 23, 59, 59, 999);
    SYSTEMTIME record{};
    ASSERT_TRUE(TicksToSystemTime(ticks, &record));
    uint64_t back = 0;
    ASSERT_TRUE(SystemTimeToTicks(record, &back));
    ASSERT_EQ(back, ticks - ticks % 10'000) << ticks;
  }
}

// Each record breaks one rule: year outside 1601..30827, month 0 or 13, February 29 in a common
// year (1900 is divisible by 100 but not 400), April 31, day 0, hour 24, minute 60, second 60 or
// millisecond 1000.
TEST(CivilTime, InvalidRecordsAreRefused) {
  // clang-format off
  const SYSTEMTIME invalid[] = {
      Record(1600, 12, 31), Record(30828, 1, 1), Record(2013, 0, 1), Record(2013, 13, 1),
      Record(2013, 2, 29),  Record(1900, 2, 29), Record(2013, 4, 31), Record(2013, 1, 0),
      Record(2013, 1, 1, 24), Record(2013, 1, 1, 0, 60), Record(2013, 1, 1, 0, 0, 60),
      Record(2013, 1, 1, 0, 0, 0, 1000),
  };
  // clang-format on
  for (const SYSTEMTIME& t : invalid) {
    // Seeded with 12345 so the check below can show that a refused record leaves the output
    // untouched.
    uint64_t ticks = 12345;
    EXPECT_FALSE(IsValidSystemTime(t)) << t.wYear << "-" << t.wMonth << "-" << t.wDay << " " << t.wHour;
    EXPECT_FALSE(SystemTimeToTicks(t, &ticks));
    EXPECT_EQ(ticks, 12345u);
  }
  // The accepted edges: the leap day of 2000, the first day and the last millisecond of the range.
  EXPECT_TRUE(IsValidSystemTime(Record(2000, 2, 29)));
  EXPECT_TRUE(IsValidSystemTime(Record(1601, 1, 1)));
  EXPECT_TRUE(IsValidSystemTime(Record(30827, 12, 31, 23, 59, 59, 999)));
}

}  // namespace
}  // namespace pf
