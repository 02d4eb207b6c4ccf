#include <windows.h>

#include "fixture_files.h"
#include "plugin_library.h"
#include "test_support.h"

namespace pf::test {

namespace {
std::wstring W(const std::string& utf8) {
  const std::u16string u = U16(utf8);
  return std::wstring(u.begin(), u.end());
}
}  // namespace

// Attributes are set and read back: Wine keeps some of them only where the file system can store
// them, so a change that does not stick counts as not made.
bool SetAttributesChecked(const std::string& path, DWORD attributes) {
  if (!SetFileAttributesW(W(path).c_str(), attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes)) return false;
  const DWORD now = GetFileAttributesW(W(path).c_str());
  const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  return now != INVALID_FILE_ATTRIBUTES && (now & kept) == (attributes & kept);
}

bool AddAttributeBits(const std::string& path, uint32_t bits) {
  const DWORD attributes = GetFileAttributesW(W(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return SetAttributesChecked(path, attributes | bits);
}

bool ClearArchiveBit(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(W(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return SetAttributesChecked(path, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
}

bool MakeSymbolicLink(const std::string& target, const std::string& link, bool to_folder) {
  // Wine makes the link, but its lookups cannot see it afterwards.
  if (UnderWine()) return false;
  const DWORD flags = (to_folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | 0x2;  // unprivileged create
  return CreateSymbolicLinkW(W(link).c_str(), W(target).c_str(), flags) != 0;
}

bool SetFileSize(const std::string& path, uint64_t size) {
  HANDLE file = CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  const bool ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
  return ok;
}

std::string OwnWindowsLibrary() { return host::ProgramFolder() + host::PluginFileName(); }

}  // namespace pf::test
