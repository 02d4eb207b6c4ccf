// The system side of the comparison's export tests on Windows.
#include <windows.h>

#include "compare_files_os.h"
#include "test_support.h"

namespace pf::test {

int OpenDescriptorCount() { return 0; }

bool CanHoldOpenForWriting() { return true; }

HeldForWriting::HeldForWriting(const std::string& path) {
  const std::u16string wide = U16(path);
  // Opens only an existing file, for writing, while letting others read and write it, so an open
  // that refuses to share writing fails for as long as this handle lives.
  const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  // A failed open gives INVALID_HANDLE_VALUE, not null, so it is stored as nullptr to make ok()
  // false.
  handle_ = h == INVALID_HANDLE_VALUE ? nullptr : h;
}

HeldForWriting::~HeldForWriting() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

bool CanMakePipes() { return false; }
// Does nothing, so ok() stays false; the pipe tests skip on CanMakePipes() before ever building
// one.
PipeWriter::PipeWriter(const std::string&, std::string, Pace) {}
PipeWriter::~PipeWriter() = default;

}  // namespace pf::test
