// The photo plug-in's catalogue: a constant table of its nine fields, their numbers by name, the
// detection string of the photo names it knows, and the four catalogue exports as plain functions.
// Same rules as the first plug-in's catalogue: constant texts, bounded copies, no file, no heap.
#pragma once

#include <cstdint>

#include "persianfields.h"

namespace pf::photos {

// Field numbers by name: the index of each field's row in kPhotoCatalogue.
enum PhotoField : int32_t {
  kTaken = 0,         // "1400/04/10 10:00:05", narrow text
  kTakenDate = 1,     // DateValue, Solar Hijri
  kTakenTime = 2,     // TimeValue, the camera's clock
  kTakenYear = 3,     // Numeric32, Solar Hijri
  kTakenMonth = 4,    // WideString, Persian month name
  kTakenWeekday = 5,  // WideString, Persian weekday name
  kTakenOffset = 6,   // "+04:30", narrow text; only where the photo records one
  kRawPair = 7,       // MultipleChoice over kRawPairUnits
  kPairName = 8,      // WideString, the other file of the pair
};
inline constexpr int32_t kPhotoFieldCount = 9;

struct PhotoFieldRow {
  const char* name;
  int32_t type;
  const char* units;  // words separated by '|', or empty
  int32_t flags;
  int32_t sort_order;  // 1 ascending, -1 descending, 0 neither
};

extern const PhotoFieldRow kPhotoCatalogue[kPhotoFieldCount];

// The three values of field 7, in the order of its unit list.
inline constexpr const char* kRawPairUnits = "JPEG and raw|JPEG only|raw only";

// The photo names the plug-in knows, as the host's detection string: the formats the date-taken
// reader reads, any letter case (the host compares extensions without regard to it).
extern const char kPhotoDetectString[];

int32_t GetPhotoDetectString(char* detect, int32_t size);
int32_t GetPhotoSupportedField(int32_t index, char* name, char* units, int32_t size);
int32_t GetPhotoSupportedFieldFlags(int32_t index);
int32_t GetPhotoDefaultSortOrder(int32_t index);

}  // namespace pf::photos
