// Value retrieval of the photo plug-in: the work behind its ContentGetValueW.
#pragma once

#include <cstdint>

namespace pf::photos {

// Computes field `index` of `path` into `value` (`capacity` bytes) under `flags`:
// 1. A null path, or one of 3 units or fewer, gives ResultFileError; an index outside the
//    catalogue ResultNoSuchField; PassThrough (no field takes it) ResultNoSuchField.
// 2. Fields 7 and 8 answer at once from the kept listings (pair_value.h), under any flags.
// 3. Fields 0 to 6 read the photo: under DelayIfSlow they answer ResultDelayed without touching
//    the file, so that the host asks again from its background thread; else the photo is read
//    (taken_value.h) and a file without a date taken, or a read ended by a stop request, gives
//    ResultFileError.
// Never more than `capacity` bytes are written, and nothing at all with a result code.
int32_t GetPhotoValue(const char16_t* path, int32_t index, int32_t unit, void* value, int32_t capacity,
                      int32_t flags);

}  // namespace pf::photos
