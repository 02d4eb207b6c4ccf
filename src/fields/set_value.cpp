#include "fields/set_value.h"

#include "persianfields.h"

namespace pf {

int32_t SetFieldValue(const char16_t* path, int32_t index, const void*) {
  if (path == nullptr) return ResultNoSuchField;
  if (static_cast<uint32_t>(index) >= FieldCount) return ResultNoSuchField;
  return ResultFileError;  // filled in by the time editing
}

}  // namespace pf
