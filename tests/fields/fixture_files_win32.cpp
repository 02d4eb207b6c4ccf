#include <windows.h>

#include "fixture_files.h"
#include "plugin_library.h"
#include "test_support.h"
#include "utf_win32.h"

namespace pf::test {

// Attributes are set and read back: Wine keeps some of them only where the file system can store
// them, so a change that does not stick counts as not made.
bool SetAttributesChecked(const std::string& path, DWORD attributes) {
  if (!SetFileAttributesW(host::Wide(path).c_str(), attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes)) return false;
  const DWORD now = GetFileAttributesW(host::Wide(path).c_str());
  const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  return now != INVALID_FILE_ATTRIBUTES && (now & kept) == (attributes & kept);
}

bool AddAttributeBits(const std::string& path, uint32_t bits) {
  const DWORD attributes = GetFileAttributesW(host::Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return SetAttributesChecked(path, attributes | bits);
}

bool ClearArchiveBit(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(host::Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return SetAttributesChecked(path, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
}

bool MakeSymbolicLink(const std::string& target, const std::string& link, bool to_folder) {
  // Wine makes the link, but its lookups cannot see it afterwards.
  if (UnderWine()) return false;
  const DWORD flags = (to_folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | 0x2;  // unprivileged create
  return CreateSymbolicLinkW(host::Wide(link).c_str(), host::Wide(target).c_str(), flags) != 0;
}

bool SetFileSize(const std::string& path, uint64_t size) {
  HANDLE file = CreateFileW(host::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  const bool ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
  return ok;
}

bool FolderWatched(const std::string&) { return false; }

std::string OwnWindowsLibrary() { return host::ProgramFolder() + host::PluginFileName(); }

}  // namespace pf::test
