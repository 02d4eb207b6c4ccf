#include "fields/set_value.h"

#include <cstring>

#include "calendar/file_time.h"
#include "calendar/solar_hijri.h"
#include "fields/catalogue.h"
#include "persianfields.h"
#include "platform/platform.h"
#include "platform/stamp_tick.h"

namespace pf {

namespace {

// Fields 2 and 3 name the creation stamp, 4 and 5 the last write, 6 and 7 the last access; the
// even one of each pair is the date, the odd one the time of day.
static_assert(kCreationDate % 2 == 0 && kWriteDate % 2 == 0 && kAccessDate % 2 == 0 &&
              kCreationTime == kCreationDate + 1 && kWriteTime == kWriteDate + 1 && kAccessTime == kAccessDate + 1);
platform::StampKind StampOfField(int32_t index) {
  switch (index) {
    case kCreationDate:
    case kCreationTime:
      return platform::StampKind::kCreation;
    case kWriteDate:
    case kWriteTime:
      return platform::StampKind::kLastWrite;
    default:
      return platform::StampKind::kLastAccess;
  }
}

bool IsDateField(int32_t index) { return index % 2 == 0; }

// True when `kept`, read back after `written` was written, is `written` as the file system keeps
// it: within its tick (FAT keeps two seconds), or for a last access, within the day it keeps.
bool IsKept(platform::StampKind kind, FileStamp written, FileStamp kept) {
  if (platform::StampKept(written.ticks, kept.ticks)) return true;
  SYSTEMTIME local;
  return kind == platform::StampKind::kLastAccess && platform::StampToLocalTime(kept, &local) &&
         platform::StampKeptAsDay(written.ticks, kept.ticks, local);
}

// One open stamp edit: read, merge, check, write, read back. Every failure leaves the stamp as it
// was.
int32_t EditStamp(platform::File* file, int32_t index, const void* value) {
  const platform::StampKind kind = StampOfField(index);
  FileStamp stamp;
  SYSTEMTIME local;
  // A stamp we cannot read or convert gives us nothing to merge into: write nothing.
  if (!platform::ReadStamp(file, kind, &stamp) || !platform::StampToLocalTime(stamp, &local))
    return ResultFileError;
  const SYSTEMTIME merged = MergeFieldValue(local, index, value);
  // Our own check, not the platform's conversion: some conversions take 2013-02-29 for 1 March.
  if (!IsValidSystemTime(merged)) return ResultFileError;
  FileStamp updated;
  if (!platform::LocalTimeToStamp(merged, &updated)) return ResultFileError;
  if (!platform::WriteStamp(file, kind, updated)) return ResultFileError;
  // A file system answers success for stamps it cannot hold and keeps another one (ext4 cuts 1850
  // to 1901-12-13 and 2500 to 2446-05-10, with their times of day). The stamp is read back: not
  // the one written, or unreadable, and the one read before the edit goes back.
  FileStamp kept;
  if (platform::ReadStamp(file, kind, &kept) && IsKept(kind, updated, kept)) return ResultSetDone;
  platform::WriteStamp(file, kind, stamp);
  return ResultFileError;
}

}  // namespace

bool EditDateToGregorian(const DateValue& typed, DateValue* gregorian) {
  if (typed.year >= kFirstRecordYear) {
    *gregorian = typed;  // checked with the merged time, as every Gregorian date is
    return true;
  }
  // Years up to 1600 are Solar Hijri: the date must exist in that calendar and fall on a day a
  // stamp can hold. Solar Hijri 1600-12-29 is Gregorian 2222-03-20, so the result fits 16 bits.
  GregorianDate date{};
  if (!SolarHijriToGregorian(typed.year, typed.month, typed.day, &date)) return false;
  if (date.year < kFirstRecordYear) return false;  // before 979-10-12
  *gregorian = DateValue{static_cast<uint16_t>(date.year), static_cast<uint16_t>(date.month),
                         static_cast<uint16_t>(date.day)};
  return true;
}

SYSTEMTIME MergeFieldValue(const SYSTEMTIME& local, int32_t index, const void* value) {
  SYSTEMTIME merged = local;
  if (IsDateField(index)) {
    DateValue date;
    std::memcpy(&date, value, sizeof date);
    merged.wYear = date.year;
    merged.wMonth = date.month;
    merged.wDay = date.day;
  } else {
    TimeValue time;
    std::memcpy(&time, value, sizeof time);
    merged.wHour = time.hour;
    merged.wMinute = time.minute;
    merged.wSecond = time.second;
    merged.wMilliseconds = 0;
  }
  return merged;  // wDayOfWeek as read; nothing after this consults it
}

int32_t SetFieldValue(const char16_t* path, int32_t index, const void* value) {
  if (path == nullptr) return ResultNoSuchField;
  if (static_cast<uint32_t>(index) >= FieldCount) return ResultNoSuchField;  // negatives too
  if (index == kSize) return ResultFileError;
  if (index < kCreationDate || index > kAccessTime) return ResultSetDone;
  if (value == nullptr) return ResultFileError;  // nothing to merge; the file is not opened

  // A date is made Gregorian before anything is opened: a Solar Hijri date that does not exist
  // changes nothing.
  DateValue date;
  if (IsDateField(index)) {
    DateValue typed;
    std::memcpy(&typed, value, sizeof typed);
    if (!EditDateToGregorian(typed, &date)) return ResultFileError;
    value = &date;
  }

  platform::File* file = platform::OpenForStampEdit(path);
  if (file == nullptr) return ResultFileError;
  const int32_t result = EditStamp(file, index, value);
  platform::CloseFile(file);
  return result;
}

}  // namespace pf
