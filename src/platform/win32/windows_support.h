// The one way <windows.h> enters the library, with the lean settings that the build defines
// (WIN32_LEAN_AND_MEAN, NOMINMAX, UNICODE), plus the conversions between our records and the
// system's.
#pragma once

#include <windows.h>

#include "platform/records.h"

namespace pf::platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 paths pass to the W functions as they are");

inline const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

inline FILETIME ToFiletime(FileStamp stamp) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(stamp.ticks);
  ft.dwHighDateTime = static_cast<DWORD>(stamp.ticks >> 32);
  return ft;
}

inline FileStamp ToStamp(const FILETIME& ft) {
  return FileStamp{(static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime};
}

}  // namespace pf::platform::win32
