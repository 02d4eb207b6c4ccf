// Folder stamps, listings and watches on Windows, for the kept listings of field 25. The stamp is
// the folder's creation and last-write times as GetFileAttributesExW reads them from the folder's
// own record (not the copy in its parent's listing, which the file system updates lazily); the
// listing is a FindFirstFileExW search of every name, with the short names that the searches of
// entries.cpp also match.
//
// The stamp holds no volume serial number or file index: reading them takes a handle and a
// volume query, about four times the cost of the file's own lookup under Wine, on every call. A
// folder put in the place of another with the very same creation and last-write times is seen as
// the other one for the short time a kept listing lives.
//
// No watch: a change notification handle keeps the folder open, so that it cannot be removed nor
// a card ejected while the handle lasts (under Wine a folder removed meanwhile can stay pending
// after the handle is closed). Kept listings of Windows folders are therefore unwatched
// (WatchReach::kNone): they answer for a short time only, the stamp read at each call must be the
// one read before the listing (on NTFS a folder's last-write time moves with every name created,
// removed or renamed), and an answer of 1 is confirmed by lookups (snapshot_cache.h), since on FAT
// and exFAT the folder's stamp does not move when a name is removed.
#include "platform/platform.h"
#include "platform/win32/windows_support.h"

extern "C" __declspec(dllimport) WCHAR __stdcall RtlUpcaseUnicodeChar(WCHAR unit);

namespace pf::platform {

namespace {

// The folder text, terminated, with room for a "*" after it, in a block of AllocateBlock (the
// library takes no memory through operator new).
class FolderText {
 public:
  FolderText(const char16_t* folder, size_t length) : length_(length) {
    if (length == 0) return;
    units_ = static_cast<wchar_t*>(AllocateBlock((length + 2) * sizeof(wchar_t)));
    if (units_ == nullptr) return;
    for (size_t i = 0; i < length; ++i) units_[i] = static_cast<wchar_t>(folder[i]);
    units_[length] = 0;
  }
  ~FolderText() { ReleaseBlock(units_); }
  FolderText(const FolderText&) = delete;
  FolderText& operator=(const FolderText&) = delete;

  const wchar_t* c_str() const { return units_; }
  // The text followed by "*": a search of every name in the folder.
  const wchar_t* EveryName() {
    units_[length_] = L'*';
    units_[length_ + 1] = 0;
    return units_;
  }

 private:
  wchar_t* units_ = nullptr;
  size_t length_;
};

bool StampOf(const wchar_t* folder, FolderStamp* out) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(folder, GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return false;
  out->volume = 0;
  out->index = win32::ToStamp(data.ftCreationTime).ticks;
  out->changed[0] = win32::ToStamp(data.ftLastWriteTime).ticks;
  out->changed[1] = 0;
  return true;
}

// True when the folder compares names with letter case (a per-folder setting of newer systems);
// a system that does not know the setting answers nothing, and its folders ignore case.
bool IsCaseSensitive(const wchar_t* folder) {
  const HANDLE handle =
      CreateFileW(folder, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  constexpr auto kCaseSensitiveInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(23);
  constexpr ULONG kCaseSensitiveDirectory = 0x1;
  ULONG flags = 0;
  const bool sensitive = GetFileInformationByHandleEx(handle, kCaseSensitiveInfo, &flags, sizeof flags) &&
                         (flags & kCaseSensitiveDirectory) != 0;
  CloseHandle(handle);
  return sensitive;
}

size_t Length(const wchar_t* text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n] != 0) ++n;
  return n;
}

}  // namespace

// Windows keeps no lookups of its own apart from the file system's: every folder is trusted.
bool LookupsTrusted(const char16_t*, size_t) { return true; }

size_t FolderPartLength(const char16_t* path, size_t length) {
  while (length > 0 && path[length - 1] != u'\\' && path[length - 1] != u'/') --length;
  return length;
}

bool ReadFolderStamp(const char16_t* folder, size_t length, FolderStamp* out) {
  const FolderText text(folder, length);
  return text.c_str() != nullptr && StampOf(text.c_str(), out);
}

bool ListFolder(const char16_t* folder, size_t length, FolderStamp* stamp, FolderWatch* watch, NameSink sink,
                void* context) {
  FolderText text(folder, length);
  if (text.c_str() == nullptr) return false;
  const auto finish = [&](bool listed) {
    if (listed && watch != nullptr) *watch = FolderWatch{};  // unwatched
    return listed;
  };
  if (!StampOf(text.c_str(), stamp) || IsCaseSensitive(text.c_str())) return finish(false);
  WIN32_FIND_DATAW data;
  const HANDLE search = FindFirstFileExW(text.EveryName(), FindExInfoStandard, &data, FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH);
  // A drive's root may hold nothing.
  if (search == INVALID_HANDLE_VALUE) return finish(GetLastError() == ERROR_FILE_NOT_FOUND);
  bool complete = true;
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
  return finish(complete);
}

// No watches (see above).
void ReadWatchEvents(WatchSink, void*) {}
void EndWatch(int32_t) {}
void CloseWatches() {}
void RefuseWatchesForTest(bool) {}

// Windows has no fork: a new process starts empty.
bool HookFork(const ForkHooks&) { return true; }

char16_t FoldNameUnit(char16_t unit) { return static_cast<char16_t>(RtlUpcaseUnicodeChar(static_cast<WCHAR>(unit))); }

}  // namespace pf::platform
