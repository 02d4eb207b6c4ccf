// Value retrieval: the work behind ContentGetValueW.
#pragma once

#include <cstdint>

namespace pf {

// Computes field `index` of `path` into `value` (`capacity` bytes) under `flags`. Returns the type
// written or a result code with `value` untouched. The caller has cleared StopRequested.
int32_t GetFieldValue(const char16_t* path, int32_t index, int32_t unit, void* value,
                      int32_t capacity, int32_t flags);

}  // namespace pf
