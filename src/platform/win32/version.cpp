// Version resources on Windows: the version services read the resource, VerQueryValueW its
// fixed part. A block that could not be allocated or read is never queried.
#include <cstdlib>

#include "windows/device_names.h"
#include "platform/platform.h"
#include "platform/win32/windows_support.h"

namespace pf::platform {

bool ReadFileVersion(const char16_t* path, FileVersion* out) {
  // The version services open the path themselves: a device name never reaches them.
  if (path == nullptr || windows::NamesDevice(path)) return false;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(win32::Wide(path), &handle);
  if (size == 0) return false;
  void* block = AllocateBlock(size);
  if (block == nullptr) return false;
  bool ok = false;
  if (GetFileVersionInfoW(win32::Wide(path), handle, size, block)) {
    void* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block, L"\\", &fixed, &length) && fixed != nullptr &&
        length >= sizeof(VS_FIXEDFILEINFO)) {
      const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
      out->major = HIWORD(info->dwFileVersionMS);
      out->minor = LOWORD(info->dwFileVersionMS);
      out->build = HIWORD(info->dwFileVersionLS);
      out->revision = LOWORD(info->dwFileVersionLS);
      ok = true;
    }
  }
  ReleaseBlock(block);
  return ok;
}

}  // namespace pf::platform
