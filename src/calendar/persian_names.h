// Persian names of the weekday and of the Solar Hijri month of a local calendar time, as constant
// UTF-16 texts that live as long as the library.
#pragma once

#include <cstdint>

#include "calendar/system_time.h"

namespace pf {

// The two spellings of the names. They differ in one place: the joint between the two words of
// Tuesday ("se" and "shanbe"), where the plug-in interface's name holds a RIGHT-TO-LEFT MARK and
// Persian text, as it is typed and searched for, a ZERO WIDTH NON-JOINER. The plug-in returns the
// interface's; the desktop's cells and the console host's table write the text's.
enum class NameSpelling {
  kInterface,
  kText,
};

// The unit at that joint in each spelling: U+200F in the interface's, U+200C in the text's.
constexpr char16_t PersianWordJoint(NameSpelling spelling) {
  return spelling == NameSpelling::kText ? u'\u200C' : u'\u200F';
}

// The Persian name of the record's weekday, looked up from its wDayOfWeek as the platform filled it
// (the date is not read, nor converted). Never null; every text here is a terminated constant that
// stays valid while the library is loaded.
const char16_t* PersianWeekdayName(const SYSTEMTIME& record);
// The Persian name of the Solar Hijri month of the record's Gregorian date (GregorianToSolarHijri;
// the weekday is not read).
const char16_t* PersianMonthName(const SYSTEMTIME& record);
// One of the two by a selector: 1 asks for the month name, every other value for the weekday name.
// Only the name asked for is looked up.
const char16_t* PersianDateName(const SYSTEMTIME& record, int32_t selector);

// The lookups behind them: the name of weekday 0 (Sunday) .. 6 (Saturday), in either spelling, and
// of Solar Hijri month 1 (Farvardin) .. 12 (Esfand). A number out of range gives its table's
// fallback text.
const char16_t* PersianWeekdayNameOf(int32_t day_of_week, NameSpelling spelling = NameSpelling::kInterface);
const char16_t* PersianMonthNameOf(int32_t month);

}  // namespace pf
