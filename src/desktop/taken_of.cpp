// The date taken of a file: the reader's answer, checked to be a date that exists, with its date
// in the Solar Hijri calendar. The time stays the camera's: no zone of this machine applies.
#include <optional>

#include "calendar/gregorian.h"
#include "calendar/solar_hijri.h"
#include "desktop/file_source.h"
#include "desktop/row.h"
#include "platform/platform.h"

namespace pf::desktop {

namespace {

// The reader hands on what the file says; a file may say anything. The Solar Hijri arithmetic
// holds from 1601 on (as the platform's own records do); offsets of real zones lie within 14 hours.
bool Plausible(const taken::DateTaken& d) {
  if (d.year < 1601 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
  return d.day <= GregorianDaysInMonth(d.year, d.month) && d.hour >= 0 && d.hour < 24 && d.minute >= 0 && d.minute < 60 && d.second >= 0 &&
         d.second < 60;
}

}  // namespace

int32_t ReadTakenOf(const char16_t* path, PfDesktopTaken* taken) {
  std::optional<taken::DateTaken> found;
  {
    FileSource source(path);
    if (!source.opened()) {
      // Not opened: nothing there, or not a regular file (never opened at all).
      EntryInfo entry;
      return platform::FindEntry(path, &entry) ? PfDesktopNoValue : PfDesktopNoFile;
    }
    found = taken::ReadDateTaken(source);
    if (!found && source.failed()) return PfDesktopReadFailed;
  }
  if (!found || !Plausible(*found)) return PfDesktopNoValue;

  SYSTEMTIME camera{};
  camera.wYear = static_cast<uint16_t>(found->year);
  camera.wMonth = static_cast<uint16_t>(found->month);
  camera.wDay = static_cast<uint16_t>(found->day);
  const SolarHijriDate date = GregorianToSolarHijri(camera);
  const bool offset = found->has_offset && found->offset_minutes >= -14 * 60 && found->offset_minutes <= 14 * 60;
  taken->year = date.year;
  taken->month = date.month;
  taken->day = date.day;
  taken->hour = static_cast<uint16_t>(found->hour);
  taken->minute = static_cast<uint16_t>(found->minute);
  taken->second = static_cast<uint16_t>(found->second);
  taken->has_offset = offset ? 1 : 0;
  taken->offset_minutes = offset ? found->offset_minutes : 0;
  taken->reserved = 0;
  return PfDesktopDone;
}

}  // namespace pf::desktop
