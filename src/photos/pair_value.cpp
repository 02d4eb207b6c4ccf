#include "photos/pair_value.h"

#include "persianfields.h"

namespace pf::photos {

// TODO(pairs): today's raw list in the twin room and the kept listings answer these two fields.
// Until then both give ResultFileError for every file and write nothing.
int32_t PairFieldValue(const char16_t* /*path*/, size_t /*length*/, int32_t /*index*/, void* /*value*/,
                       int32_t /*capacity*/) {
  return ResultFileError;
}

}  // namespace pf::photos
