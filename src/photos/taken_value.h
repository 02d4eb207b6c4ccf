// Fields 0 to 6: the date a photo was taken, read from its bytes (taken::ReadDateTaken), its date
// in the Solar Hijri calendar, its time the camera's own (no zone of this machine applies), as
// the desktop library gives it.
#pragma once

#include <cstdint>
#include <optional>

#include "calendar/solar_hijri.h"

namespace pf::photos {

struct TakenAnswer {
  SolarHijriDate date;
  uint16_t hour, minute, second;
  int32_t weekday;  // of the camera's date, 0 = Sunday .. 6 = Saturday
  bool has_offset;
  int32_t offset_minutes;  // east of UTC positive; 0 without an offset
};

// How a read of the date taken ended.
// clang-format off
enum class TakenRead { kFound, kNone, kStopped };
// clang-format on

// Reads the date taken of the photo at `path`: kFound with `*out` filled, kNone when there is none
// (no such file, not a regular file, no date, a date before 1601, a damaged or unreadable file),
// kStopped when a stop request ended the read between two reads of the file.
TakenRead ReadTaken(const char16_t* path, TakenAnswer* out);

// "YYYY/MM/DD HH:MM:SS", zero padded (19 characters and a terminator), so that texts sort as
// their times do.
void FormatTaken(const TakenAnswer& answer, char (&out)[20]);
// "+HH:MM" or "-HH:MM" (6 characters and a terminator).
void FormatOffset(int32_t offset_minutes, char (&out)[7]);

// Writes field `index` (0 to 6) of `answer` into `value`, `capacity` bytes. Returns the type
// written, or ResultFileError with `value` untouched (no offset recorded for field 6, or not even
// the layout's smallest form fits).
int32_t StoreTakenField(int32_t index, const TakenAnswer& answer, void* value, int32_t capacity);

}  // namespace pf::photos
