// The edit's failure paths that a real file system will not produce on demand: a stamp that
// cannot be read, a conversion that fails, a write that fails. The edit is linked here against a
// scripted stand-in for the platform's file and time services, which records every call.
#include <gtest/gtest.h>

#include <string>

#include "fields/set_value.h"
#include "persianfields.h"
#include "scripted_platform.h"
#include "test_support.h"

namespace pf {
namespace {

using test::Script;

// Wednesday 2013-01-09 10:20:30.456 and 1234 ticks, in the stand-in's zone (UTC).
const FileStamp kStamp{test::UtcTicks(2013, 1, 9, 10, 20, 30, 456) + 1234};

struct SeamCase {
  const char* name;
  Script script;
  int32_t index;
  bool null_path;
  DateValue date;  // for the even fields
  TimeValue time;  // for the odd fields
  bool null_value;
  int32_t expected;
  const char* calls;  // O open, R read, L to local, S to stamp, W write, C close
};

Script Fails(bool Script::*step) {
  Script script;
  script.stamp = kStamp;
  script.*step = false;
  return script;
}
Script AllWell() {
  Script script;
  script.stamp = kStamp;
  return script;
}

const SeamCase kSeamCases[] = {
    {"AllWell", AllWell(), 4, false, {2014, 2, 3}, {}, false, ResultSetDone, "ORLSWC"},
    {"OpenFails", Fails(&Script::open), 4, false, {2014, 2, 3}, {}, false, ResultFileError, "O"},
    // Nothing to merge into: the edit writes nothing and still closes.
    {"ReadFails", Fails(&Script::read), 5, false, {}, {8, 9, 10}, false, ResultFileError, "ORC"},
    {"ToLocalFails", Fails(&Script::to_local), 6, false, {2014, 2, 3}, {}, false, ResultFileError, "ORLC"},
    {"ToStampFails", Fails(&Script::to_stamp), 7, false, {}, {8, 9, 10}, false, ResultFileError, "ORLSC"},
    {"WriteFails", Fails(&Script::write), 2, false, {2014, 2, 3}, {}, false, ResultFileError, "ORLSWC"},
    // Our own check refuses it before the platform's conversion is asked to judge.
    {"NoSuchDay", AllWell(), 4, false, {2013, 2, 29}, {}, false, ResultFileError, "ORLC"},
    {"NoSuchHour", AllWell(), 3, false, {}, {24, 0, 0}, false, ResultFileError, "ORLC"},
    {"NullValue", AllWell(), 4, false, {}, {}, true, ResultFileError, ""},
    {"Field1", AllWell(), 1, false, {2014, 2, 3}, {}, false, ResultFileError, ""},
    {"Field0", AllWell(), 0, false, {}, {}, true, ResultSetDone, ""},
    {"Field25", AllWell(), 25, false, {}, {}, true, ResultSetDone, ""},
    {"Field26", AllWell(), 26, false, {2014, 2, 3}, {}, false, ResultNoSuchField, ""},
    {"NullPath", AllWell(), 4, true, {2014, 2, 3}, {}, false, ResultNoSuchField, ""},
};

class Seam : public ::testing::TestWithParam<SeamCase> {};

TEST_P(Seam, CallsAndResult) {
  const SeamCase& row = GetParam();
  test::Expect(row.script);
  const void* value = row.null_value       ? nullptr
                      : row.index % 2 == 0 ? static_cast<const void*>(&row.date)
                                           : static_cast<const void*>(&row.time);
  EXPECT_EQ(SetFieldValue(row.null_path ? nullptr : u"C:\\a.txt", row.index, value), row.expected);
  EXPECT_EQ(test::Recorded().calls, row.calls);
  EXPECT_EQ(test::Recorded().open_files, 0) << "a file was left open";
}

INSTANTIATE_TEST_SUITE_P(Cases, Seam, ::testing::ValuesIn(kSeamCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What goes back to the platform: the record as read, with the value merged in.
TEST(SeamMerge, DateKeepsTimeOfDayAndWeekdayTimeZeroesMilliseconds) {
  test::Expect(AllWell());
  const DateValue date{2014, 2, 3};
  ASSERT_EQ(SetFieldValue(u"C:\\a.txt", 4, &date), ResultSetDone);
  SYSTEMTIME sent = test::Recorded().to_stamp_arg;
  EXPECT_EQ(sent.wYear, 2014);
  EXPECT_EQ(sent.wMonth, 2);
  EXPECT_EQ(sent.wDay, 3);
  EXPECT_EQ(sent.wDayOfWeek, 3) << "the weekday read (Wednesday) is passed on, not recomputed";
  EXPECT_EQ(sent.wHour, 10);
  EXPECT_EQ(sent.wMinute, 20);
  EXPECT_EQ(sent.wSecond, 30);
  EXPECT_EQ(sent.wMilliseconds, 456);
  EXPECT_EQ(test::Recorded().written.ticks, test::UtcTicks(2014, 2, 3, 10, 20, 30, 456));

  test::Expect(AllWell());
  const TimeValue time{8, 9, 10};
  ASSERT_EQ(SetFieldValue(u"C:\\a.txt", 5, &time), ResultSetDone);
  sent = test::Recorded().to_stamp_arg;
  EXPECT_EQ(sent.wYear, 2013);
  EXPECT_EQ(sent.wMonth, 1);
  EXPECT_EQ(sent.wDay, 9);
  EXPECT_EQ(sent.wHour, 8);
  EXPECT_EQ(sent.wMinute, 9);
  EXPECT_EQ(sent.wSecond, 10);
  EXPECT_EQ(sent.wMilliseconds, 0);
  EXPECT_EQ(test::Recorded().written.ticks, test::UtcTicks(2013, 1, 9, 8, 9, 10));
}

// A date of year 1600 or less is Solar Hijri: what reaches the conversion is its Gregorian date,
// with the time of day read; one that does not exist, or lies before the first day a stamp can
// hold, opens nothing. Apart from the file system, so that dates ext4 cannot keep are seen too.
struct SolarHijriSeamCase {
  DateValue typed;
  DateValue sent;  // year 0: refused before the file is opened
};
// clang-format off
const SolarHijriSeamCase kSolarHijriSeamCases[] = {
    {{1391, 10, 20}, {2013, 1, 9}},   {{1403, 12, 30}, {2025, 3, 20}}, {{1404, 1, 1}, {2025, 3, 21}},
    {{1403, 2, 31}, {2024, 5, 20}},   {{979, 10, 12}, {1601, 1, 1}},   {{1600, 12, 29}, {2222, 3, 20}},
    {{1600, 12, 30}, {0, 0, 0}},      {{1404, 12, 30}, {0, 0, 0}},     {{1403, 7, 31}, {0, 0, 0}},
    {{979, 10, 11}, {0, 0, 0}},       {{1403, 0, 1}, {0, 0, 0}},       {{1403, 13, 1}, {0, 0, 0}},
    {{1403, 1, 0}, {0, 0, 0}},        {{0, 1, 1}, {0, 0, 0}},          {{978, 1, 1}, {0, 0, 0}},
    {{1601, 1, 1}, {1601, 1, 1}},  // from 1601 on, Gregorian as it stands
};
// clang-format on

TEST(EditSeam, SolarHijriDateBecomesItsGregorianDate) {
  for (const SolarHijriSeamCase& row : kSolarHijriSeamCases) {
    SCOPED_TRACE(std::to_string(row.typed.year) + "-" + std::to_string(row.typed.month) + "-" +
                 std::to_string(row.typed.day));
    test::Expect(AllWell());
    const int32_t result = SetFieldValue(u"C:\\a.txt", 6, &row.typed);
    if (row.sent.year == 0) {
      EXPECT_EQ(result, ResultFileError);
      EXPECT_EQ(test::Recorded().calls, "");
      continue;
    }
    ASSERT_EQ(result, ResultSetDone);
    const SYSTEMTIME sent = test::Recorded().to_stamp_arg;
    EXPECT_EQ(sent.wYear, row.sent.year);
    EXPECT_EQ(sent.wMonth, row.sent.month);
    EXPECT_EQ(sent.wDay, row.sent.day);
    EXPECT_EQ(sent.wHour, 10);
    EXPECT_EQ(sent.wMinute, 20);
    EXPECT_EQ(sent.wSecond, 30);
    EXPECT_EQ(sent.wMilliseconds, 456);
    EXPECT_EQ(test::Recorded().written.ticks,
              test::UtcTicks(row.sent.year, row.sent.month, row.sent.day, 10, 20, 30, 456));
  }
}

}  // namespace
}  // namespace pf
