// File time editing: the work behind ContentSetValueW.
#pragma once

#include <cstdint>

namespace pf {

// Changes the date or time of day of one stamp of `path`; `value` is a DateValue for fields 2, 4
// and 6 and a TimeValue for fields 3, 5 and 7, and is not read for any other field.
int32_t SetFieldValue(const char16_t* path, int32_t index, const void* value);

}  // namespace pf
