// Fields 7 and 8: whether a photo has its raw twin (or a raw file its JPEG) beside it, and that
// twin's name, answered at once from the twin room's kept listings.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pf::photos {

// Writes field `index` (kRawPair or kPairName) of `path` (`length` units) into `value`,
// `capacity` bytes. Returns the type written, or ResultFileError with `value` untouched.
int32_t PairFieldValue(const char16_t* path, size_t length, int32_t index, void* value, int32_t capacity);

}  // namespace pf::photos
