// A local date and time of day in both calendars, the one record that the format strings, the
// host's month and weekday columns, the ISO text of the date taken and the ranges of `find` read.
// It comes from a stamp (seconds since 1970 plus the offset it is shown with) or from the photo
// plug-in's Solar Hijri date and time taken (the camera's own local time, with its offset where
// the photo records one).
#pragma once

#include <cstdint>
#include <string>

#include "calendar/gregorian.h"
#include "persianfields.h"

namespace pf::host {

struct Moment {
  int32_t year = 0;  // Solar Hijri
  int32_t month = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t weekday = 0;  // 0 Sunday .. 6 Saturday
  GregorianDate gregorian = {0, 0, 0};
  bool has_offset = false;
  int32_t offset = 0;  // seconds east of UTC, when has_offset
};

// The moment of `utc` seconds since 1970 shown at `offset` seconds east of UTC.
Moment MomentOfStamp(int64_t utc, int32_t offset);

// The moment of a Solar Hijri date and time of day; false when the date is not a real one.
bool MomentOfSolarHijri(const DateValue& date, const TimeValue& time, Moment* out);

// The offset text "+04:30" / "-03:00" as the photo plug-in writes it, in seconds; false otherwise.
bool ParseOffset(const std::string& text, int32_t* seconds);

// The day of the Solar Hijri year: 1 Farvardin is 1, 29 or 30 Esfand 365 or 366.
int32_t SolarHijriDayOfYear(int32_t month, int32_t day);

// ISO 8601 in the Gregorian calendar, with seconds, and the offset when the moment has one:
// "2021-07-01T10:00:05+04:30" or "2021-07-01T10:00:05".
std::string MomentIso(const Moment& moment);

}  // namespace pf::host
