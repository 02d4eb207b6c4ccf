// "Compare as text": the work behind ContentCompareFilesW. It takes the two buffers, opens both
// files, runs the comparison of text_compare.h over them and gives everything back, in this order:
//
//   compare index not 10000 -> CompareUnsupported, nothing taken or opened;
//   first buffer, second buffer (either missing -> CompareFileError, after releasing the first);
//   first file, second file (either not opening -> CompareFileError, after closing the first file
//   and releasing both buffers);
//   the comparison; then close the first file, the second, release the first buffer, the second.
#pragma once

#include <cstddef>
#include <cstdint>

#include "persianfields.h"
#include "platform/platform.h"

namespace pf {

// What the comparison takes from the system. CompareFilesAsText uses the platform layer's own
// operations; tests and fuzz targets pass their own to watch the order of set-up and clean-up or
// to make any step fail.
struct CompareFileServices {
  // clang-format off
  void* (*allocate)(size_t bytes);     // null when memory is short
  void (*release)(void* block);
  platform::File* (*open)(const char16_t* path);  // sequential read, sharing reads; null on failure
  platform::ReadStatus (*read)(platform::File* file, void* into, uint32_t max, uint32_t* count);
  bool (*wait)(platform::File* file, uint32_t milliseconds);  // after kWouldWait only
  void (*close)(platform::File* file);
  uint32_t (*tick_count)();            // milliseconds, wrapping at 2^32
  // clang-format on
};

// The platform layer's operations.
const CompareFileServices& PlatformCompareServices();

// The comparison over `services`. A null `progress` is tolerated: no reports are made.
int32_t CompareFilesWith(const CompareFileServices& services, CompareProgressCallback progress,
                         int32_t compare_index, const char16_t* first, const char16_t* second);

inline int32_t CompareFilesAsText(CompareProgressCallback progress, int32_t compare_index,
                                  const char16_t* first, const char16_t* second) {
  return CompareFilesWith(PlatformCompareServices(), progress, compare_index, first, second);
}

}  // namespace pf
