// The field catalogue: a constant table of the 26 fields the plug-in offers, plus the comparison
// entry, and the numbers of its fields by name, which the values and the edits use alike.
#pragma once

#include <cstdint>

#include "persianfields.h"

namespace pf {

// Field numbers by name: the index of each field's row in FieldCatalogue.
enum Field : int32_t {
  kWeekdayName = 0,  // "name": the weekday of the creation date, not the file's name
  kSize = 1,
  kCreationDate = 2,
  kCreationTime = 3,
  kWriteDate = 4,
  kWriteTime = 5,
  kAccessDate = 6,
  kAccessTime = 7,
  kAttributes = 8,
  kMonthName = 9,
  kArchive = 10,
  kReadOnly = 11,
  kHidden = 12,
  kSystem = 13,
  kCompressed = 14,
  kEncrypted = 15,
  kSparse = 16,
  kVersionString = 17,
  kVersionNumber = 18,
  kFileType = 19,
  kRandom = 20,
  kWeekdayNameAgain = 21,
  kDayOfYear = 22,
  kPathLengthNarrow = 23,
  kPathLengthWide = 24,
  kRawCompanion = 25,
};
static_assert(kRawCompanion + 1 == FieldCount);

// The flag words of the rows are built of Editable and the codes of HostCodeMask (persianfields.h).
struct FieldDescriptor {
  const char* name;
  int32_t type;
  const char* units;  // words separated by '|', or empty
  int32_t flags;
  int32_t sort_order;  // 1 ascending, -1 descending, 0 neither
};

extern const FieldDescriptor FieldCatalogue[FieldCount];

inline constexpr const char* kTextCompareName = "Compare as text";

// The four catalogue exports, as plain functions.
int32_t GetDetectString(char* detect, int32_t size);
int32_t GetSupportedField(int32_t index, char* name, char* units, int32_t size);
int32_t GetSupportedFieldFlags(int32_t index);
int32_t GetDefaultSortOrder(int32_t index);

}  // namespace pf
