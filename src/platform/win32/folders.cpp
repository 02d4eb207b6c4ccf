// Folder stamps and listings on Windows, for the folder snapshots of field 25. The stamp comes
// from a handle to the folder itself (its own record, not the copy in its parent's listing), and
// the listing is a FindFirstFileExW search of every name, with the short names the searches of
// entries.cpp also match.
#include <memory>
#include <new>

#include "platform/platform.h"
#include "platform/win32/windows_support.h"

extern "C" __declspec(dllimport) WCHAR __stdcall RtlUpcaseUnicodeChar(WCHAR unit);

namespace pf::platform {

namespace {

// A change stamped within this long before now may share its stamp with a change still to come:
// file times come from a clock that moves in ticks of up to 16 milliseconds. In 100-ns ticks.
constexpr uint64_t kSettleTicks = 1'000'000;

// The folder text, terminated, with room for a "*" after it.
class FolderText {
 public:
  FolderText(const char16_t* folder, size_t length) : length_(length) {
    if (length == 0) return;
    units_.reset(new (std::nothrow) wchar_t[length + 2]);
    if (!units_) return;
    for (size_t i = 0; i < length; ++i) units_[i] = static_cast<wchar_t>(folder[i]);
    units_[length] = 0;
  }
  const wchar_t* c_str() const { return units_.get(); }
  // The text followed by "*": a search of every name in the folder.
  const wchar_t* EveryName() {
    units_[length_] = L'*';
    units_[length_ + 1] = 0;
    return units_.get();
  }

 private:
  std::unique_ptr<wchar_t[]> units_;
  size_t length_;
};

HANDLE OpenFolder(const wchar_t* folder) {
  return CreateFileW(folder, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool StampOf(HANDLE folder, FolderStamp* out) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(folder, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return false;
  out->volume = info.dwVolumeSerialNumber;
  out->index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  out->changed[0] = win32::ToStamp(info.ftLastWriteTime).ticks;
  out->changed[1] = 0;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  out->settled = out->changed[0] + kSettleTicks < win32::ToStamp(now).ticks;
  return true;
}

// True when the folder compares names with letter case (a per-folder setting of newer systems);
// a system that does not know the setting answers nothing, and its folders ignore case.
bool IsCaseSensitive(HANDLE folder) {
  constexpr auto kCaseSensitiveInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(23);
  constexpr ULONG kCaseSensitiveDirectory = 0x1;
  ULONG flags = 0;
  return GetFileInformationByHandleEx(folder, kCaseSensitiveInfo, &flags, sizeof flags) &&
         (flags & kCaseSensitiveDirectory) != 0;
}

size_t Length(const wchar_t* text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n] != 0) ++n;
  return n;
}

}  // namespace

size_t FolderPartLength(const char16_t* path, size_t length) {
  while (length > 0 && path[length - 1] != u'\\' && path[length - 1] != u'/') --length;
  return length;
}

bool ReadFolderStamp(const char16_t* folder, size_t length, FolderStamp* out) {
  const FolderText text(folder, length);
  if (text.c_str() == nullptr) return false;
  const HANDLE handle = OpenFolder(text.c_str());
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool stamped = StampOf(handle, out);
  CloseHandle(handle);
  return stamped;
}

bool ListFolder(const char16_t* folder, size_t length, FolderStamp* stamp, NameSink sink, void* context) {
  FolderText text(folder, length);
  if (text.c_str() == nullptr) return false;
  const HANDLE handle = OpenFolder(text.c_str());
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool complete = StampOf(handle, stamp) && !IsCaseSensitive(handle);
  if (complete) {
    WIN32_FIND_DATAW data;
    const HANDLE search =
        FindFirstFileExW(text.EveryName(), FindExInfoStandard, &data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
      complete = GetLastError() == ERROR_FILE_NOT_FOUND;  // a drive's root may hold nothing at all
    } else {
      do {
        const size_t name_length = Length(data.cFileName, MAX_PATH - 1);
        if ((name_length == 1 && data.cFileName[0] == L'.') ||
            (name_length == 2 && data.cFileName[0] == L'.' && data.cFileName[1] == L'.'))
          continue;
        const ListedName entry{reinterpret_cast<const char16_t*>(data.cFileName), name_length,
                               reinterpret_cast<const char16_t*>(data.cAlternateFileName),
                               Length(data.cAlternateFileName, 13)};
        if (!sink(context, entry)) {
          complete = false;
          break;
        }
      } while (FindNextFileW(search, &data));
      if (complete && GetLastError() != ERROR_NO_MORE_FILES) complete = false;
      FindClose(search);
    }
  }
  CloseHandle(handle);
  return complete;
}

char16_t FoldNameUnit(char16_t unit) { return static_cast<char16_t>(RtlUpcaseUnicodeChar(static_cast<WCHAR>(unit))); }

}  // namespace pf::platform
