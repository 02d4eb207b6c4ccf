// The two texts the reader takes, one case per rule of date_taken.h.
#include "taken/exif_text.h"

#include <gtest/gtest.h>

#include <string>

namespace pf::taken {
namespace {

struct DateCase {
  const char* name;
  std::string text;
  bool valid;
};

const DateCase kDateCases[] = {
    {"Plain", "2021:07:01 10:00:00", true},
    {"LastSecondOfYear", "1999:12:31 23:59:59", true},
    {"LeapDay", "2024:02:29 12:00:00", true},
    {"LeapDayOf2000", "2000:02:29 12:00:00", true},
    {"NoLeapDayIn1900", "1900:02:29 12:00:00", false},
    {"NoLeapDayIn2023", "2023:02:29 12:00:00", false},
    {"ThirtyFirstOfApril", "2023:04:31 12:00:00", false},
    {"AllZero", "0000:00:00 00:00:00", false},  // what cameras write when their clock is unset
    {"Blank", "    :  :     :  :  ", false},
    {"YearZero", "0000:07:01 10:00:00", false},
    {"MonthZero", "2021:00:01 10:00:00", false},
    {"Month13", "2021:13:01 10:00:00", false},
    {"DayZero", "2021:07:00 10:00:00", false},
    {"Hour24", "2021:07:01 24:00:00", false},
    {"Minute60", "2021:07:01 10:60:00", false},
    {"LeapSecond", "2021:07:01 23:59:60", false},
    {"DashesForColons", "2021-07-01 10:00:00", false},
    {"TForSpace", "2021:07:01T10:00:00", false},
    {"Short", "2021:07:01 10:00", false},
    {"Longer", "2021:07:01 10:00:00.5", false},
    {"SignInDigits", "2021:+7:01 10:00:00", false},
    {"Empty", "", false},
};

class ExifDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(ExifDateTest, Validity) { EXPECT_EQ(ParseExifDateTime(GetParam().text).has_value(), GetParam().valid); }

INSTANTIATE_TEST_SUITE_P(All, ExifDateTest, ::testing::ValuesIn(kDateCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A parse of the date text alone leaves has_offset false, since the offset comes from a separate
// text read by ParseExifOffset.
TEST(ExifDateTest, Fields) {
  const auto date = ParseExifDateTime("2023:03:20 23:59:58");
  ASSERT_TRUE(date);
  EXPECT_EQ(date->year, 2023);
  EXPECT_EQ(date->month, 3);
  EXPECT_EQ(date->day, 20);
  EXPECT_EQ(date->hour, 23);
  EXPECT_EQ(date->minute, 59);
  EXPECT_EQ(date->second, 58);
  EXPECT_FALSE(date->has_offset);
}

// Offsets come back as signed minutes: "+05:45" gives 5 * 60 + 45 = 345 and "-08:00" gives -480.
// The sign and two-digit hours and minutes are required, and the range ends at 14 hours each way,
// so "+14:00" and "-14:00" pass while "+14:01" fails.
TEST(ExifOffsetTest, Values) {
  struct Row {
    std::string text;
    std::optional<int32_t> minutes;
  };
  // clang-format off
  const Row rows[] = {
      {"+00:00", 0},          {"+03:30", 210},        {"-08:00", -480},         {"+05:45", 345},
      {"+14:00", 840},        {"-12:00", -720},       {"-14:00", -840},         {"+14:01", std::nullopt},
      {"+24:00", std::nullopt}, {"+03:60", std::nullopt}, {"03:30", std::nullopt}, {"+3:30", std::nullopt},
      {"   :  ", std::nullopt}, {"", std::nullopt},     {"+03:30:00", std::nullopt}, {"Z", std::nullopt},
  };
  // clang-format on
  for (const Row& row : rows) {
    // Every row shares the one expectation below, so the trace names the text of the row that
    // failed.
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ParseExifOffset(row.text), row.minutes);
  }
}

// TextUpToNul stops at the first NUL or after the given length, whichever comes first. The 5 lets
// the bytes after the NUL in "ab\0cd" lie in range without being returned, and text with no NUL
// comes back whole.
TEST(ExifTextTest, UpToNul) {
  EXPECT_EQ(TextUpToNul("ab\0cd", 5), "ab");
  EXPECT_EQ(TextUpToNul("abcd", 4), "abcd");
  EXPECT_EQ(TextUpToNul("\0", 1), "");
}

}  // namespace
}  // namespace pf::taken
