/*
 * Answers the host's catalogue queries from a constant table whose row index is the field number.
 * Every text goes into the caller's buffers through CopyNarrowBounded with `size - 1`, which
 * leaves room for the terminator. Out-of-range indexes get a fixed answer rather than a table
 * read.
 */
#include "photos/catalogue.h"

#include <string_view>

#include "fields/text_copy.h"

namespace pf::photos {

// clang-format off
constexpr PhotoFieldRow kPhotoCatalogue[kPhotoFieldCount] = {
    // name            type            units          flags  sort
    {"taken",          String,         "",            0,     -1},  // kTaken: sorts in time order
    {"takendate",      Date,           "",            0,     -1},  // kTakenDate
    {"takentime",      Time,           "",            0,     -1},  // kTakenTime
    {"takenyear",      Numeric32,      "",            0,     -1},  // kTakenYear
    {"takenmonth",     WideString,     "",            0,      1},  // kTakenMonth
    {"takenweekday",   WideString,     "",            0,      1},  // kTakenWeekday
    {"takenoffset",    String,         "",            0,      1},  // kTakenOffset
    {"rawpair",        MultipleChoice, kRawPairUnits, 0,      1},  // kRawPair
    {"pairname",       WideString,     "",            0,      1},  // kPairName
};
// clang-format on

// Each field number names its own row.
constexpr bool RowIs(PhotoField field, std::string_view name) { return kPhotoCatalogue[field].name == name; }
// This check fails the build if a row moves away from the field number that names it.
static_assert(RowIs(kTaken, "taken") && RowIs(kTakenDate, "takendate") && RowIs(kTakenTime, "takentime") &&
              RowIs(kTakenYear, "takenyear") && RowIs(kTakenMonth, "takenmonth") &&
              RowIs(kTakenWeekday, "takenweekday") && RowIs(kTakenOffset, "takenoffset") &&
              RowIs(kRawPair, "rawpair") && RowIs(kPairName, "pairname"));

// The extensions of the photo formats the reader knows (JPEG, HEIC/HEIF, the camera raws, TIFF).
constexpr char kPhotoDetectString[] =
    "EXT=\"JPG\" | EXT=\"JPEG\" | EXT=\"JPE\" | EXT=\"HEIC\" | EXT=\"HEIF\" | EXT=\"HIF\" | "
    "EXT=\"CR2\" | EXT=\"CR3\" | EXT=\"NEF\" | EXT=\"ARW\" | EXT=\"DNG\" | EXT=\"ORF\" | "
    "EXT=\"RW2\" | EXT=\"RAF\" | EXT=\"PEF\" | EXT=\"TIF\" | EXT=\"TIFF\"";

// A null buffer or a size below 1 leaves the buffer untouched. The result is 0 either way.
int32_t GetPhotoDetectString(char* detect, int32_t size) {
  if (detect != nullptr && size >= 1) CopyNarrowBounded(detect, kPhotoDetectString, size - 1);
  return 0;
}

// The host walks indexes upward until it gets NoMoreFields. For example, index 7 copies "rawpair"
// and kRawPairUnits and returns MultipleChoice.
int32_t GetPhotoSupportedField(int32_t index, char* name, char* units, int32_t size) {
  if (index < 0 || index >= kPhotoFieldCount) return NoMoreFields;
  const PhotoFieldRow& row = kPhotoCatalogue[index];
  // Name and units share one `size`, so each is cut to size - 1 bytes on its own.
  if (size >= 1) {
    if (name != nullptr) CopyNarrowBounded(name, row.name, size - 1);
    if (units != nullptr) CopyNarrowBounded(units, row.units, size - 1);
  }
  return row.type;
}

int32_t GetPhotoSupportedFieldFlags(int32_t index) {
  // -1 asks for the union of all rows' flags. Since every row's flags are 0, both paths currently
  // return 0.
  if (index == -1) {  // the OR of every field's flags
    int32_t all = 0;
    for (const PhotoFieldRow& row : kPhotoCatalogue) all |= row.flags;
    return all;
  }
  if (index < 0 || index >= kPhotoFieldCount) return 0;
  return kPhotoCatalogue[index].flags;
}

int32_t GetPhotoDefaultSortOrder(int32_t index) {
  // An unknown index sorts ascending. The time fields 0 to 3 carry -1, descending.
  if (index < 0 || index >= kPhotoFieldCount) return 1;
  return kPhotoCatalogue[index].sort_order;
}

}  // namespace pf::photos
