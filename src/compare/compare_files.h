// "Compare as text": the work behind ContentCompareFilesW.
#pragma once

#include <cstdint>

#include "persianfields.h"

namespace pf {

int32_t CompareFilesAsText(CompareProgressCallback progress, int32_t compare_index,
                           const char16_t* first, const char16_t* second);

}  // namespace pf
