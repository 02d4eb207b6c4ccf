// The floor on Windows: CreateFileW with the plug-in's sharing, one ReadFile, CloseHandle.
#include <windows.h>

#include "floor.h"

namespace pf::bench {

bool OpenReadClose(const std::u16string& path, void* buffer) {
  const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD got = 0;
  const bool read_ok = ReadFile(file, buffer, kFloorReadBytes, &got, nullptr) && got > 0;
  return CloseHandle(file) && read_ok;
}

}  // namespace pf::bench
