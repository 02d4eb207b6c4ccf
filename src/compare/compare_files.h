// "Compare as text": the work behind ContentCompareFilesW. It takes the two buffers, opens both
// files, runs the comparison of text_compare.h over them and gives everything back, in this order:
//
//   compare index not 10000 -> CompareUnsupported, nothing taken or opened;
//   first buffer, second buffer (either missing -> CompareFileError, after releasing the first);
//   first file, second file (either not opening -> CompareFileError, after closing the first file
//   and releasing both buffers);
//   the comparison; then close the first file, the second, release the first buffer, the second.
//
// Everything it takes from the system comes through platform.h; tests link the stand-in platform
// in its place to watch that order or make any step fail.
#pragma once

#include <cstdint>

#include "persianfields.h"

namespace pf {

// A null `progress` is tolerated: no reports are made.
int32_t CompareFilesAsText(CompareProgressCallback progress, int32_t compare_index, const char16_t* first,
                           const char16_t* second);

}  // namespace pf
