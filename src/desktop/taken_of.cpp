// The date taken of a file: the reader's answer, with its date
// in the Solar Hijri calendar. The time stays the camera's: no zone of this machine applies.
#include <optional>

#include "calendar/solar_hijri.h"
#include "desktop/file_source.h"
#include "desktop/row.h"
#include "taken/date_taken.h"
#include "platform/platform.h"

namespace pf::desktop {

namespace {

// The reader gives only dates that exist and offsets of real zones (its contract); the Solar Hijri
// arithmetic holds from 1601 on, as the platform's own records do.
bool Convertible(const taken::DateTaken& d) { return d.year >= 1601; }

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
    // The reader's memory, taken without throwing: refused, the file gets no value.
    const platform::OwnedBlock scratch(platform::AllocateBlock(sizeof(taken::Scratch)));
    if (!scratch) return PfDesktopNoValue;
    found = taken::ReadDateTaken(source, *scratch.As<taken::Scratch>());
    if (!found && source.failed()) return PfDesktopReadFailed;
  }
  if (!found || !Convertible(*found)) return PfDesktopNoValue;

  SYSTEMTIME camera{};
  camera.wYear = static_cast<uint16_t>(found->year);
  camera.wMonth = static_cast<uint16_t>(found->month);
  camera.wDay = static_cast<uint16_t>(found->day);
  const SolarHijriDate date = GregorianToSolarHijri(camera);
  const bool offset = found->has_offset;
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
