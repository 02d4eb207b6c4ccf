// File time editing: the work behind ContentSetValueW.
#pragma once

#include <cstdint>

#include "persianfields.h"
#include "platform/records.h"

namespace pf {

// Changes the date or time of day of one stamp of `path`; `value` is a DateValue (local) for
// fields 2, 4 and 6 and a TimeValue (local) for fields 3, 5 and 7, and is not read for any other
// field. A date whose year is 1600 or less is a Solar Hijri date, the calendar the date fields
// are shown in; a later year is Gregorian (calendar/edit_date.h).
//
// Results: ResultNoSuchField for a null path and then for an index outside 0..25; ResultFileError
// for field 1; ResultSetDone, touching nothing, for fields 0 and 8..25. For fields 2..7
// ResultSetDone when the stamp read back after the write is the one written, as the file system's
// tick keeps it, and ResultFileError otherwise: when the file cannot be opened for the edit, its
// stamp cannot be read or converted, the value makes no valid calendar time (in either calendar,
// or a Solar Hijri date before 979-10-12, Gregorian 1601-01-01), the value pointer is null, or the
// write fails, every stamp stays as it was; when the stamp read back is the file system's cut of
// the one written (a date outside the range it holds, kept as the end of that range), the stamp
// read before the edit is written back; when it is any other stamp (another program wrote it
// after the edit's write), it is left where it is; one that cannot be read is undone too.
int32_t SetFieldValue(const char16_t* path, int32_t index, const void* value);

// The merge of a value into the local calendar time of a stamp, apart from the file system.
// Date fields (2, 4, 6) take year, month and day from the DateValue at `value` and keep the time
// of day to the millisecond; time fields (3, 5, 7) take hour, minute and second from the
// TimeValue at `value` and zero the milliseconds, keeping the date. `value` may be unaligned.
// The result is not validated: the caller checks it before turning it back into a stamp.
SYSTEMTIME MergeFieldValue(const SYSTEMTIME& local, int32_t index, const void* value);

}  // namespace pf
