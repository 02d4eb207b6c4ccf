// File stamps (100-ns ticks since 1601-01-01) to and from calendar records, as the platform's
// FileTimeToSystemTime and SystemTimeToFileTime do. Pure arithmetic, no time zone: the posix side
// builds its local-time conversions on it.
#pragma once

#include <cstdint>

#include "platform/records.h"

namespace pf {

inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// 1601-01-01 to 1970-01-01: 369 years with 89 leap days, 134774 days.
inline constexpr int64_t kUnixEpochSeconds = 134'774LL * 86'400;  // 11644473600
inline constexpr int64_t kUnixEpochTicks = kUnixEpochSeconds * kTicksPerSecond;

// The first year after the last one a record may hold: stamps reach 30828-09-14, records are
// accepted up to 30827-12-31.
inline constexpr uint16_t kFirstRecordYear = 1601;
inline constexpr uint16_t kLastRecordYear = 30827;

// Breaks `ticks` into a record, to the millisecond. False for ticks of 2^63 or more.
bool TicksToSystemTime(uint64_t ticks, SYSTEMTIME* out);

// True when the record is a valid calendar time: year 1601..30827, month 1..12, day within its
// month, hour 0..23, minute and second 0..59, milliseconds 0..999. wDayOfWeek is not read.
bool IsValidSystemTime(const SYSTEMTIME& time);

// The ticks of a valid record; false for an invalid one.
bool SystemTimeToTicks(const SYSTEMTIME& time, uint64_t* ticks);

}  // namespace pf
