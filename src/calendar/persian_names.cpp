#include "calendar/persian_names.h"

#include "calendar/solar_hijri.h"

namespace pf {

namespace {

// Every name is written as escapes, one code point per escape, so that each can be read off against
// the almanac. The yeh is always the Persian yeh U+06CC, the kaf of Sunday the keheh U+06A9;
// Tuesday carries a RIGHT-TO-LEFT MARK U+200F between its two words; Sunday and Thursday are solid.

// Indexed by wDayOfWeek, 0 = Sunday .. 6 = Saturday.
constexpr const char16_t* kWeekdayNames[7] = {
    u"\u06CC\u06A9\u0634\u0646\u0628\u0647",              // yekshanbe, Sunday
    u"\u062F\u0648\u0634\u0646\u0628\u0647",              // doshanbe, Monday
    u"\u0633\u0647\u200F\u0634\u0646\u0628\u0647",        // se(RLM)shanbe, Tuesday
    u"\u0686\u0647\u0627\u0631\u0634\u0646\u0628\u0647",  // chaharshanbe, Wednesday
    u"\u067E\u0646\u062C\u0634\u0646\u0628\u0647",        // panjshanbe, Thursday
    u"\u062C\u0645\u0639\u0647",                          // jom'e, Friday
    u"\u0634\u0646\u0628\u0647",                          // shanbe, Saturday
};
// Tuesday as Persian text spells it: a ZERO WIDTH NON-JOINER where the interface's has its mark.
constexpr const char16_t* kTuesdayAsText = u"\u0633\u0647\u200C\u0634\u0646\u0628\u0647";  // se(ZWNJ)shanbe
// khata dar ruz-e hafte, "error in day of week"
constexpr const char16_t* kWeekdayFallback =
    u"\u062E\u0637\u0627\u0020\u062F\u0631\u0020\u0631\u0648\u0632\u0020\u0647\u0641\u062A\u0647";

// Indexed by the Solar Hijri month - 1, Farvardin .. Esfand.
constexpr const char16_t* kMonthNames[12] = {
    u"\u0641\u0631\u0648\u0631\u062F\u06CC\u0646",        // Farvardin
    u"\u0627\u0631\u062F\u06CC\u0628\u0647\u0634\u062A",  // Ordibehesht
    u"\u062E\u0631\u062F\u0627\u062F",                    // Khordad
    u"\u062A\u06CC\u0631",                                // Tir
    u"\u0645\u0631\u062F\u0627\u062F",                    // Mordad
    u"\u0634\u0647\u0631\u06CC\u0648\u0631",              // Shahrivar
    u"\u0645\u0647\u0631",                                // Mehr
    u"\u0622\u0628\u0627\u0646",                          // Aban
    u"\u0622\u0630\u0631",                                // Azar
    u"\u062F\u06CC",                                      // Dey
    u"\u0628\u0647\u0645\u0646",                          // Bahman
    u"\u0627\u0633\u0641\u0646\u062F",                    // Esfand
};
// khata dar mah, "error in month"
constexpr const char16_t* kMonthFallback =
    u"\u062E\u0637\u0627\u0020\u062F\u0631\u0020\u0645\u0627\u0647";

}  // namespace

const char16_t* PersianWeekdayNameOf(int32_t day_of_week, NameSpelling spelling) {
  if (spelling == NameSpelling::kText && day_of_week == 2) return kTuesdayAsText;
  return day_of_week >= 0 && day_of_week <= 6 ? kWeekdayNames[day_of_week] : kWeekdayFallback;
}

const char16_t* PersianMonthNameOf(int32_t month) {
  return month >= 1 && month <= 12 ? kMonthNames[month - 1] : kMonthFallback;
}

// The weekday is the record's own wDayOfWeek, as the platform filled it, and is not computed from
// the date.
const char16_t* PersianWeekdayName(const SYSTEMTIME& record) { return PersianWeekdayNameOf(record.wDayOfWeek); }

const char16_t* PersianMonthName(const SYSTEMTIME& record) {
  return PersianMonthNameOf(GregorianToSolarHijri(record).month);
}

const char16_t* PersianDateName(const SYSTEMTIME& record, int32_t selector) {
  return selector == 1 ? PersianMonthName(record) : PersianWeekdayName(record);
}

}  // namespace pf
