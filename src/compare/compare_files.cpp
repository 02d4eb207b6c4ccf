#include "compare/compare_files.h"

namespace pf {

int32_t CompareFilesAsText(CompareProgressCallback, int32_t, const char16_t*, const char16_t*) {
  return CompareUnsupported;  // filled in by the comparison
}

}  // namespace pf
