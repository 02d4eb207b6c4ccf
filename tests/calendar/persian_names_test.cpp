// Persian weekday and month names: every text code point by code point, the choice of name by
// selector, the weekday taken from the record, the month taken from the converted date.
#include "calendar/persian_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pf {
namespace {

using CodePoints = std::vector<uint32_t>;

// The code points of a terminated UTF-16 text (every name is in the Basic Multilingual Plane).
CodePoints Units(const char16_t* text) {
  CodePoints units;
  while (*text != 0) units.push_back(*text++);
  return units;
}

SYSTEMTIME Record(int year, int month, int day, int day_of_week) {
  SYSTEMTIME record{};
  record.wYear = static_cast<uint16_t>(year);
  record.wMonth = static_cast<uint16_t>(month);
  record.wDay = static_cast<uint16_t>(day);
  record.wDayOfWeek = static_cast<uint16_t>(day_of_week);
  return record;
}

// The almanac, written out again code point by code point.
const CodePoints kSunday = {0x06CC, 0x06A9, 0x0634, 0x0646, 0x0628, 0x0647};
const CodePoints kMonday = {0x062F, 0x0648, 0x0634, 0x0646, 0x0628, 0x0647};
const CodePoints kTuesday = {0x0633, 0x0647, 0x200F, 0x0634, 0x0646, 0x0628, 0x0647};
const CodePoints kWednesday = {0x0686, 0x0647, 0x0627, 0x0631, 0x0634, 0x0646, 0x0628, 0x0647};
const CodePoints kThursday = {0x067E, 0x0646, 0x062C, 0x0634, 0x0646, 0x0628, 0x0647};
const CodePoints kFriday = {0x062C, 0x0645, 0x0639, 0x0647};
const CodePoints kSaturday = {0x0634, 0x0646, 0x0628, 0x0647};
const CodePoints kWeekdayError = {0x062E, 0x0637, 0x0627, 0x0020, 0x062F, 0x0631, 0x0020, 0x0631,
                                  0x0648, 0x0632, 0x0020, 0x0647, 0x0641, 0x062A, 0x0647};

const CodePoints kMonths[12] = {
    {0x0641, 0x0631, 0x0648, 0x0631, 0x062F, 0x06CC, 0x0646},          // Farvardin
    {0x0627, 0x0631, 0x062F, 0x06CC, 0x0628, 0x0647, 0x0634, 0x062A},  // Ordibehesht
    {0x062E, 0x0631, 0x062F, 0x0627, 0x062F},                          // Khordad
    {0x062A, 0x06CC, 0x0631},                                          // Tir
    {0x0645, 0x0631, 0x062F, 0x0627, 0x062F},                          // Mordad
    {0x0634, 0x0647, 0x0631, 0x06CC, 0x0648, 0x0631},                  // Shahrivar
    {0x0645, 0x0647, 0x0631},                                          // Mehr
    {0x0622, 0x0628, 0x0627, 0x0646},                                  // Aban
    {0x0622, 0x0630, 0x0631},                                          // Azar
    {0x062F, 0x06CC},                                                  // Dey
    {0x0628, 0x0647, 0x0645, 0x0646},                                  // Bahman
    {0x0627, 0x0633, 0x0641, 0x0646, 0x062F},                          // Esfand
};
const CodePoints kMonthError = {0x062E, 0x0637, 0x0627, 0x0020, 0x062F,
                                0x0631, 0x0020, 0x0645, 0x0627, 0x0647};

TEST(PersianNames, WeekdayTextsCodePointByCodePoint) {
  const CodePoints* const expected[7] = {&kSunday, &kMonday, &kTuesday, &kWednesday,
                                         &kThursday, &kFriday, &kSaturday};
  for (int day = 0; day < 7; ++day) {
    SCOPED_TRACE(day);
    EXPECT_EQ(Units(PersianWeekdayNameOf(day)), *expected[day]);
  }
  for (int32_t outside : {7, 8, 100, 65535, -1}) {
    SCOPED_TRACE(outside);
    EXPECT_EQ(Units(PersianWeekdayNameOf(outside)), kWeekdayError);
  }
}

// The text's spelling: Tuesday with the non-joiner where the interface's has its mark, every other
// weekday and the fallback the very texts of the interface's spelling.
TEST(PersianNames, TextSpellingCodePointByCodePoint) {
  const CodePoints kTuesdayAsText = {0x0633, 0x0647, 0x200C, 0x0634, 0x0646, 0x0628, 0x0647};
  EXPECT_EQ(Units(PersianWeekdayNameOf(2, NameSpelling::kText)), kTuesdayAsText);
  EXPECT_EQ(Units(PersianWeekdayNameOf(2, NameSpelling::kInterface)), kTuesday);
  for (int32_t day : {-1, 0, 1, 3, 4, 5, 6, 7, 65535}) {
    SCOPED_TRACE(day);
    EXPECT_EQ(PersianWeekdayNameOf(day, NameSpelling::kText), PersianWeekdayNameOf(day));
  }
  // The joint each spelling names is the unit that parts Tuesday's two words in it.
  EXPECT_EQ(PersianWordJoint(NameSpelling::kInterface), 0x200Fu);
  EXPECT_EQ(PersianWordJoint(NameSpelling::kText), 0x200Cu);
  for (NameSpelling spelling : {NameSpelling::kInterface, NameSpelling::kText})
    EXPECT_EQ(PersianWeekdayNameOf(2, spelling)[2], PersianWordJoint(spelling));
}

TEST(PersianNames, MonthTextsCodePointByCodePoint) {
  for (int month = 1; month <= 12; ++month) {
    SCOPED_TRACE(month);
    EXPECT_EQ(Units(PersianMonthNameOf(month)), kMonths[month - 1]);
  }
  for (int32_t outside : {0, 13, -1, 65535}) {
    SCOPED_TRACE(outside);
    EXPECT_EQ(Units(PersianMonthNameOf(outside)), kMonthError);
  }
}

// The letters that look alike in other scripts never slip in: no Arabic yeh or kaf, no joiner or
// non-joiner, no bidirectional control but the one mark in Tuesday.
TEST(PersianNames, NoLookAlikeOrControlCharacters) {
  std::vector<const char16_t*> all;
  for (int i = -1; i <= 7; ++i) all.push_back(PersianWeekdayNameOf(i));
  for (int i = 0; i <= 12; ++i) all.push_back(PersianMonthNameOf(i));
  int marks = 0;
  for (const char16_t* text : all) {
    for (uint32_t unit : Units(text)) {
      EXPECT_NE(unit, 0x064Au) << "Arabic yeh";
      EXPECT_NE(unit, 0x0643u) << "Arabic kaf";
      EXPECT_NE(unit, 0x200Cu) << "zero-width non-joiner";
      EXPECT_NE(unit, 0x200Du) << "zero-width joiner";
      if (unit == 0x200F) ++marks;
      else EXPECT_FALSE(unit >= 0x200E && unit <= 0x202E) << std::hex << unit;
    }
  }
  EXPECT_EQ(marks, 1);
}

struct NameCase {
  const char* why;
  int year, month, day, day_of_week;
  int32_t selector;
  const CodePoints* expected;
};
const NameCase kNameCases[] = {
    {"Sunday, 1395-01-01", 2016, 3, 20, 0, 0, &kSunday},
    {"Farvardin, 1395-01-01", 2016, 3, 20, 0, 1, &kMonths[0]},
    {"Wednesday, 1391-10-20", 2013, 1, 9, 3, 0, &kWednesday},
    {"Dey, 1391-10-20", 2013, 1, 9, 3, 1, &kMonths[9]},
    {"Esfand, 1391-12-30", 2013, 3, 20, 3, 1, &kMonths[11]},
    {"Thursday, 1392-01-01", 2013, 3, 21, 4, 0, &kThursday},
    {"Farvardin, 1392-01-01", 2013, 3, 21, 4, 1, &kMonths[0]},
    {"Tuesday with its mark", 2012, 3, 20, 2, 0, &kTuesday},
    {"weekday from the record, not the date", 2013, 1, 9, 5, 0, &kFriday},
    {"day of week 7", 2013, 1, 9, 7, 0, &kWeekdayError},
    {"day of week 65535", 2013, 1, 9, 65535, 0, &kWeekdayError},
    {"a bad weekday does not touch the month", 2013, 1, 9, 7, 1, &kMonths[9]},
    {"selector 2 asks for the weekday", 2013, 1, 9, 3, 2, &kWednesday},
    {"selector -1 asks for the weekday", 2013, 1, 9, 3, -1, &kWednesday},
    {"a bad month of the record still converts", 2013, 13, 5, 3, 1, &kMonths[9]},
    {"before the epoch: month 1", 1599, 12, 31, 5, 1, &kMonths[0]},
};

TEST(PersianNames, NameOfARecord) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.why);
    const SYSTEMTIME record = Record(c.year, c.month, c.day, c.day_of_week);
    EXPECT_EQ(Units(PersianDateName(record, c.selector)), *c.expected);
    if (c.selector == 0) {
      EXPECT_EQ(Units(PersianWeekdayName(record)), *c.expected);
    }
    if (c.selector == 1) {
      EXPECT_EQ(Units(PersianMonthName(record)), *c.expected);
    }
  }
}

// The first of each month of 1392 and the day before it: the name changes exactly there.
TEST(PersianNames, MonthChangesOnTheFirst) {
  // clang-format off
  struct First { int year, month, day; };
  const First kFirsts[12] = {{2013, 3, 21}, {2013, 4, 21}, {2013, 5, 22},  {2013, 6, 22},
                             {2013, 7, 23}, {2013, 8, 23}, {2013, 9, 23},  {2013, 10, 23},
                             {2013, 11, 22}, {2013, 12, 22}, {2014, 1, 21}, {2014, 2, 20}};
  // clang-format on
  for (int month = 1; month <= 12; ++month) {
    const First& f = kFirsts[month - 1];
    SCOPED_TRACE(month);
    const SYSTEMTIME first = Record(f.year, f.month, f.day, 0);
    const SYSTEMTIME eve = Record(f.year, f.month, f.day - 1, 0);  // day 0 is the day before
    EXPECT_EQ(Units(PersianMonthName(first)), kMonths[month - 1]);
    EXPECT_EQ(Units(PersianMonthName(eve)), kMonths[(month + 10) % 12]);
  }
}

// Constants that outlive the call: the same pointer each time.
TEST(PersianNames, SameConstantEachCall) {
  const SYSTEMTIME a = Record(2013, 1, 9, 3);
  const SYSTEMTIME b = Record(1990, 1, 1, 3);
  EXPECT_EQ(PersianWeekdayName(a), PersianWeekdayName(b));
  EXPECT_EQ(PersianWeekdayName(a), PersianWeekdayNameOf(3));
  EXPECT_EQ(PersianMonthName(a), PersianMonthNameOf(10));
}

}  // namespace
}  // namespace pf
