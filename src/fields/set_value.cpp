#include "fields/set_value.h"

#include <cstring>

#include "calendar/edit_date.h"
#include "calendar/file_time.h"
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

// A stamp as one look at the file found it, with the file's change time of that moment.
struct StampReading {
  FileStamp stamp;
  FileStamp changed;
};
bool SameReading(const StampReading& a, const StampReading& b) {
  return a.stamp.ticks == b.stamp.ticks && a.changed.ticks == b.changed.ticks;
}

// What the stamp read back after the edit's write is.
// clang-format off
enum class ReadBack {
  kOurs,   // the stamp written, as the file system's tick keeps it (FAT: two seconds; FAT's last
           // access: the day)
  kCut,    // the file system's cut of the stamp written: the end of its range beyond which the
           // date lies (ext4 keeps 1850 as 1901-12-13 20:45:52), or the instant cut to a day where
           // only an access stamp may be kept so
  kOther,  // anything else: another program wrote the stamp since (an append, a read, a touch,
           // cp -p setting a time of its own), or the file system kept nothing (Wine's creation
           // stamp, which answers success and stays as it was)
};
// clang-format on

// The verdict comes from the two stamps alone, the written and the read, and never from our clock,
// which may stray from the file system's by days (a share whose server keeps another time).
// What the values cannot tell apart, and the verdict then takes for the file system's doing:
// another program that writes, between our write and our read-back, the very stamp a cut or a
// tick would have left (a range end beyond our date, our instant to the file system's tick, or
// the start of our day); its change time then hides ours. The race test on a real file system
// (set_value_race_test) measures it with ext4's lower range end, and the window below in which a
// write is replaced by the undoing.
ReadBack JudgeReadBack(platform::StampKind kind, FileStamp written, FileStamp read) {
  if (platform::StampKept(written.ticks, read.ticks)) return ReadBack::kOurs;
  SYSTEMTIME local;
  if (!platform::StampToLocalTime(read, &local)) return ReadBack::kOther;
  if (platform::StampKeptAsDay(written.ticks, read.ticks, local))
    return kind == platform::StampKind::kLastAccess ? ReadBack::kOurs : ReadBack::kCut;
  if (platform::StampCutToRange(written.ticks, read.ticks, local)) return ReadBack::kCut;
  return ReadBack::kOther;
}

// One open stamp edit: read, merge, check, write, read back. ResultSetDone only when the stamp
// read back is the one written. A stamp the file system cut goes back to the one read before the
// edit; any other stamp read back stays where it is, our write replaced by it.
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
  // to 1901-12-13 and 2500 to 2446-05-10, with their times of day): the stamp is read back. A read
  // back that fails shows no stamp of anyone: the edit is undone, as every failure leaves the stamp.
  //
  // A cut is looked at once more before it is undone, letting other threads run: the change time
  // moves with every write, so a look that differs from the read-back shows another program's
  // write since (also one seen half done: the kernel stores a stamp's seconds and its fraction one
  // after the other), and that stamp stays. What no look can see is a write that lands after the
  // last look and before the undoing: the undoing replaces it, as a later edit would. On Windows
  // no other program can write the file while the edit holds it (it shares it with none).
  StampReading after;
  if (!platform::ReadStamp(file, kind, &after.stamp, &after.changed)) {
    platform::WriteStamp(file, kind, before.stamp);
    return ResultFileError;
  }
  switch (JudgeReadBack(kind, updated, after.stamp)) {
    case ReadBack::kOurs: return ResultSetDone;
    case ReadBack::kOther: return ResultFileError;
    case ReadBack::kCut: break;
  }
  platform::YieldThread();
  StampReading again;
  if (platform::ReadStamp(file, kind, &again.stamp, &again.changed) && !SameReading(again, after))
    return ResultFileError;
  if (after.stamp.ticks != before.stamp.ticks) platform::WriteStamp(file, kind, before.stamp);
  return ResultFileError;
}

}  // namespace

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

  // A date is made Gregorian before anything is opened: a date that does not exist, or that no
  // stamp can hold, changes nothing.
  DateValue date;
  if (IsDateField(index)) {
    DateValue typed;
    std::memcpy(&typed, value, sizeof typed);
    const EditDate edit = EditDateToGregorian(typed.year, typed.month, typed.day);
    if (edit.problem != EditDateProblem::kNone) return ResultFileError;
    date = DateValue{static_cast<uint16_t>(edit.gregorian.year), static_cast<uint16_t>(edit.gregorian.month),
                     static_cast<uint16_t>(edit.gregorian.day)};
    value = &date;
  }

  const platform::OwnedFile file(platform::OpenForStampEdit(path));
  if (!file) return ResultFileError;
  const int32_t result = EditStamp(file.get(), index, value);
  return result;
}

}  // namespace pf
