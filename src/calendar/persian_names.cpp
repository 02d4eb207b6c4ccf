#include "calendar/persian_names.h"

namespace pf {

const char16_t* PersianDateName(const SYSTEMTIME*, const int32_t*) { return u""; }  // with the calendar
const char16_t* PersianWeekdayName(const SYSTEMTIME* record) { const int32_t s = 0; return PersianDateName(record, &s); }
const char16_t* PersianMonthName(const SYSTEMTIME* record) { const int32_t s = 1; return PersianDateName(record, &s); }

}  // namespace pf
