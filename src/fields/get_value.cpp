#include "fields/get_value.h"

#include "persianfields.h"

namespace pf {

int32_t GetFieldValue(const char16_t*, int32_t, int32_t, void*, int32_t, int32_t) {
  return ResultNoSuchField;  // filled in by the value retrieval
}

}  // namespace pf
