// What the host shows, written back: a date read through ContentGetValueW comes out Solar Hijri,
// goes back into ContentSetValueW as its Gregorian equivalent and must leave the stamp where it
// was, to the millisecond; a time read and written back lands on the same whole second.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "calendar/solar_hijri.h"
#include "edit_support.h"
#include "persianfields.h"
#include "test_support.h"

namespace pf {
namespace {

using test::DescribeTicks;
using test::Plugin;
using test::Stamps;

struct RoundTripCase {
  const char* name;
  int year, month, day, hour, minute, second, ms;  // local time of the stamp
  DateValue solar;                                 // what the host shows, checked by hand
};
const RoundTripCase kRoundTripCases[] = {
    {"Ordinary", 2013, 1, 9, 10, 20, 30, 456, {1391, 10, 20}},
    {"EveOfNowruzInALeapYear", 2013, 3, 20, 23, 59, 59, 999, {1391, 12, 30}},
    {"Nowruz", 2013, 3, 21, 0, 0, 0, 0, {1392, 1, 1}},
    {"Esfand30Of1403", 2025, 3, 20, 12, 0, 0, 500, {1403, 12, 30}},
    {"GregorianLeapDay", 2024, 2, 29, 6, 7, 8, 9, {1402, 12, 10}},
    {"LastHalfHourOf2000", 2000, 12, 31, 23, 30, 0, 250, {1379, 10, 11}},
    {"TehranPastMidnightUtcBefore", 2013, 1, 9, 1, 30, 0, 0, {1391, 10, 20}},
    // Tehran's summer time (+04:30), which the Linux library follows on these dates.
    {"SummerTime2021", 2021, 7, 1, 10, 0, 0, 250, {1400, 4, 10}},
    {"HalfAnHourPastMidnightInSummer", 2021, 5, 6, 0, 30, 0, 0, {1400, 2, 16}},
    {"LastSummerTime2022", 2022, 8, 1, 12, 0, 0, 0, {1401, 5, 10}},
};

struct StampField {
  const char* name;
  int32_t date_field;
  uint64_t Stamps::*stamp;
};
const StampField kStampFields[] = {
    {"creation", 2, &Stamps::creation},
    {"last write", 4, &Stamps::last_write},
    {"last access", 6, &Stamps::last_access},
};

// Any reader of the file moves its last access to the present (see test::ReaderMayHaveMoved):
// once it has, the last access no longer holds `expected`, the step cannot be judged and is left,
// with a note. False for the other stamps, which only the code under test moves.
bool MovedByReader(const std::string& path, const StampField& field, uint64_t expected, uint64_t since) {
  Stamps now{};
  if (field.stamp != &Stamps::last_access || !test::GetStamps(path, &now)) return false;
  if (now.last_access == expected || !test::ReaderMayHaveMoved(now.last_access, since)) return false;
  std::printf("  last access %s, set to %s: moved to the present by a reader, not judged\n",
              DescribeTicks(now.last_access).c_str(), DescribeTicks(expected).c_str());
  return true;
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, ShownValueWrittenBackKeepsTheStamp) {
  int64_t offset = 0;
  if (!test::ZoneOffsetSeconds(&offset))
    GTEST_SKIP() << "TZ names no zone these tests know; run them through CTest, which sets it";
  const RoundTripCase& row = GetParam();
  const uint64_t stamp =
      test::LocalTicks(offset, row.year, row.month, row.day, row.hour, row.minute, row.second, row.ms);
  const uint64_t whole_second = stamp - static_cast<uint64_t>(row.ms) * 10'000;

  const uint64_t since = test::NowTicks();
  test::TempDir dir;
  const std::string path = dir.Join("photo.jpg");
  const std::u16string wide = test::U16(path);
  test::WriteFile(path, "not really a photo");

  for (const StampField& field : kStampFields) {
    SCOPED_TRACE(field.name);
    if (field.stamp == &Stamps::creation && !test::CreationStampSettable()) continue;
    Stamps stamps{};
    ASSERT_TRUE(test::GetStamps(path, &stamps));
    stamps.*field.stamp = stamp;
    ASSERT_TRUE(test::SetStamps(path, stamps.creation, stamps.last_access, stamps.last_write));

    // The date as the host shows it, turned back into the Gregorian calendar by hand-written
    // arithmetic the library does not use for its answer.
    unsigned char buffer[64] = {};
    ASSERT_EQ(Plugin().GetValueW(wide.c_str(), field.date_field, 0, buffer, sizeof buffer, 0), Date);
    if (MovedByReader(path, field, stamp, since)) continue;
    DateValue shown;
    std::memcpy(&shown, buffer, sizeof shown);
    EXPECT_EQ(shown.year, row.solar.year);
    EXPECT_EQ(shown.month, row.solar.month);
    EXPECT_EQ(shown.day, row.solar.day);
    const std::optional<GregorianDate> gregorian = SolarHijriToGregorian(shown.year, shown.month, shown.day);
    ASSERT_TRUE(gregorian);
    const DateValue back{static_cast<uint16_t>(gregorian->year), static_cast<uint16_t>(gregorian->month),
                         static_cast<uint16_t>(gregorian->day)};
    ASSERT_EQ(Plugin().SetValueW(wide.c_str(), field.date_field, 0, 0, &back, 0), ResultSetDone);
    if (MovedByReader(path, field, stamp, since)) continue;
    ASSERT_TRUE(test::GetStamps(path, &stamps));
    EXPECT_EQ(stamps.*field.stamp, stamp)
        << "date " << back.year << "-" << back.month << "-" << back.day << " moved the stamp to "
        << DescribeTicks(stamps.*field.stamp) << " from " << DescribeTicks(stamp);

    // The time: no calendar, no milliseconds; the stamp lands on its own whole second.
    std::memset(buffer, 0, sizeof buffer);
    ASSERT_EQ(Plugin().GetValueW(wide.c_str(), field.date_field + 1, 0, buffer, sizeof buffer, 0), Time);
    if (MovedByReader(path, field, stamp, since)) continue;
    TimeValue time;
    std::memcpy(&time, buffer, sizeof time);
    EXPECT_EQ(time.hour, row.hour);
    EXPECT_EQ(time.minute, row.minute);
    EXPECT_EQ(time.second, row.second);
    ASSERT_EQ(Plugin().SetValueW(wide.c_str(), field.date_field + 1, 0, 0, &time, 0), ResultSetDone);
    if (MovedByReader(path, field, whole_second, since)) continue;
    ASSERT_TRUE(test::GetStamps(path, &stamps));
    EXPECT_EQ(stamps.*field.stamp, whole_second)
        << DescribeTicks(stamps.*field.stamp) << ", want " << DescribeTicks(whole_second);
  }
}

INSTANTIATE_TEST_SUITE_P(Dates, RoundTrip, ::testing::ValuesIn(kRoundTripCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// Every day of a leap and two common Solar Hijri years, one of them with Tehran's summer time
// (1400): the date a date field shows, written back unchanged through the same field, leaves the
// stamp where it was, to the millisecond. The last write stamp is taken on every day, the last
// access (and the creation stamp, where the platform sets it) on every fifth, to keep the walk
// short under Wine.
TEST(RoundTripShownDate, EveryDayOf1400And1403And1404) {
  int64_t offset = 0;
  if (!test::ZoneOffsetSeconds(&offset))
    GTEST_SKIP() << "TZ names no zone these tests know; run them through CTest, which sets it";
  const uint64_t since = test::NowTicks();
  test::TempDir dir;
  const std::string path = dir.Join("photo.jpg");
  const std::u16string wide = test::U16(path);
  test::WriteFile(path, "not really a photo");

  int checked = 0;
  for (int year : {1400, 1403, 1404}) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= SolarHijriDaysInMonth(year, month); ++day) {
        const std::optional<GregorianDate> found = SolarHijriToGregorian(year, month, day);
        ASSERT_TRUE(found);
        const GregorianDate gregorian = *found;
        const int ordinal = checked++;
        for (const StampField& field : kStampFields) {
          if (field.stamp != &Stamps::last_write && ordinal % 5 != 0) continue;
          if (field.stamp == &Stamps::creation && !test::CreationStampSettable()) continue;
          SCOPED_TRACE(std::to_string(year) + "/" + std::to_string(month) + "/" + std::to_string(day) +
                       " " + field.name);
          const uint64_t stamp = test::LocalTicks(offset, gregorian.year, gregorian.month, gregorian.day,
                                                  13, 14, 15, 678);
          Stamps stamps{};
          ASSERT_TRUE(test::GetStamps(path, &stamps));
          stamps.*field.stamp = stamp;
          ASSERT_TRUE(test::SetStamps(path, stamps.creation, stamps.last_access, stamps.last_write));

          unsigned char buffer[8] = {};
          ASSERT_EQ(Plugin().GetValueW(wide.c_str(), field.date_field, 0, buffer, sizeof buffer, 0), Date);
          if (MovedByReader(path, field, stamp, since)) continue;
          DateValue shown;
          std::memcpy(&shown, buffer, sizeof shown);
          ASSERT_EQ(shown.year, year);
          ASSERT_EQ(shown.month, month);
          ASSERT_EQ(shown.day, day);
          ASSERT_EQ(Plugin().SetValueW(wide.c_str(), field.date_field, 0, 0, buffer, 0), ResultSetDone);
          if (MovedByReader(path, field, stamp, since)) continue;
          ASSERT_TRUE(test::GetStamps(path, &stamps));
          ASSERT_EQ(stamps.*field.stamp, stamp)
              << "moved to " << DescribeTicks(stamps.*field.stamp) << " from " << DescribeTicks(stamp);
        }
      }
    }
  }
  EXPECT_EQ(checked, 365 + 366 + 365);
}

// The hour repeated when Berlin's clocks go back (02:00 to 03:00 on 2021-10-31 happens twice) on
// Linux, the zone set in this process: each date and time shown, of either instant, written back
// unchanged, leaves the stamp where it was (the time on its own whole second), and a date moved to
// the day the clocks go forward, keeping a time of day that never happens on it, is refused with
// the stamp as it was. (The DLL shifts every stamp by the present offset: nothing repeats.)
TEST(RoundTripZoneRules, BerlinsRepeatedHourAndSkippedHour) {
  if (test::IsWindows()) GTEST_SKIP() << "the DLL shifts every stamp by the present offset";
  const char* tz = std::getenv("TZ");
  const std::string saved = tz != nullptr ? tz : "UTC";
  ASSERT_TRUE(test::SetTimeZone("Europe/Berlin"));
  test::TempDir dir;
  const std::string path = dir.Join("photo.jpg");
  const std::u16string wide = test::U16(path);
  test::WriteFile(path, "not really a photo");

  const uint64_t first = test::UtcTicks(2021, 10, 31, 0, 30, 15, 500);   // 02:30:15.500 summer time
  const uint64_t second = test::UtcTicks(2021, 10, 31, 1, 30, 15, 500);  // 02:30:15.500 winter time
  for (const uint64_t stamp : {first, second}) {
    for (const StampField& field : kStampFields) {
      if (field.stamp == &Stamps::creation) continue;  // Linux sets none
      SCOPED_TRACE(std::string(field.name) + (stamp == first ? ", first 02:30" : ", second 02:30"));
      Stamps stamps{};
      ASSERT_TRUE(test::GetStamps(path, &stamps));
      stamps.*field.stamp = stamp;
      ASSERT_TRUE(test::SetStamps(path, 0, stamps.last_access, stamps.last_write));
      for (int32_t index : {field.date_field, field.date_field + 1}) {
        unsigned char buffer[8] = {};
        ASSERT_GT(Plugin().GetValueW(wide.c_str(), index, 0, buffer, sizeof buffer, 0), 0);
        if (index == field.date_field + 1) {
          TimeValue time;
          std::memcpy(&time, buffer, sizeof time);
          EXPECT_EQ(time.hour, 2);
          EXPECT_EQ(time.minute, 30);
        }
        ASSERT_EQ(Plugin().SetValueW(wide.c_str(), index, 0, 0, buffer, 0), ResultSetDone);
        ASSERT_TRUE(test::GetStamps(path, &stamps));
        const uint64_t want = index == field.date_field ? stamp : stamp - 500 * 10'000;
        EXPECT_EQ(stamps.*field.stamp, want)
            << "field " << index << ": " << DescribeTicks(stamps.*field.stamp) << ", want " << DescribeTicks(want);
      }
    }
  }

  // 02:30 on 2021-03-27 happened; on 2021-03-28 the clocks went from 02:00 to 03:00.
  const uint64_t before_spring = test::UtcTicks(2021, 3, 27, 1, 30, 0);
  ASSERT_TRUE(test::SetStamps(path, 0, before_spring, before_spring));
  const DateValue skipped{2021, 3, 28};
  EXPECT_EQ(Plugin().SetValueW(wide.c_str(), 4, 0, 0, &skipped, 0), ResultFileError);
  EXPECT_EQ(Plugin().SetValueW(wide.c_str(), 6, 0, 0, &skipped, 0), ResultFileError);
  Stamps stamps{};
  ASSERT_TRUE(test::GetStamps(path, &stamps));
  EXPECT_EQ(stamps.last_write, before_spring);
  EXPECT_EQ(stamps.last_access, before_spring);
  const DateValue next_day{2021, 3, 29};  // 02:30 happens again, on summer time
  EXPECT_EQ(Plugin().SetValueW(wide.c_str(), 4, 0, 0, &next_day, 0), ResultSetDone);
  ASSERT_TRUE(test::GetStamps(path, &stamps));
  EXPECT_EQ(stamps.last_write, test::UtcTicks(2021, 3, 29, 0, 30, 0));
  test::SetTimeZone(saved);
}

}  // namespace
}  // namespace pf
