// Directory entries on Windows: FindFirstFileW for one path and for the searches of a folder.
#include <cstring>

#include "bytes/utf8.h"
#include "windows/device_names.h"
#include "platform/platform.h"
#include "platform/win32/windows_support.h"

namespace pf::platform {

namespace {

// FindFirstFileW reads '*', '?', '<', '>' and '"' as wildcards; none of them can stand in a
// Windows name, so a path that holds one names nothing, rather than whatever the pattern matches.
// The long-path prefix \\?\ is no wildcard.
const char16_t* SkipLongPathPrefix(const char16_t* path) {
  const bool prefixed = path[0] == u'\\' && path[1] == u'\\' && path[2] == u'?' && path[3] == u'\\';
  return prefixed ? path + 4 : path;
}

bool HasWildcard(const char16_t* path) {
  for (path = SkipLongPathPrefix(path); *path != 0; ++path) {
    switch (*path) {
      // clang-format off
      case u'*': case u'?': case u'<': case u'>': case u'"': return true;
      // clang-format on
      default: break;
    }
  }
  return false;
}

void CopyName(const WIN32_FIND_DATAW& data, MatchName* out) {
  static_assert(sizeof data.cFileName / sizeof data.cFileName[0] == kMaxNameUnits);
  for (int i = 0; i < kMaxNameUnits; ++i) {
    out->units[i] = static_cast<char16_t>(data.cFileName[i]);
    if (data.cFileName[i] == 0) break;
  }
  out->units[kMaxNameUnits - 1] = 0;
}

}  // namespace

bool FindEntry(const char16_t* path, EntryInfo* out) {
  // A device name or a path of the device namespace names no file: the search would answer with
  // made-up values, or wait in the device's open.
  if (path == nullptr || path[0] == 0 || HasWildcard(path) || windows::NamesDevice(path)) return false;
  WIN32_FIND_DATAW data;
  const HANDLE search = FindFirstFileW(win32::Wide(path), &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  out->attributes = data.dwFileAttributes;
  out->creation = win32::ToStamp(data.ftCreationTime);
  out->last_access = win32::ToStamp(data.ftLastAccessTime);
  out->last_write = win32::ToStamp(data.ftLastWriteTime);
  out->size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

bool FindEntryOfBytes(const char* path, size_t bytes, EntryInfo* out) {
  // Windows names are UTF-16: the bytes are UTF-8, decoded strictly (bytes that are not UTF-8
  // name nothing here), into a path no longer than a Linux one.
  char16_t wide[4096];
  size_t units = 0;
  if (path == nullptr || bytes == 0 || std::memchr(path, 0, bytes) != nullptr ||
      !bytes::Utf8ToUtf16(path, bytes, wide, sizeof wide / sizeof wide[0], &units))
    return false;
  return FindEntry(wide, out);
}

// A search handle is the system's own find handle.
Search* SearchFirst(const char16_t* pattern, MatchName* first) {
  if (pattern == nullptr || pattern[0] == 0 || windows::NamesDevice(pattern)) return nullptr;
  // Only the ".*" that ends a stem pattern is a wildcard; one anywhere else names nothing.
  const char16_t* end = pattern;
  while (*end != 0) ++end;
  const bool stem_form = end - pattern >= 2 && end[-1] == u'*' && end[-2] == u'.';
  for (const char16_t* p = SkipLongPathPrefix(pattern); p < end - (stem_form ? 1 : 0); ++p) {
    if (*p == u'*' || *p == u'?' || *p == u'<' || *p == u'>' || *p == u'"') return nullptr;
  }
  WIN32_FIND_DATAW data;
  const HANDLE search = FindFirstFileW(win32::Wide(pattern), &data);
  if (search == INVALID_HANDLE_VALUE) return nullptr;
  CopyName(data, first);
  return reinterpret_cast<Search*>(search);
}

bool SearchNext(Search* search, MatchName* next) {
  WIN32_FIND_DATAW data;
  if (!FindNextFileW(reinterpret_cast<HANDLE>(search), &data)) return false;
  CopyName(data, next);
  return true;
}

void SearchClose(Search* search) {
  if (search != nullptr) FindClose(reinterpret_cast<HANDLE>(search));
}

}  // namespace pf::platform
