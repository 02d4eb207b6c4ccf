/*
 * Reads a photo's date taken through PhotoSource and turns it into a TakenAnswer. The answer holds
 * the Solar Hijri date, the camera's clock time, the weekday and any offset. StoreTakenField then
 * writes one field into the host's buffer, either as a fixed struct, as narrow text or as wide
 * text. Each writer checks the smallest capacity its layout needs before touching the buffer.
 */
#include "photos/taken_value.h"

#include <cstring>

#include "calendar/gregorian.h"
#include "calendar/persian_names.h"
#include "fields/text_copy.h"
#include "persianfields.h"
#include "photos/catalogue.h"
#include "photos/photo_source.h"
#include "taken/date_taken.h"

namespace pf::photos {

namespace {

// The reader gives only dates that exist (its contract); the Solar Hijri arithmetic holds from
// 1601 on, as the desktop library has it.
constexpr int32_t kFirstConvertibleYear = 1601;

// Only the last two decimal digits are written, so callers pass values below 100 or their `% 100`.
void TwoDigits(uint32_t n, char* out) {
  out[0] = static_cast<char>('0' + n / 10 % 10);
  out[1] = static_cast<char>('0' + n % 10);
}

// Refuses when the whole object does not fit. memcpy is used because the host's buffer need not be
// aligned for T.
template <typename T>
int32_t Store(void* value, int32_t capacity, const T& v, int32_t type) {
  if (capacity < static_cast<int32_t>(sizeof v)) return ResultFileError;
  std::memcpy(value, &v, sizeof v);
  return type;
}

// One byte is the least a narrow string needs, for its terminator alone.
int32_t StoreNarrow(void* value, int32_t capacity, const char* text) {
  if (capacity < 1) return ResultFileError;
  CopyNarrowBounded(static_cast<char*>(value), text, NarrowCountForBytes(capacity));
  return String;
}

// Two bytes are the least a wide string needs, for one terminator unit.
int32_t StoreWide(void* value, int32_t capacity, const char16_t* text) {
  if (capacity < 2) return ResultFileError;
  CopyWideBounded(value, text, WideCountForBytes(capacity));
  return WideString;
}

}  // namespace

TakenRead ReadTaken(const char16_t* path, TakenAnswer* out) {
  std::optional<taken::DateTaken> found;
  {
    // The file is closed when this block ends, before any conversion.
    PhotoSource source(path);  // closed at the end of this block, before any conversion
    if (!source.opened()) return TakenRead::kNone;
    // The reader's memory, taken without throwing: refused, the file gets no value.
    const platform::OwnedBlock scratch(platform::AllocateBlock(sizeof(taken::Scratch)));
    // If the reader's scratch memory cannot be had, the file gets no value.
    if (!scratch) return TakenRead::kNone;
    found = taken::ReadDateTaken(source, *scratch.As<taken::Scratch>());
    // This is checked before `found` so that a stopped read reports kStopped, not kNone.
    if (source.stopped()) return TakenRead::kStopped;
  }
  // Years before 1601 fall outside the Solar Hijri arithmetic and are treated as no date.
  if (!found || found->year < kFirstConvertibleYear) return TakenRead::kNone;
  SYSTEMTIME camera{};
  camera.wYear = static_cast<uint16_t>(found->year);
  camera.wMonth = static_cast<uint16_t>(found->month);
  camera.wDay = static_cast<uint16_t>(found->day);
  out->date = GregorianToSolarHijri(camera);
  out->hour = static_cast<uint16_t>(found->hour);
  out->minute = static_cast<uint16_t>(found->minute);
  out->second = static_cast<uint16_t>(found->second);
  // The weekday is counted from the camera's Gregorian date, not from the converted one.
  out->weekday = WeekdayOfCivilDays(DaysFromCivil(found->year, found->month, found->day));
  out->has_offset = found->has_offset;
  // Without a recorded offset, offset_minutes is 0, as TakenAnswer promises.
  out->offset_minutes = found->has_offset ? found->offset_minutes : 0;
  return TakenRead::kFound;
}

void FormatTaken(const TakenAnswer& a, char (&out)[20]) {
  const uint32_t year = a.date.year;  // [979, 9378]: four digits
  // For example, year 1400 gives '1' and '4' here, and TwoDigits(0) then adds "00".
  out[0] = static_cast<char>('0' + year / 1000 % 10);
  out[1] = static_cast<char>('0' + year / 100 % 10);
  TwoDigits(year % 100, out + 2);
  out[4] = '/';
  TwoDigits(a.date.month, out + 5);
  out[7] = '/';
  TwoDigits(a.date.day, out + 8);
  out[10] = ' ';
  TwoDigits(a.hour, out + 11);
  out[13] = ':';
  TwoDigits(a.minute, out + 14);
  out[16] = ':';
  TwoDigits(a.second, out + 17);
  // This gives 19 characters. Together with the terminator that fills all 20 bytes of `out`.
  out[19] = '\0';
}

void FormatOffset(int32_t offset_minutes, char (&out)[7]) {
  // For example, -210 minutes gives a magnitude of 210, written as "-03:30".
  const uint32_t magnitude = static_cast<uint32_t>(offset_minutes < 0 ? -offset_minutes : offset_minutes);
  out[0] = offset_minutes < 0 ? '-' : '+';
  TwoDigits(magnitude / 60, out + 1);
  out[3] = ':';
  TwoDigits(magnitude % 60, out + 4);
  out[6] = '\0';
}

int32_t StoreTakenField(int32_t index, const TakenAnswer& answer, void* value, int32_t capacity) {
  switch (index) {
    case kTaken: {
      char text[20];
      FormatTaken(answer, text);
      return StoreNarrow(value, capacity, text);
    }
    case kTakenDate:
      return Store(value, capacity, DateValue{answer.date.year, answer.date.month, answer.date.day}, Date);
    case kTakenTime:
      return Store(value, capacity, TimeValue{answer.hour, answer.minute, answer.second}, Time);
    case kTakenYear:
      return Store(value, capacity, static_cast<int32_t>(answer.date.year), Numeric32);
    case kTakenMonth:
      return StoreWide(value, capacity, PersianMonthNameOf(answer.date.month));
    case kTakenWeekday:
      return StoreWide(value, capacity, PersianWeekdayNameOf(answer.weekday));
    case kTakenOffset: {
      // Photos without a recorded offset give no value for field 6.
      if (!answer.has_offset) return ResultFileError;
      char text[7];
      FormatOffset(answer.offset_minutes, text);
      return StoreNarrow(value, capacity, text);
    }
    // Indexes 7 and 8 and any out-of-range index land here.
    default:
      return ResultNoSuchField;
  }
}

}  // namespace pf::photos
