/*
 * Answers the host's catalogue queries from the constant table FieldCatalogue, one row per Field
 * number. GetSupportedField hands out a row's name, units and type by index. The flags and
 * sort-order functions read the same row. The index TextCompareIndex answers with the comparison
 * entry instead of a row. The static_assert ties every Field number to the row bearing its name,
 * so the value code and the catalogue cannot drift apart.
 */
#include "fields/catalogue.h"

#include <string_view>

#include "fields/text_copy.h"

namespace pf {

namespace {
// The word order follows SizeInUnit's unit indices: position 2, "Mbytes", divides by 1 << 20, and
// position 0 leaves bytes.
constexpr const char* kSizeUnits = "bytes|kbytes|Mbytes|Gbytes";
// These are the three words GetFieldValue writes for field 19.
constexpr const char* kFileTypeUnits = "file|folder|reparse point";
// Field 21 offers 21 words; its value never depends on the one chosen.
constexpr const char* kWeekdayUnits = "0|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20";
}  // namespace

// clang-format off
constexpr FieldDescriptor FieldCatalogue[FieldCount] = {
    // name                   type            units           flags  sort
    {"name", String, "", 0, 1},                        // kWeekdayName: the weekday name, not the file's
    {"size", Numeric64, kSizeUnits, 15, -1},           // kSize: the one field taking PassThrough
    {"creationdate", Date, "", 1, -1},                 // kCreationDate
    {"creationtime", Time, "", 1, -1},                 // kCreationTime
    {"writedate", Date, "", 7, -1},                    // kWriteDate
    {"writetime", Time, "", 9, -1},                    // kWriteTime
    {"accessdate", Date, "", 1, -1},                   // kAccessDate
    {"accesstime", Time, "", 1, -1},                   // kAccessTime
    {"attributes", Numeric32, "", 10, 1},              // kAttributes
    {"Fa, Month", String, "", 12, 1},                  // kMonthName
    {"archive", Boolean, "", 0, 1},                    // kArchive
    {"read only", Boolean, "", 0, 1},                  // kReadOnly
    {"hidden", Boolean, "", 0, 1},                     // kHidden
    {"system", Boolean, "", 0, 1},                     // kSystem
    {"compressed", Boolean, "", 0, 1},                 // kCompressed
    {"encrypted", Boolean, "", 0, 1},                  // kEncrypted
    {"sparse", Boolean, "", 0, 1},                     // kSparse
    {"versionstring", String, "", 0, 1},               // kVersionString
    {"versionnr", NumericFloat, "", 0, 1},             // kVersionNumber
    {"file type", MultipleChoice, kFileTypeUnits, 0, 1},  // kFileType
    {"random nr", Numeric32, "", 0, 1},                // kRandom
    {"Fa, Day of the Week", String, kWeekdayUnits, 0, 1},  // kWeekdayNameAgain
    {"DayOfYear", Numeric32, "", 0, 1},                // kDayOfYear
    {"PathLenAnsi", Numeric32, "", 0, 1},              // kPathLengthNarrow
    {"PathLenUnicode", Numeric32, "", 0, 1},           // kPathLengthWide
    {"JPG+RAW present", Boolean, "", 0, 0},            // kRawCompanion
};
// clang-format on

// Each field number names its own row.
constexpr bool RowIs(Field field, std::string_view name) { return FieldCatalogue[field].name == name; }
// Compilation fails if a row is inserted, removed or moved without renumbering Field to match.
static_assert(RowIs(kWeekdayName, "name") && RowIs(kSize, "size") && RowIs(kCreationDate, "creationdate") &&
              RowIs(kCreationTime, "creationtime") && RowIs(kWriteDate, "writedate") &&
              RowIs(kWriteTime, "writetime") && RowIs(kAccessDate, "accessdate") &&
              RowIs(kAccessTime, "accesstime") && RowIs(kAttributes, "attributes") &&
              RowIs(kMonthName, "Fa, Month") && RowIs(kArchive, "archive") && RowIs(kReadOnly, "read only") &&
              RowIs(kHidden, "hidden") && RowIs(kSystem, "system") && RowIs(kCompressed, "compressed") &&
              RowIs(kEncrypted, "encrypted") && RowIs(kSparse, "sparse") &&
              RowIs(kVersionString, "versionstring") && RowIs(kVersionNumber, "versionnr") &&
              RowIs(kFileType, "file type") && RowIs(kRandom, "random nr") &&
              RowIs(kWeekdayNameAgain, "Fa, Day of the Week") && RowIs(kDayOfYear, "DayOfYear") &&
              RowIs(kPathLengthNarrow, "PathLenAnsi") && RowIs(kPathLengthWide, "PathLenUnicode") &&
              RowIs(kRawCompanion, "JPG+RAW present"));

// No detection string is offered; the result is always 0.
int32_t GetDetectString(char* detect, int32_t size) {
  // A null buffer or a size below 1 is left untouched.
  if (detect != nullptr && size >= 1) detect[0] = '\0';
  return 0;
}

// Here `size` bounds each of `name` and `units`, and both copies are given size - 1.
int32_t GetSupportedField(int32_t index, char* name, char* units, int32_t size) {
  // The comparison entry is tested before the range check, so it answers whatever its index is.
  if (index == TextCompareIndex) {
    if (size >= 1) {
      CopyNarrowBounded(name, kTextCompareName, size - 1);
      // The comparison entry has no units, so only the terminator is written.
      units[0] = '\0';
    }
    return CompareContent;
  }
  // Any index outside the table, negative ones included, gives NoMoreFields.
  if (index < 0 || index >= FieldCount) return NoMoreFields;
  const FieldDescriptor& row = FieldCatalogue[index];
  // With a size below 1, neither buffer is written, yet the row's type is still returned.
  if (size >= 1) {
    CopyNarrowBounded(name, row.name, size - 1);
    CopyNarrowBounded(units, row.units, size - 1);
  }
  return row.type;
}

int32_t GetSupportedFieldFlags(int32_t index) {
  if (index == -1) return 15;  // the OR of every field's flags
  // An index outside the table reports no flags.
  if (index < 0 || index >= FieldCount) return 0;
  return FieldCatalogue[index].flags;
}

int32_t GetDefaultSortOrder(int32_t index) {
  // An index outside the table falls back to 1, ascending.
  if (index < 0 || index >= FieldCount) return 1;
  return FieldCatalogue[index].sort_order;
}

}  // namespace pf
