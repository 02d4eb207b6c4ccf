// The field catalogue: a constant table of the 26 fields the plug-in offers, plus the comparison
// entry, and the bounded copy of narrow text that hands its texts to the host.
#pragma once

#include <atomic>
#include <cstdint>

#include "persianfields.h"

namespace pf {

// Bit 1 marks the fields the host may change; mask 14 holds a code for the host.
inline constexpr int32_t kEditable = 1;
inline constexpr int32_t kHostCodeMask = 14;

struct FieldDescriptor {
  const char* name;
  int32_t type;
  const char* units;  // words separated by '|', or empty
  int32_t flags;
  int32_t sort_order;  // 1 ascending, -1 descending, 0 neither
};

extern const FieldDescriptor FieldCatalogue[FieldCount];

inline constexpr const char* kTextCompareName = "Compare as text";

// The process-wide stop flag: ContentStopGetValueW sets it, every value call clears it first.
// Relaxed loads and stores: nothing is ordered by it and no result depends on it.
extern std::atomic<int32_t> StopRequested;

// Copies the first min(length, count) bytes of `source` and a terminator into `destination`:
// at most count + 1 bytes, nothing after the terminator. Callers pass the buffer's size - 1; a
// negative count writes nothing.
char* CopyNarrowBounded(char* destination, const char* source, int32_t count);

// The four catalogue exports, as plain functions.
int32_t GetDetectString(char* detect, int32_t size);
int32_t GetSupportedField(int32_t index, char* name, char* units, int32_t size);
int32_t GetSupportedFieldFlags(int32_t index);
int32_t GetDefaultSortOrder(int32_t index);

}  // namespace pf
