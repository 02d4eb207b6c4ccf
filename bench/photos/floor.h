// The floor of the photo plug-in's timing: the bare open, read of the first 4 KiB and close of a
// file, through the system's own calls (floor_posix.cpp, floor_win32.cpp; CMake picks one).
#pragma once

#include <string>

namespace pf::bench {

inline constexpr unsigned kFloorReadBytes = 4096;

// Opens `path` (UTF-16) for reading, reads its first kFloorReadBytes into `buffer`, closes it.
// False when any of the three fails.
bool OpenReadClose(const std::u16string& path, void* buffer);

}  // namespace pf::bench
