/*
 * Windows side of the test helpers: files go through wide-character Win32 calls, and stamps are
 * read and set as FILETIME, already 100-ns ticks since 1601. TempDir's removal doubles as a leak
 * check, since a handle left open keeps its file from being deleted and the destructor reports
 * that as a test failure.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "test_support.h"
#include "utf_win32.h"

namespace pf::test {

namespace {

bool RemoveTree(const std::wstring& path) {
  bool ok = true;
  WIN32_FIND_DATAW data;
  // This lists every entry of the folder, including . and .., which are skipped below.
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring full = path + L"\\" + name;
      // Clearing the attributes first lets read-only entries be deleted.
      SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      // Only real folders are descended into; a reparse point such as a junction is removed as an
      // entry, so its target is left alone.
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        // The recursion comes first in the expression so that an earlier failure does not skip it.
        ok = RemoveTree(full) && ok;
      } else if (!DeleteFileW(full.c_str()) && !RemoveDirectoryW(full.c_str())) {
        ok = false;
      }
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  // The folder itself goes last, once emptied, and any failure below makes the whole removal
  // false.
  return RemoveDirectoryW(path.c_str()) && ok;
}

HANDLE OpenForAttributes(const std::string& path, DWORD access) {
  return CreateFileW(host::Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

bool IsWindows() { return true; }

bool WatchRefusedNow(const std::string&) { return false; }

bool UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // Wine's ntdll exports wine_get_version; the Windows one does not.
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

char Separator() { return '\\'; }

TempDir::TempDir() {
  wchar_t base[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, base);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // The name joins the process id, the tick count and a counter. CreateDirectoryW fails on a
    // name already taken, so up to 1000 names are tried before giving up.
    std::wstring candidate = std::wstring(base) + L"pftest." + std::to_wstring(GetCurrentProcessId()) +
                             L"." + std::to_wstring(GetTickCount()) + L"." + std::to_wstring(++counter);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = U8(std::u16string(candidate.begin(), candidate.end()));
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  const std::u16string wide = U16(path_);
  // An open handle keeps a file from being removed: a leak shows here.
  if (!RemoveTree(std::wstring(wide.begin(), wide.end())))
    ADD_FAILURE() << "cannot remove " << path_ << ": is a handle still open?";
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The file is not shared while it is written, and CREATE_ALWAYS makes it or truncates it.
  HANDLE file = CreateFileW(host::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write " + path);
  DWORD written = 0;
  // An empty write skips the call: written stays 0, which equals the size.
  const BOOL ok = bytes.empty() || ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  if (!ok || written != bytes.size()) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  HANDLE file = CreateFileW(host::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string all;
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) all.append(buffer, got);
  CloseHandle(file);
  return all;
}

bool MakeDir(const std::string& path) { return CreateDirectoryW(host::Wide(path).c_str(), nullptr) != 0; }

bool Exists(const std::string& path) { return GetFileAttributesW(host::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool Rename(const std::string& from, const std::string& to) { return MoveFileW(host::Wide(from).c_str(), host::Wide(to).c_str()) != 0; }

bool RemoveFile(const std::string& path) { return DeleteFileW(host::Wide(path).c_str()) != 0; }

bool RemoveDir(const std::string& path) { return RemoveDirectoryW(host::Wide(path).c_str()) != 0; }

namespace {
// The two 32-bit halves are joined: high 1 and low 2 give 0x100000002 ticks.
uint64_t Ticks(const FILETIME& ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }
FILETIME Ft(uint64_t ticks) { return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}; }
}  // namespace

bool GetStamps(const std::string& path, Stamps* out) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(host::Wide(path).c_str(), GetFileExInfoStandard, &data)) return false;
  out->creation = Ticks(data.ftCreationTime);
  out->last_access = Ticks(data.ftLastAccessTime);
  out->last_write = Ticks(data.ftLastWriteTime);
  return true;
}

bool GetChangeAndLastWrite(const std::string& path, uint64_t* changed, uint64_t* last_write) {
  HANDLE file = OpenForAttributes(path, FILE_READ_ATTRIBUTES);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILE_BASIC_INFO info;
  // FileBasicInfo carries ChangeTime, which GetFileAttributesExW does not, and gives both stamps
  // from one query.
  const BOOL ok = GetFileInformationByHandleEx(file, FileBasicInfo, &info, sizeof info);
  CloseHandle(file);
  if (!ok) return false;
  *changed = static_cast<uint64_t>(info.ChangeTime.QuadPart);
  *last_write = static_cast<uint64_t>(info.LastWriteTime.QuadPart);
  return true;
}

bool AppendToFile(const std::string& path, const std::string& bytes) {
  // With FILE_APPEND_DATA alone, every write lands at the end of the file.
  HANDLE file = CreateFileW(host::Wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

bool SetStamps(const std::string& path, uint64_t creation, uint64_t last_access, uint64_t last_write) {
  HANDLE file = OpenForAttributes(path, FILE_WRITE_ATTRIBUTES);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME c = Ft(creation), a = Ft(last_access), w = Ft(last_write);
  // A null pointer leaves that stamp as it is, so a zero argument means unchanged.
  const BOOL ok = SetFileTime(file, creation ? &c : nullptr, last_access ? &a : nullptr, last_write ? &w : nullptr);
  CloseHandle(file);
  return ok != 0;
}

bool SetReadOnly(const std::string& path, bool read_only) {
  const DWORD attributes = GetFileAttributesW(host::Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  // Only the read-only bit changes, and the file's other attributes are kept.
  const DWORD updated = read_only ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~FILE_ATTRIBUTE_READONLY);
  return SetFileAttributesW(host::Wide(path).c_str(), updated) != 0;
}

bool SetTimeZone(const std::string& /*tz*/) { return false; }

}  // namespace pf::test
