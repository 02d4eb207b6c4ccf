// The month names by style through the desktop library's export: both tables as UTF-8, the
// Iranian one the very names a row gives, and every bad argument refused with the buffer left as
// it was.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "persianfields_desktop.h"
#include "test_support.h"

namespace pf {
namespace {

// The names as a reader sees them, Farvardin .. Esfand and Hamal .. Hut, in UTF-8 (this file is
// UTF-8); the calendar's tests check the same names code point by code point.
const char* const kIranian[12] = {"فروردین", "اردیبهشت", "خرداد", "تیر", "مرداد", "شهریور",
                                  "مهر", "آبان", "آذر", "دی", "بهمن", "اسفند"};
const char* const kDari[12] = {"حمل", "ثور", "جوزا", "سرطان", "اسد", "سنبله",
                               "میزان", "عقرب", "قوس", "جدی", "دلو", "حوت"};

std::string MonthName(int32_t month, int32_t style) {
  char name[PF_DESKTOP_NAME_BYTES];
  if (PfDesktopMonthName(month, style, name, sizeof name) != PfDesktopDone) return "(refused)";
  return name;
}

TEST(MonthNameTest, BothStylesAsUtf8) {
  for (int32_t month = 1; month <= 12; ++month) {
    SCOPED_TRACE(month);
    EXPECT_EQ(MonthName(month, PfDesktopIranianMonths), kIranian[month - 1]);
    EXPECT_EQ(MonthName(month, PfDesktopDariMonths), kDari[month - 1]);
  }
}

// The row's month name is the Iranian style of the row's month: a file last written on 1 July
// 2021 (UTC, 1400/04/10) names Tir.
TEST(MonthNameTest, IranianStyleIsTheRowsName) {
  test::TempDir dir;
  const std::string path = dir.Join("tir.txt");
  test::WriteFile(path, "x");
  ASSERT_TRUE(test::SetStamps(path, 0, 0, test::UtcTicks(2021, 7, 1, 12, 0, 0)));
  PfDesktopRow row;
  row.size = sizeof row;
  ASSERT_EQ(PfDesktopReadRow(path.data(), path.size(), &row), PfDesktopDone);
  ASSERT_EQ(row.last_write.month, 4);
  EXPECT_EQ(MonthName(row.last_write.month, PfDesktopIranianMonths), row.month_name);
  EXPECT_EQ(MonthName(row.last_write.month, PfDesktopDariMonths), "سرطان");
}

// A buffer of exactly the name's bytes and its terminator is enough, one byte less is refused; a
// refused call writes nothing, not even the terminator.
TEST(MonthNameTest, BadArgumentsWriteNothing) {
  struct BadCase {
    const char* why;
    int32_t month, style;
    uint64_t bytes;
  };
  const uint64_t ordibehesht = std::strlen(kIranian[1]) + 1;  // the longest name: 17 bytes
  const BadCase kBadCases[] = {
      {"month 0", 0, PfDesktopIranianMonths, PF_DESKTOP_NAME_BYTES},
      {"month 13", 13, PfDesktopDariMonths, PF_DESKTOP_NAME_BYTES},
      {"month -1", -1, PfDesktopIranianMonths, PF_DESKTOP_NAME_BYTES},
      {"style 2", 1, 2, PF_DESKTOP_NAME_BYTES},
      {"style -1", 1, -1, PF_DESKTOP_NAME_BYTES},
      {"one byte short", 2, PfDesktopIranianMonths, ordibehesht - 1},
      {"no room at all", 1, PfDesktopDariMonths, 0},
  };
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.why);
    char buffer[PF_DESKTOP_NAME_BYTES];
    std::memset(buffer, 0x5A, sizeof buffer);
    EXPECT_EQ(PfDesktopMonthName(c.month, c.style, buffer, c.bytes), PfDesktopBadArgument);
    for (const char byte : buffer) EXPECT_EQ(byte, 0x5A);
  }
  EXPECT_EQ(PfDesktopMonthName(1, PfDesktopDariMonths, nullptr, PF_DESKTOP_NAME_BYTES), PfDesktopBadArgument);

  char exact[32];
  std::memset(exact, 0x5A, sizeof exact);
  ASSERT_EQ(PfDesktopMonthName(2, PfDesktopIranianMonths, exact, ordibehesht), PfDesktopDone);
  EXPECT_STREQ(exact, kIranian[1]);
  for (uint64_t i = ordibehesht; i < sizeof exact; ++i) EXPECT_EQ(exact[i], 0x5A) << i;
}

}  // namespace
}  // namespace pf
