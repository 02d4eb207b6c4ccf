// `find` and `organize` on Windows: attributes (a reparse point is a link), MoveFileExW without
// MOVEFILE_REPLACE_EXISTING, CopyFileExW with COPY_FILE_FAIL_IF_EXISTS then FlushFileBuffers,
// byte comparison through shared reads, and journals opened for appending.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "organize_system.h"
#include "system_error.h"
#include "utf_win32.h"

namespace pf::host {

namespace {

// A file handle closed by its destructor.
struct OwnedHandle {
  // INVALID_HANDLE_VALUE means no handle is owned. It is also what CreateFileW returns on failure,
  // so that result can be wrapped unchecked.
  HANDLE handle;
  explicit OwnedHandle(HANDLE h) : handle(h) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};

// Each MoveResult gathers the codes Windows may report for it. Sharing and lock violations give
// kLocked, which the POSIX side never returns.
MoveResult ResultOf(DWORD error, std::string* why) {
  *why = SystemErrorText(error);
  switch (error) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return MoveResult::kExists;
    case ERROR_NOT_SAME_DEVICE: return MoveResult::kCrossDevice;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return MoveResult::kVanished;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return MoveResult::kLocked;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return MoveResult::kFull;
    default: return MoveResult::kFailed;
  }
}

HANDLE OpenShared(const std::string& path) {
  // Sharing read, write and delete lets a file that another program holds open for writing or
  // deleting still be read.
  return CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// Synchronous: success with `got` at zero is the end of the file.
bool ReadSome(HANDLE handle, char* data, DWORD size, DWORD* got) { return ReadFile(handle, data, size, got, nullptr) != 0; }

}  // namespace

EntryKind ProbeEntry(const std::string& path) {
  // GetFileAttributesW reports the link's own attributes, so a link to a folder is kLink. Anything
  // that is neither a link nor a folder, devices included, is kFile, never kOther.
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::kMissing;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EntryKind::kLink;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::kFolder;
  return EntryKind::kFile;
}

MoveResult RenameNoReplace(const std::string& from, const std::string& to, std::string* why) {
  // Without MOVEFILE_REPLACE_EXISTING, an existing `to` fails as kExists. Without
  // MOVEFILE_COPY_ALLOWED, another volume fails with ERROR_NOT_SAME_DEVICE (kCrossDevice).
  // MOVEFILE_WRITE_THROUGH returns only once the move is on disk.
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0) return MoveResult::kDone;
  return ResultOf(GetLastError(), why);
}

MoveResult CopyWhole(const std::string& from, const std::string& to, std::string* why) {
  // Links are refused outright, with `why` set here rather than by ResultOf.
  if (ProbeEntry(from) == EntryKind::kLink) {
    *why = "a link is not copied to another volume";
    return MoveResult::kFailed;
  }
  // COPY_FILE_FAIL_IF_EXISTS makes an existing `to` fail as kExists.
  if (CopyFileExW(Wide(from).c_str(), Wide(to).c_str(), nullptr, nullptr, nullptr, COPY_FILE_FAIL_IF_EXISTS) == 0)
    return ResultOf(GetLastError(), why);
  // The copy is reopened with GENERIC_WRITE, which FlushFileBuffers needs, and flushed. The error
  // is saved before DeleteFileW can change it.
  OwnedHandle out(CreateFileW(Wide(to).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (out.handle == INVALID_HANDLE_VALUE || FlushFileBuffers(out.handle) == 0) {
    const DWORD error = GetLastError();
    DeleteFileW(Wide(to).c_str());
    return ResultOf(error, why);
  }
  return MoveResult::kDone;
}

bool SameBytes(const std::string& a, const std::string& b) {
  // CreateFileW here follows links, so a link is compared by the bytes it leads to.
  OwnedHandle fa(OpenShared(a)), fb(OpenShared(b));
  if (fa.handle == INVALID_HANDLE_VALUE || fb.handle == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER sa, sb;
  // Equal sizes, read from the open handles, are required first.
  if (!GetFileSizeEx(fa.handle, &sa) || !GetFileSizeEx(fb.handle, &sb) || sa.QuadPart != sb.QuadPart) return false;
  std::vector<char> ba(1 << 18), bb(1 << 18);
  // Each round reads up to 256 KiB of `a`, then exactly as many bytes of `b`, which must not run
  // out. The end of `a` returns true because the sizes were already equal.
  for (;;) {
    DWORD na = 0, nb = 0;
    if (!ReadSome(fa.handle, ba.data(), static_cast<DWORD>(ba.size()), &na)) return false;
    DWORD got = 0;
    while (got < na) {
      if (!ReadSome(fb.handle, bb.data() + got, na - got, &nb) || nb == 0) return false;
      got += nb;
    }
    if (std::memcmp(ba.data(), bb.data(), got) != 0) return false;
    if (na == 0) return true;
  }
}

bool SameEntry(const std::string& a, const std::string& b) {
  OwnedHandle fa(OpenShared(a)), fb(OpenShared(b));
  BY_HANDLE_FILE_INFORMATION ia, ib;
  // One entry means the same volume serial number and the same 64-bit file index, split over two
  // words.
  return fa.handle != INVALID_HANDLE_VALUE && fb.handle != INVALID_HANDLE_VALUE &&
         GetFileInformationByHandle(fa.handle, &ia) && GetFileInformationByHandle(fb.handle, &ib) &&
         ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
         ia.nFileIndexLow == ib.nFileIndexLow;
}

bool RemoveEntry(const std::string& path) {
  // A missing file counts as removed; a missing folder on the path (ERROR_PATH_NOT_FOUND) does
  // not.
  return DeleteFileW(Wide(path).c_str()) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool MakeFolder(const std::string& path, bool* exists) {
  *exists = false;
  if (CreateDirectoryW(Wide(path).c_str(), nullptr) != 0) return true;
  *exists = GetLastError() == ERROR_ALREADY_EXISTS;
  return false;
}

bool RemoveEmptyFolder(const std::string& path) { return RemoveDirectoryW(Wide(path).c_str()) != 0; }

bool ReadWholeFile(const std::string& path, std::string* out) {
  // The shared open lets a journal still held by AppendFile be read. Its FILE_SHARE_READ allows
  // this read, and FILE_SHARE_WRITE here allows its appending handle.
  OwnedHandle file(OpenShared(path));
  if (file.handle == INVALID_HANDLE_VALUE) return false;
  out->clear();
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadSome(file.handle, buffer, sizeof buffer, &n)) return false;
    if (n == 0) return true;
    out->append(buffer, n);
  }
}

AppendFile::~AppendFile() {
  // The handle is kept as intptr_t; -1 is the unopened value.
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool AppendFile::Open(const std::string& path, std::string* why) {
  // FILE_APPEND_DATA alone puts every write at the end of the file. OPEN_ALWAYS makes the file
  // when it is missing, and other programs may read it but not write it.
  const HANDLE handle = CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *why = SystemErrorText(GetLastError());
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(handle);
  return true;
}

bool AppendFile::Append(const std::string& text) {
  DWORD written = 0;
  // One WriteFile call, true only when it reports every byte written.
  return WriteFile(reinterpret_cast<HANDLE>(handle_), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

bool AppendFile::Flush() { return FlushFileBuffers(reinterpret_cast<HANDLE>(handle_)) != 0; }

bool NameFits(const std::string& name, std::string* why) {
  if (name.empty() || name == "." || name == "..") {
    *why = "an empty name, . or ..";
    return false;
  }
  // Length is counted in UTF-16 units: 200 three-byte characters are 600 bytes but 200 units, so
  // they fit.
  if (Wide(name).size() > 255) {
    *why = "longer than 255 characters";
    return false;
  }
  for (const char c : name) {
    // Bytes from 0x80 up, the parts of multi-byte UTF-8 characters, pass; only control characters
    // and the listed ASCII characters fail.
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr("<>:\"/\\|?*", c) != nullptr) {
      *why = std::string("the character '") + (static_cast<unsigned char>(c) < 0x20 ? "control" : std::string(1, c)) +
             "' cannot stand in a Windows name";
      return false;
    }
  }
  if (name.back() == '.' || name.back() == ' ') {
    *why = "a Windows name cannot end in a dot or a space";
    return false;
  }
  // The device check looks at the part before the first dot, with trailing spaces cut and a-z
  // raised. "com3 .txt" gives "COM3" and "nul.tar.gz" gives "NUL", both refused, while "CONSOLE"
  // and "COM0" pass.
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  const bool numbered = stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
                        stem[3] >= '1' && stem[3] <= '9';
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || numbered) {
    *why = "'" + name + "' is a Windows device name";
    return false;
  }
  return true;
}

std::string NowForName() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[32];
  // Each field is padded with zeros, so a four-digit year gives fifteen characters, well within
  // 32.
  wsprintfA(text, "%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
  return text;
}

}  // namespace pf::host
