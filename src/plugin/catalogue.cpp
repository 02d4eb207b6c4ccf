/*
 * Describes the plugin's fields to its host from one table indexed by field number, each row
 * giving a field's name, value type, unit list, flags and default sort order. The query functions
 * read a row by index and answer fixed defaults for indexes outside the table. GetSupportedField
 * also answers one extra index, TextCompareIndex, that has no row. Names and units go out through
 * CopyNarrowBounded, which never writes past the size the caller passes. StopRequested is an
 * atomic flag that starts at 0.
 */
#include "plugin/catalogue.h"

namespace pf {

namespace {
// Unit lists join their words with '|', the form the table's units column carries.
constexpr const char* kSizeUnits = "bytes|kbytes|Mbytes|Gbytes";
constexpr const char* kFileTypeUnits = "file|folder|reparse point";
// Field 21 offers 21 words; its value never depends on the one chosen.
constexpr const char* kWeekdayUnits = "0|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20";
}  // namespace

// clang-format off
const FieldDescriptor FieldCatalogue[FieldCount] = {
    // name                   type            units           flags  sort
    {"name", String, "", 0, 1},                        // 0: the weekday name, not the file's
    {"size", Numeric64, kSizeUnits, 15, -1},           // 1: the one field taking PassThrough
    {"creationdate", Date, "", 1, -1},                 // 2
    {"creationtime", Time, "", 1, -1},                 // 3
    {"writedate", Date, "", 7, -1},                    // 4
    {"writetime", Time, "", 9, -1},                    // 5
    {"accessdate", Date, "", 1, -1},                   // 6
    {"accesstime", Time, "", 1, -1},                   // 7
    {"attributes", Numeric32, "", 10, 1},              // 8
    {"Fa, Month", String, "", 12, 1},                  // 9
    {"archive", Boolean, "", 0, 1},                    // 10
    {"read only", Boolean, "", 0, 1},                  // 11
    {"hidden", Boolean, "", 0, 1},                     // 12
    {"system", Boolean, "", 0, 1},                     // 13
    {"compressed", Boolean, "", 0, 1},                 // 14
    {"encrypted", Boolean, "", 0, 1},                  // 15
    {"sparse", Boolean, "", 0, 1},                     // 16
    {"versionstring", String, "", 0, 1},               // 17
    {"versionnr", NumericFloat, "", 0, 1},             // 18
    {"file type", MultipleChoice, kFileTypeUnits, 0, 1},  // 19
    {"random nr", Numeric32, "", 0, 1},                // 20
    {"Fa, Day of the Week", String, kWeekdayUnits, 0, 1},  // 21
    {"DayOfYear", Numeric32, "", 0, 1},                // 22
    {"PathLenAnsi", Numeric32, "", 0, 1},              // 23
    {"PathLenUnicode", Numeric32, "", 0, 1},           // 24
    {"JPG+RAW present", Boolean, "", 0, 0},            // 25
};
// clang-format on

std::atomic<int32_t> StopRequested{0};

// Copies at most count chars and stops early at the source's terminator, then always writes a
// terminator, so destination needs room for count + 1. A negative count writes nothing. Example:
// "bytes" with count 3 gives "byt".
char* CopyNarrowBounded(char* destination, const char* source, int32_t count) {
  if (count < 0) return destination;
  int32_t i = 0;
  for (; i < count && source[i] != '\0'; ++i) destination[i] = source[i];
  destination[i] = '\0';
  return destination;
}

// No detect string is offered: an empty one is written when the buffer holds at least one char,
// and 0 is returned either way.
int32_t GetDetectString(char* detect, int32_t size) {
  if (detect != nullptr && size >= 1) detect[0] = '\0';
  return 0;
}

// With size 5, at most 4 chars and a terminator go into name and into units. A size below 1 writes
// nothing but still returns the type.
int32_t GetSupportedField(int32_t index, char* name, char* units, int32_t size) {
  if (index == TextCompareIndex) {
    if (size >= 1) {
      CopyNarrowBounded(name, kTextCompareName, size - 1);
      units[0] = '\0';
    }
    return CompareContent;
  }
  if (index < 0 || index >= FieldCount) return NoMoreFields;
  const FieldDescriptor& row = FieldCatalogue[index];
  if (size >= 1) {
    CopyNarrowBounded(name, row.name, size - 1);
    CopyNarrowBounded(units, row.units, size - 1);
  }
  return row.type;
}

int32_t GetSupportedFieldFlags(int32_t index) {
  if (index == -1) return 15;  // the OR of every field's flags
  if (index < 0 || index >= FieldCount) return 0;
  return FieldCatalogue[index].flags;
}

int32_t GetDefaultSortOrder(int32_t index) {
  // Out-of-range indexes get 1, the sort order that most rows carry.
  if (index < 0 || index >= FieldCount) return 1;
  return FieldCatalogue[index].sort_order;
}

}  // namespace pf
