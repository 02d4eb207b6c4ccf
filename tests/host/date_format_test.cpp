// Format strings, date ranges and the journal of organize: what each reads and writes.
#include <gtest/gtest.h>

#include "date_format.h"
#include "date_range.h"
#include "journal.h"

namespace pf::host {

// The stamp columns' zone rule, not read here: the moments carry their own offsets.
bool LocalOffsetAt(int64_t, int32_t* offset) {
  *offset = 0;
  return true;
}

namespace {

// 2021-07-01 10:00:05 +04:30 is Solar Hijri 1400/04/10 (Tir), a Thursday, day 103 of its year.
Moment Summer() { return MomentOfStamp(1625117405, 16200); }

std::string Render(const std::string& text, Digits digits = Digits::kLatin,
                   MonthNames names = MonthNames::kIranian) {
  DateFormat format;
  std::string error;
  EXPECT_TRUE(ParseDateFormat(text, &format, &error)) << error;
  return RenderDateFormat(format, Summer(), digits, names);
}

TEST(DateFormatTest, Tokens) {
  EXPECT_EQ(Render("%Y/%m/%d %H:%M:%S"), "1400/04/10 10:00:05");
  EXPECT_EQ(Render("%j %B %A 100%%"), "103 تیر پنجشنبه 100%");
  EXPECT_EQ(Render("%m-%B", Digits::kLatin, MonthNames::kDari), "04-سرطان");  // Tir is Saratan in Dari
  EXPECT_EQ(Render("%Y-%m", Digits::kPersian), "۱۴۰۰-۰۴");
  EXPECT_EQ(Render("IMG2 %d", Digits::kPersian), "IMG2 ۱۰");  // literal digits stay as typed
  EXPECT_EQ(MomentIso(Summer()), "2021-07-01T10:00:05+04:30");
}

TEST(DateFormatTest, Refused) {
  DateFormat format;
  std::string error;
  EXPECT_FALSE(ParseDateFormat("%Y/%q", &format, &error));
  EXPECT_NE(error.find("%q"), std::string::npos);
  EXPECT_FALSE(ParseDateFormat("%Y%", &format, &error));
  ASSERT_TRUE(ParseDateFormat("%H%M%S", &format, &error));
  EXPECT_FALSE(format.HasDateToken());
  ASSERT_TRUE(ParseDateFormat("x/%B", &format, &error));
  EXPECT_TRUE(format.HasDateToken());
}

struct RangeCase {
  const char* text;
  bool gregorian;
  bool ok;
  int64_t first, last;
};
const RangeCase kRangeCases[] = {
    {"1403", false, true, 14030101, 14031230},  // 1403 is a leap year: Esfand has 30 days
    {"1402", false, true, 14020101, 14021229},
    {"1403/01..1403/06", false, true, 14030101, 14030631},
    {"1403/01/01..1403/06/31", false, true, 14030101, 14030631},
    {"۱۴۰۳/۰۷", false, true, 14030701, 14030730},
    {"2024/02", true, true, 20240201, 20240229},
    {"1403/06..1403/01", false, false, 0, 0},  // starts after it ends
    {"1403/13", false, false, 0, 0},
    {"1402/12/30", false, false, 0, 0},  // no 30 Esfand in a common year
    {"1403/01/01..", false, false, 0, 0},
};

TEST(DateRangeTest, Ends) {
  for (const RangeCase& row : kRangeCases) {
    SCOPED_TRACE(row.text);
    DateRange range;
    std::string error;
    ASSERT_EQ(ParseDateRange(row.text, row.gregorian, &range, &error), row.ok) << error;
    if (!row.ok) continue;
    EXPECT_EQ(range.first, row.first);
    EXPECT_EQ(range.last, row.last);
  }
}

TEST(DateRangeTest, EitherCalendar) {
  DateRange solar, gregorian;
  std::string error;
  ASSERT_TRUE(ParseDateRange("1400/04/10", false, &solar, &error));
  ASSERT_TRUE(ParseDateRange("2021-07-01", true, &gregorian, &error));
  EXPECT_TRUE(InRange(solar, Summer()));
  EXPECT_TRUE(InRange(gregorian, Summer()));
  ASSERT_TRUE(ParseDateRange("1400/04/11..1400/12", false, &solar, &error));
  EXPECT_FALSE(InRange(solar, Summer()));
}

TEST(JournalTest, LinesBackAndCancelled) {
  std::string text = kJournalHeader;
  text += JournalLine("mkdir", "/t/1400");
  text += JournalLine("move", "/s/a\tb.jpg", "/t/1400/x\\y.jpg");
  text += JournalLine("move", "/s/c.jpg", "/t/1400/c.jpg");
  text += JournalLine("cancel", "/s/c.jpg", "/t/1400/c.jpg");
  text += "move\t/s/d.jpg\t/t/1400/d\n";  // cut short by a kill, a later run's line after it
  std::vector<JournalEntry> entries;
  ASSERT_TRUE(ParseJournal(text, &entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].verb, "mkdir");
  EXPECT_EQ(entries[0].from, "/t/1400");
  EXPECT_EQ(entries[1].from, "/s/a\tb.jpg");
  EXPECT_EQ(entries[1].to, "/t/1400/x\\y.jpg");
  EXPECT_FALSE(ParseJournal("move\t/a\t/b\t.\n", &entries));
  EXPECT_EQ(PartialName("/t/1400/c.jpg"), "/t/1400/.pfhost-partial-c.jpg");
}

}  // namespace
}  // namespace pf::host
