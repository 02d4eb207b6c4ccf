// A second opener on Windows: everything shared, so that only our edit's refusal to share can
// make it fail.
#include <windows.h>

#include "edit_support.h"

namespace pf::test {

HeldOpen::HeldOpen(const std::string& path, Access access) {
  const std::u16string wide = U16(path);
  const std::wstring name(wide.begin(), wide.end());
  HANDLE handle = CreateFileW(name.c_str(), access == Access::kRead ? GENERIC_READ : GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) handle_ = handle;
}

HeldOpen::~HeldOpen() {
  if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
}

}  // namespace pf::test
