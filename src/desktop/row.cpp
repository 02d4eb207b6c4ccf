// A row's columns from one lookup of the directory entry: each stamp converted once to local time
// (its date, time and weekday from that one conversion, so no part of a cell can come from
// another reading of the file), the names of the last write's date, and field 25's answer.
#include "desktop/row.h"

#include <cstring>

#include "calendar/persian_names.h"
#include "calendar/solar_hijri.h"
#include "desktop/twin_answer.h"
#include "desktop/utf8_path.h"
#include "platform/platform.h"

namespace pf::desktop {

namespace {

PfDesktopStamp StampOf(FileStamp utc) {
  PfDesktopStamp out{};
  SYSTEMTIME local;
  if (!platform::StampToLocalTime(utc, &local)) return out;
  const SolarHijriDate date = GregorianToSolarHijri(local);
  out.year = date.year;
  out.month = date.month;
  out.day = date.day;
  out.hour = local.wHour;
  out.minute = local.wMinute;
  out.second = local.wSecond;
  out.weekday = local.wDayOfWeek;
  out.known = 1;
  return out;
}

}  // namespace

namespace {

// The row's members but `twin`, `size` and `filled`, from the entry's one lookup.
void FillFromEntry(const EntryInfo& entry, PfDesktopRow* row) {
  row->last_write = StampOf(entry.last_write);
  row->creation = StampOf(entry.creation);
  row->last_access = StampOf(entry.last_access);
  row->reserved = 0;
  std::memset(row->month_name, 0, sizeof row->month_name);
  std::memset(row->weekday_name, 0, sizeof row->weekday_name);
  if (row->last_write.known != 0) {
    EncodeName(PersianMonthNameOf(row->last_write.month), row->month_name, sizeof row->month_name);
    EncodeName(PersianWeekdayNameOf(row->last_write.weekday, NameSpelling::kText), row->weekday_name, sizeof row->weekday_name);
  }
}

}  // namespace

bool ReadRowOf(const char16_t* path, size_t length, bool at_once, PfDesktopRow* row) {
  EntryInfo entry;
  if (!platform::FindEntry(path, &entry)) return false;
  FillFromEntry(entry, row);
  row->twin = !at_once ? TwinOf(path, length) : TwinAsked(path, length) ? PF_DESKTOP_TWIN_LATER : -1;
  return true;
}

bool ReadRowAtOnceOf(const char* path, size_t bytes, PfDesktopRow* row) {
  EntryInfo entry;
  if (!platform::FindEntryOfBytes(path, bytes, &entry)) return false;
  FillFromEntry(entry, row);
  row->twin = TwinAskedOfBytes(path, bytes) ? PF_DESKTOP_TWIN_LATER : -1;
  return true;
}

}  // namespace pf::desktop
