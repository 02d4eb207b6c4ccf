/*
 * Implements the stamp columns. A fixed table maps each name to a stamp kind and a part. StampOf
 * picks the stamp and pairs it with the offset from LocalOffsetAt. The text functions then render
 * a Stamp as ISO local time, as an offset, or as Persian month and weekday names. A caller finds
 * the column, gets the Stamp, then formats its part.
 */
#include "stamp_columns.h"

#include "calendar/gregorian.h"
#include "calendar/persian_names.h"
#include "moment.h"
#include "text.h"
#include "utf.h"

namespace pf::host {

// The nine iso, unix and offset columns come first, then the six month and weekday ones; the names
// are lower case and unique.
const StampColumn kStampColumns[15] = {
    {"creationiso", StampKind::kCreation, StampPart::kIso},
    {"creationunix", StampKind::kCreation, StampPart::kUnix},
    {"creationoffset", StampKind::kCreation, StampPart::kOffset},
    {"writeiso", StampKind::kWrite, StampPart::kIso},
    {"writeunix", StampKind::kWrite, StampPart::kUnix},
    {"writeoffset", StampKind::kWrite, StampPart::kOffset},
    {"accessiso", StampKind::kAccess, StampPart::kIso},
    {"accessunix", StampKind::kAccess, StampPart::kUnix},
    {"accessoffset", StampKind::kAccess, StampPart::kOffset},
    {"creationmonth", StampKind::kCreation, StampPart::kMonth},
    {"creationweekday", StampKind::kCreation, StampPart::kWeekday},
    {"writemonth", StampKind::kWrite, StampPart::kMonth},
    {"writeweekday", StampKind::kWrite, StampPart::kWeekday},
    {"accessmonth", StampKind::kAccess, StampPart::kMonth},
    {"accessweekday", StampKind::kAccess, StampPart::kWeekday},
};

const StampColumn* FindStampColumn(std::string_view name) {
  for (const StampColumn& column : kStampColumns)
    if (Lower(column.name) == Lower(name)) return &column;
  return nullptr;
}

bool StampOf(const FileStamps& stamps, StampKind kind, Stamp* out) {
  // clang-format off
  const int64_t utc = kind == StampKind::kCreation ? stamps.creation
                    : kind == StampKind::kWrite ? stamps.last_write : stamps.last_access;
  // clang-format on
  int32_t offset = 0;
  // On Windows, a stamp before 1601 has no offset, so it fails here.
  if (!LocalOffsetAt(utc, &offset)) return false;
  *out = Stamp{utc, offset};
  return true;
}

std::string OffsetText(int32_t offset) {
  const char sign = offset < 0 ? '-' : '+';
  // Widened before negating, so the most negative int32 does not overflow.
  const int64_t size = offset < 0 ? -int64_t{offset} : offset;
  // Example: 16200 gives 4 hours and 30 minutes, "+04:30"; -10800 gives "-03:00".
  const auto hours = static_cast<int>(size / 3600), minutes = static_cast<int>(size / 60 % 60),
             seconds = static_cast<int>(size % 60);
  if (seconds != 0) return Format("%c%02d:%02d:%02d", sign, hours, minutes, seconds);
  return Format("%c%02d:%02d", sign, hours, minutes);
}

std::string IsoText(const Stamp& stamp) {
  const int64_t local = stamp.utc + stamp.offset;
  // Whole days and the second of the day, floored: a stamp before 1970 is negative.
  const int64_t days = local >= 0 ? local / 86'400 : -((-local + 86'399) / 86'400);
  const int64_t second = local - days * 86'400;
  const GregorianDate date = CivilFromDays(days);
  return Format("%04lld-%02d-%02dT%02d:%02d:%02d", static_cast<long long>(date.year), date.month, date.day,
                static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60), static_cast<int>(second % 60)) +
         OffsetText(stamp.offset);
}

std::string MonthText(const Stamp& stamp) {
  // The month comes from the local moment, so a stamp shortly before midnight UTC can fall in the
  // next local month.
  return Utf8(std::u16string_view(PersianMonthNameOf(MomentOfStamp(stamp.utc, stamp.offset).month)));
}

std::string WeekdayText(const Stamp& stamp) {
  // AsTyped turns the name into the form in which Persian is typed.
  return AsTyped(Utf8(std::u16string_view(PersianWeekdayNameOf(MomentOfStamp(stamp.utc, stamp.offset).weekday))));
}

}  // namespace pf::host
