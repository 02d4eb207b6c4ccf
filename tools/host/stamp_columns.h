// The host's own columns of `show`, beside the plug-in's fields: each of a file's three stamps as
// an ISO 8601 local time with its offset from UTC, as seconds since 1970 (UTC), its offset alone,
// and the Persian names of its Solar Hijri month and of its weekday (the plug-in's own month and
// weekday fields follow the creation stamp; these follow the stamp they are named after). The plug-in gives a stamp only as a local Solar Hijri date and a time of day, which name
// no instant; these come from the stamp itself, read through the system seam, and are shown by
// the offset that the plug-in of this system applies to it (LocalOffsetAt), so that they stand
// for the same local time as the plug-in's date and time columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pfhost_system.h"

namespace pf::host {

// clang-format off
enum class StampKind { kCreation, kWrite, kAccess };
enum class StampPart { kIso, kUnix, kOffset, kMonth, kWeekday };
// clang-format on

struct StampColumn {
  std::string_view name;  // "writeiso", "writeunix", "writeoffset", "writemonth", ...
  StampKind kind;
  StampPart part;
};

// The fifteen columns, creation, write and access, each as iso, unix, offset, month and weekday.
extern const StampColumn kStampColumns[15];

// The column of that name, letter case aside, or null.
const StampColumn* FindStampColumn(std::string_view name);

// One stamp of a file: its seconds since 1970 (UTC) and the offset it is shown with.
struct Stamp {
  int64_t utc = 0;
  int32_t offset = 0;
};
// The stamp of `kind` among `stamps`, with its offset; false when the offset cannot be told.
bool StampOf(const FileStamps& stamps, StampKind kind, Stamp* out);

// "+04:30", "-03:00", "+00:00"; an offset that is not whole minutes (a local mean time of old
// dates) as "+03:25:44".
std::string OffsetText(int32_t offset);

// The local time of the stamp with its offset: "2021-07-01T10:00:00+04:30".
std::string IsoText(const Stamp& stamp);

// The Persian name of the Solar Hijri month of the stamp's local date, and of its weekday (as
// Persian is typed: the zero-width non-joiner of "se-shanbe"), UTF-8.
std::string MonthText(const Stamp& stamp);
std::string WeekdayText(const Stamp& stamp);

}  // namespace pf::host
