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

// A stamp as one look at the file found it, with the file's change time of that moment.
struct StampReading {
  FileStamp stamp;
  FileStamp changed;
};

// True when `after`, read back after the edit wrote its stamp and not the one written, is a stamp
// another program wrote since (a write of the file's bytes, a read, a touch), which the edit must
// leave as it is, rather than the file system's keeping of our own write (a date cut to the end of
// its range), which the edit undoes. Each test is one a cut cannot pass:
// - The file system keeps a change time (0: FAT on Windows keeps none, and nothing can tell).
// - The stamp is no older than the file's last change. A write of the bytes stamps the last write
//   and the change time with one reading of the file system's clock, a read stamps the last access
//   alone, later than the change our own write made. A range cut to its lower end (1901-12-13 on
//   ext4) lies before our own write's change time, by the same clock.
// - Something moved since the edit's first look. A file system that answers success and keeps
//   nothing (Wine's creation stamp) moves neither the stamp nor the change time.
// - The stamp lies within a day of the present. Another program's stamp is the present by the file
//   system's clock, which may stray from ours by hours but not by a day; a range end (2038, 2107,
//   2446) lies years away, also where a file system reports the last write as its change time
//   (sshfs), which the test above cannot see through.
// What cannot be told from a cut: a program that sets a stamp to a date of its choosing in the
// instant between our write and our read-back; and a file system whose own clock ran past the end
// of its range, which stamps every change with that end. Both are left to the first rule: undo.
// Nor can any edit see a write that lands just before one of its own writes (the edit's, or its
// undoing of a cut date): that write replaces it, as a later edit would. On Windows no other
// program can write the file while the edit holds it (it shares it with none).
bool WrittenSince(const StampReading& before, const StampReading& after) {
  if (after.changed.ticks == 0 || after.changed.ticks > after.stamp.ticks) return false;
  if (after.stamp.ticks == before.stamp.ticks && after.changed.ticks == before.changed.ticks) return false;
  const int64_t now = platform::CurrentTimeSeconds() * kTicksPerSecond + kUnixEpochTicks;
  if (now <= 0) return false;
  const uint64_t present = static_cast<uint64_t>(now);
  return platform::StampDistance(after.stamp.ticks, present) < platform::kStampDay;
}

// Looks at a stamp read back that is not the one written: the first, and again until two agree.
inline constexpr int kMostLooks = 4;

// One open stamp edit: read, merge, check, write, read back. Every failure leaves the stamp as it
// was, unless another program wrote it in the meantime: its stamp then stays.
int32_t EditStamp(platform::File* file, int32_t index, const void* value) {
  const platform::StampKind kind = StampOfField(index);
  StampReading before;
  SYSTEMTIME local;
  // A stamp we cannot read or convert gives us nothing to merge into: write nothing.
  if (!platform::ReadStamp(file, kind, &before.stamp, &before.changed) ||
      !platform::StampToLocalTime(before.stamp, &local))
    return ResultFileError;
  const SYSTEMTIME merged = MergeFieldValue(local, index, value);
  // Our own check, not the platform's conversion: some conversions take 2013-02-29 for 1 March.
  if (!IsValidSystemTime(merged)) return ResultFileError;
  FileStamp updated;
  // The stamp read chooses between the two instants of a local time that happens twice (the hour
  // repeated when the clocks go back): a value written back unchanged lands on it.
  if (!platform::LocalTimeToStamp(merged, before.stamp, &updated)) return ResultFileError;
  if (!platform::WriteStamp(file, kind, updated)) return ResultFileError;
  // A file system answers success for stamps it cannot hold and keeps another one (ext4 cuts 1850
  // to 1901-12-13 and 2500 to 2446-05-10, with their times of day). The stamp is read back: the
  // one written, as the file system's tick keeps it, is done; a stamp another program wrote since
  // is left, and the edit is done too (it happened, then the other write). Anything else, or a
  // stamp that cannot be read, and the one read before the edit goes back, unless it is there
  // already.
  //
  // The kernel stores a stamp's seconds and its fraction one after the other, and a look can fall
  // between the two stores of another program's write and see a stamp that never was (its new
  // second with our fraction). Before it refuses, the edit looks again, letting other threads
  // run, until two looks agree, a few times at most.
  StampReading after;
  if (!platform::ReadStamp(file, kind, &after.stamp, &after.changed)) {
    platform::WriteStamp(file, kind, before.stamp);
    return ResultFileError;
  }
  for (int look = 1;; ++look) {
    if (IsKept(kind, updated, after.stamp) || WrittenSince(before, after)) return ResultSetDone;
    if (look == kMostLooks) break;
    platform::YieldThread();
    StampReading again;
    if (!platform::ReadStamp(file, kind, &again.stamp, &again.changed)) break;
    if (again.stamp.ticks == after.stamp.ticks && again.changed.ticks == after.changed.ticks) break;
    after = again;
  }
  if (after.stamp.ticks != before.stamp.ticks) platform::WriteStamp(file, kind, before.stamp);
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

  const platform::OwnedFile file(platform::OpenForStampEdit(path));
  if (!file) return ResultFileError;
  const int32_t result = EditStamp(file.get(), index, value);
  return result;
}

}  // namespace pf
