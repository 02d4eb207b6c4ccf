// ContentGetValueW: entry checks in a fixed order, at most one lookup of the path's directory
// entry, then one field computed from the entry, the version resource, the path or the
// generator. The value buffer's capacity counts bytes; every layout is checked against it before
// anything is written.
#include "fields/get_value.h"

#include <cstring>

#include "calendar/gregorian.h"
#include "calendar/persian_names.h"
#include "calendar/solar_hijri.h"
#include "fields/catalogue.h"
#include "fields/random.h"
#include "twin/raw_companion.h"
#include "fields/text_copy.h"
#include "persianfields.h"
#include "platform/platform.h"

namespace pf {

namespace {

// The attribute bit that each of the fields 10..16 reports.
constexpr uint32_t kFlagFieldBits[] = {kAttrArchive, kAttrReadOnly, kAttrHidden, kAttrSystem,
                                       kAttrCompressed, kAttrEncrypted, kAttrSparse};
static_assert(std::size(kFlagFieldBits) == kSparse - kArchive + 1);

// What a field returns: its catalogue type, except that the String fields write UTF-16.
int32_t ReturnedType(int32_t index) {
  const int32_t type = FieldCatalogue[index].type;
  return type == String ? WideString : type;
}

// The bytes the layout of a returned type needs at the least: the fixed records whole, a text
// its terminator.
int32_t MinimumBytes(int32_t type) {
  switch (type) {
    case Numeric32:
    case Boolean:
      return 4;
    case Numeric64:
    case NumericFloat:
      return 8;
    case Date:
    case Time:
      return 6;
    case MultipleChoice:
      return 1;
    case WideString:
      return 2;
    default:
      return INT32_MAX;
  }
}

// Copies `v` into the value buffer, whose capacity the caller has checked against the field's
// layout, and returns `type`: the field type that the value call then answers with, so that each
// field's case ends in one `return Store(...)`.
template <typename T>
int32_t Store(void* value, const T& v, int32_t type) {
  std::memcpy(value, &v, sizeof v);
  return type;
}

int32_t StoreWide(void* value, int32_t capacity, const char16_t* text) {
  CopyWideBounded(value, text, WideCountForBytes(capacity));
  return WideString;
}

constexpr int32_t kDivisorShift[] = {0, 10, 20, 30};

// Writes `n` as decimal digits at `out`, without a terminator, and returns how many it wrote (1
// to 20).
int32_t WriteDecimal(uint64_t n, char16_t* out) {
  char16_t digits[20];
  int32_t count = 0;
  do {
    digits[count++] = static_cast<char16_t>(u'0' + n % 10);
    n /= 10;
  } while (n != 0);
  for (int32_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

// Field 1 with PassThrough: the host's size in bytes (a float at byte 0) in the asked unit, as a
// float at byte 0 and as decimal UTF-16 text from byte 8, cut to what fits in the capacity.
int32_t PassThroughSize(int32_t unit, void* value, int32_t capacity) {
  if (capacity < 8) return ResultFileError;
  double given = 0;
  std::memcpy(&given, value, sizeof given);
  // Only floats with a signed 64-bit integer part have a size; NaN fails both comparisons.
  if (!(given >= -9223372036854775808.0 && given < 9223372036854775808.0)) return ResultFileError;
  const int64_t quotient = SizeInUnit(static_cast<int64_t>(given), unit);

  char16_t text[21];  // "-9223372036854775808" and a terminator
  const uint64_t magnitude = quotient < 0 ? 0 - static_cast<uint64_t>(quotient) : static_cast<uint64_t>(quotient);
  int32_t length = 0;
  if (quotient < 0) text[length++] = u'-';
  length += WriteDecimal(magnitude, text + length);
  text[length] = 0;

  const double result = static_cast<double>(quotient);
  std::memcpy(value, &result, sizeof result);
  CopyWideBounded(static_cast<unsigned char*>(value) + 8, text, WideCountForBytes(capacity - 8));
  return NumericFloat;
}

// Fields 17 and 18.
int32_t VersionValue(const char16_t* path, int32_t index, void* value, int32_t capacity) {
  FileVersion version;
  if (!platform::ReadFileVersion(path, &version)) return ResultFileError;
  if (index == kVersionNumber) return Store(value, VersionAsNumber(version.major, version.minor), NumericFloat);
  char16_t text[24];
  FormatVersion(version, text);
  return StoreWide(value, capacity, text);
}

// The fields that need the entry's local calendar times.
int32_t TimeFieldValue(int32_t index, const EntryInfo& entry, void* value, int32_t capacity) {
  FileStamp stamp = entry.creation;
  if (index == kWriteDate || index == kWriteTime || index == kDayOfYear) stamp = entry.last_write;
  if (index == kAccessDate || index == kAccessTime) stamp = entry.last_access;
  SYSTEMTIME local;
  if (!platform::StampToLocalTime(stamp, &local)) return ResultFileError;

  switch (index) {
    case kCreationDate:
    case kWriteDate:
    case kAccessDate: {
      const SolarHijriDate date = GregorianToSolarHijri(local);
      const DateValue out{date.year, date.month, date.day};
      return Store(value, out, Date);
    }
    case kCreationTime:
    case kWriteTime:
    case kAccessTime: {
      const TimeValue out{local.wHour, local.wMinute, local.wSecond};
      return Store(value, out, Time);
    }
    case kWeekdayName:
    case kWeekdayNameAgain:
      return StoreWide(value, capacity, PersianWeekdayName(local));
    case kMonthName:
      return StoreWide(value, capacity, PersianMonthName(local));
    case kDayOfYear:
      return Store(value, GregorianDayOfYear(local), Numeric32);
    default:
      return ResultNoSuchField;
  }
}

}  // namespace

double VersionAsNumber(uint16_t major, uint16_t minor) {
  double fraction = minor;
  while (fraction >= 1.0) fraction /= 10.0;
  return major + fraction;
}

int32_t FormatVersion(const FileVersion& version, char16_t (&out)[24]) {
  const uint16_t parts[] = {version.major, version.minor, version.build, version.revision};
  int32_t length = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) out[length++] = u'.';
    length += WriteDecimal(parts[part], out + length);
  }
  out[length] = 0;
  return length;
}

int64_t SizeInUnit(int64_t bytes, int32_t unit) {
  if (unit < 1 || unit > 3) return bytes;
  return bytes / (int64_t{1} << kDivisorShift[unit]);  // truncates toward zero
}

int32_t GetFieldValue(const char16_t* path, int32_t index, int32_t unit, void* value,
                      int32_t capacity, int32_t flags) {
  if (path == nullptr) return ResultFileError;
  size_t length = 0;
  while (path[length] != 0) ++length;
  if (length <= 3) return ResultFileError;

  if ((flags & DelayIfSlow) != 0) {
    if (index == kVersionString) return ResultDelayed;
    if (index == kVersionNumber) return ResultOnDemand;
  }
  if (value == nullptr) capacity = 0;  // nothing can be written anywhere
  if ((flags & PassThrough) != 0) {
    return index == kSize ? PassThroughSize(unit, value, capacity) : ResultNoSuchField;
  }

  // The fields that need no lookup.
  if (index == kRandom || index == kPathLengthNarrow || index == kPathLengthWide) {
    if (capacity < 4) return ResultFileError;
    if (index == kRandom) return Store(value, NextRandom(), Numeric32);
    if (index == kPathLengthNarrow) return Store(value, platform::NarrowLength(path), Numeric32);
    const int32_t units = length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
    return Store(value, units, Numeric32);
  }

  EntryInfo entry;
  if (!platform::FindEntry(path, &entry)) return ResultFileError;
  if (index < 0 || index >= FieldCount) return ResultNoSuchField;
  if (capacity < MinimumBytes(ReturnedType(index))) return ResultFileError;

  switch (index) {
    case kSize:
      return Store(value, SizeInUnit(static_cast<int64_t>(entry.size), unit), Numeric64);
    case kAttributes:
      return Store(value, static_cast<int32_t>(entry.attributes), Numeric32);
    case kArchive:
    case kReadOnly:
    case kHidden:
    case kSystem:
    case kCompressed:
    case kEncrypted:
    case kSparse:
      return Store(value, static_cast<int32_t>(entry.attributes & kFlagFieldBits[index - kArchive]), Boolean);
    case kVersionString:
    case kVersionNumber:
      // Only a file's own bytes hold a version: a folder or a special file is not even opened.
      if ((entry.attributes & kAttrDirectory) != 0 || entry.special) return ResultFileError;
      return VersionValue(path, index, value, capacity);
    case kFileType: {
      const char* word = "file";
      if ((entry.attributes & kAttrDirectory) != 0) {
        word = (entry.attributes & kAttrReparsePoint) != 0 ? "reparse point" : "folder";
      }
      CopyNarrowBounded(static_cast<char*>(value), word, NarrowCountForBytes(capacity));
      return MultipleChoice;
    }
    case kRawCompanion:
      switch (TwinExists(path, length)) {
        case TwinAnswer::kYes: return Store(value, int32_t{1}, Boolean);
        case TwinAnswer::kNo: return Store(value, int32_t{0}, Boolean);
        case TwinAnswer::kError: break;
      }
      return ResultFileError;
    default:
      return TimeFieldValue(index, entry, value, capacity);
  }
}

}  // namespace pf
