/*
 * Checks the arguments in a fixed order: path, then index, then flags. Fields 7 and 8 then go to
 * the pair lookup, and fields 0 to 6 go to a read of the photo whose answer is stored by
 * StoreTakenField.
 */
#include "photos/get_value.h"

#include <cstddef>

#include "persianfields.h"
#include "photos/catalogue.h"
#include "photos/pair_value.h"
#include "photos/taken_value.h"

namespace pf::photos {

int32_t GetPhotoValue(const char16_t* path, int32_t index, int32_t /*unit*/, void* value, int32_t capacity,
                      int32_t flags) {
  if (path == nullptr) return ResultFileError;
  size_t length = 0;
  while (path[length] != 0) ++length;
  // For example, a path such as "C:\", which is 3 units, is refused.
  if (length <= 3) return ResultFileError;
  if (index < 0 || index >= kPhotoFieldCount) return ResultNoSuchField;
  if ((flags & PassThrough) != 0) return ResultNoSuchField;
  // A capacity of 0 makes every store refuse before writing.
  if (value == nullptr) capacity = 0;  // nothing can be written anywhere

  // The pair fields are routed before the DelayIfSlow check, so they are never delayed.
  if (index == kRawPair || index == kPairName) return PairFieldValue(path, length, index, value, capacity);

  if ((flags & DelayIfSlow) != 0) return ResultDelayed;
  TakenAnswer answer;
  // Both kNone and kStopped end in ResultFileError.
  if (ReadTaken(path, &answer) != TakenRead::kFound) return ResultFileError;
  return StoreTakenField(index, answer, value, capacity);
}

}  // namespace pf::photos
