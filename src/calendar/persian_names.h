// Persian names of the weekday and of the Solar Hijri month of a local calendar time, as constant
// UTF-16 texts that live as long as the library.
#pragma once

#include <cstdint>

#include "platform/records.h"

namespace pf {

// Selector 1 asks for the month name; every other value for the weekday name. Never null.
const char16_t* PersianDateName(const SYSTEMTIME* record, const int32_t* selector);
const char16_t* PersianWeekdayName(const SYSTEMTIME* record);
const char16_t* PersianMonthName(const SYSTEMTIME* record);

}  // namespace pf
