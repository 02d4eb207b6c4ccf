// Value retrieval: the work behind ContentGetValueW.
#pragma once

#include <cstdint>

#include "platform/records.h"

namespace pf {

// Computes field `index` of `path` into `value` (`capacity` bytes) under `flags`. Returns the type
// written or a result code with `value` untouched. No more than `capacity` bytes are ever
// written: a value whose layout does not fit (not even a text's terminator) gives ResultFileError
// and writes nothing.
int32_t GetFieldValue(const char16_t* path, int32_t index, int32_t unit, void* value,
                      int32_t capacity, int32_t flags);

// The pieces of the retrieval that are plain computation, for the tests.

// Field 18: major plus a fraction made from minor by dividing it by 10 until it is below 1, so
// 6.10 gives 6.1 and 6.12 gives 6.12.
double VersionAsNumber(uint16_t major, uint16_t minor);

// Field 17: "major.minor.build.revision" in plain decimal into `out` (at most 23 units and a
// terminator). Returns the number of units before the terminator.
int32_t FormatVersion(const FileVersion& version, char16_t (&out)[24]);

// Field 1: `bytes` in the unit of `unit` (1 KiB, 2 MiB, 3 GiB, any other index bytes), truncated
// toward zero.
int64_t SizeInUnit(int64_t bytes, int32_t unit);

}  // namespace pf
