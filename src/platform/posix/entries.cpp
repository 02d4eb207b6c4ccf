// Directory entries on Linux: statx for one path, readdir for the searches of a folder.
// Attributes are made to read as the Windows attribute word does (see EntryAttributes).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <new>

#include "bytes/utf8.h"
#include "calendar/file_time.h"
#include "platform/platform.h"
#include "platform/posix/native_path.h"
#include "platform/posix/stamps.h"

namespace pf::platform {

namespace {

// The last component of a byte path, trailing slashes aside.
const char* LastComponent(const char* path, size_t* length) {
  size_t end = std::strlen(path);
  while (end > 1 && path[end - 1] == '/') --end;
  size_t start = end;
  while (start > 0 && path[start - 1] != '/') --start;
  *length = end - start;
  return path + start;
}

// 0x10 a folder; 0x400 a symbolic link, plus 0x10 when it leads to a folder; 0x1 when the owner
// may not write; 0x2 when the name begins with a dot; 0x20 on regular files; 0x200 when fewer
// blocks are allocated than the size needs. `target` is the mode of what a symbolic link leads
// to, 0 when it leads nowhere.
uint32_t EntryAttributes(const char* path, const struct statx& st, mode_t target) {
  uint32_t attributes = 0;
  const mode_t mode = st.stx_mode;
  if (S_ISDIR(mode)) attributes |= kAttrDirectory;
  if (S_ISLNK(mode)) {
    attributes |= kAttrReparsePoint;
    if (S_ISDIR(target)) attributes |= kAttrDirectory;
  } else if ((mode & S_IWUSR) == 0) {
    attributes |= kAttrReadOnly;
  }
  size_t length = 0;
  const char* name = LastComponent(path, &length);
  const bool dot_entry = (length == 1 && name[0] == '.') || (length == 2 && name[0] == '.' && name[1] == '.');
  if (length > 0 && name[0] == '.' && !dot_entry) attributes |= kAttrHidden;
  if (S_ISREG(mode)) {
    attributes |= kAttrArchive;
    if ((st.stx_mask & STATX_BLOCKS) && st.stx_blocks * 512 < st.stx_size) attributes |= kAttrSparse;
  }
  return attributes;
}

// A named pipe, a socket or a device node.
bool IsSpecial(mode_t mode) { return S_ISFIFO(mode) || S_ISSOCK(mode) || S_ISCHR(mode) || S_ISBLK(mode); }

}  // namespace

// The one rule of letter case for names on Linux, ASCII letters only: the searches below compare
// names by it, and the snapshot of field 25 folds by it the names that ListFolder (folders.cpp)
// hands over, so that the two agree by construction.
char16_t FoldNameUnit(char16_t unit) {
  return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
}

namespace {

// Bytes of names compared as FoldNameUnit folds their UTF-16 forms: a byte 0x80 and up (of a longer
// sequence, or escaped) is no ASCII letter and stays as it is.
bool EqualFolded(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (FoldNameUnit(static_cast<unsigned char>(a[i])) != FoldNameUnit(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

namespace {

// The entry at `native` (terminated), as FindEntry describes it.
bool FindNativeEntry(const char* native, EntryInfo* out) {
  struct statx st;
  if (statx(AT_FDCWD, native, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
    return false;
  mode_t target = 0;
  if (S_ISLNK(st.stx_mode)) {
    struct stat followed;
    if (stat(native, &followed) == 0) target = followed.st_mode;
  }
  out->attributes = EntryAttributes(native, st, target);
  out->special = IsSpecial(static_cast<mode_t>(st.stx_mode)) || IsSpecial(target);
  out->size = S_ISREG(st.stx_mode) ? st.stx_size : 0;  // folders and links report no size
  out->last_write.ticks = posix::StatxTicks(st.stx_mtime);
  out->last_access.ticks = posix::StatxTicks(st.stx_atime);
  // Birth time where the file system keeps it, else the last write.
  out->creation.ticks = (st.stx_mask & STATX_BTIME) ? posix::StatxTicks(st.stx_btime) : out->last_write.ticks;
  return true;
}

}  // namespace

bool FindEntry(const char16_t* path, EntryInfo* out) {
  const posix::NativePath native(path);
  if (!native.valid() || native.size() == 0) return false;
  return FindNativeEntry(native.c_str(), out);
}

bool FindEntryOfBytes(const char* path, size_t bytes, EntryInfo* out) {
  char native[PATH_MAX];  // the kernel takes no longer path, terminator included
  if (bytes == 0 || bytes >= sizeof native || std::memchr(path, 0, bytes) != nullptr) return false;
  std::memcpy(native, path, bytes);
  native[bytes] = '\0';
  return FindNativeEntry(native, out);
}

struct Search {
  DIR* folder;
  char name[NAME_MAX + 1];  // the literal name, or the stem of a ".*" pattern
  size_t length;
  bool stem_form;
};

namespace {

// True when `entry` matches the search: the literal name, or the stem alone or followed by a dot.
bool Matches(const Search& search, const char* entry) {
  const size_t n = std::strlen(entry);
  if (search.stem_form) {
    if (n < search.length || !EqualFolded(entry, search.name, search.length)) return false;
    return n == search.length || entry[search.length] == '.';
  }
  return n == search.length && EqualFolded(entry, search.name, n);
}

bool NextMatch(Search* search, MatchName* out) {
  while (const dirent* entry = readdir(search->folder)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (!Matches(*search, name)) continue;
    size_t units = 0;
    if (bytes::NameToUtf16(name, std::strlen(name), out->units, kMaxNameUnits, &units)) return true;
  }
  return false;
}

}  // namespace

Search* SearchFirst(const char16_t* pattern, MatchName* first) {
  const posix::NativePath native(pattern);
  if (!native.valid() || native.size() == 0) return nullptr;
  const char* path = native.c_str();
  const char* slash = std::strrchr(path, '/');
  const char* last = slash != nullptr ? slash + 1 : path;
  size_t length = std::strlen(last);
  const bool stem_form = length >= 2 && last[length - 2] == '.' && last[length - 1] == '*';
  if (stem_form) length -= 2;
  if (length == 0 || length > NAME_MAX) return nullptr;

  char folder[PATH_MAX];
  if (slash == nullptr) {
    std::strcpy(folder, ".");
  } else if (slash == path) {
    std::strcpy(folder, "/");
  } else {
    const size_t folder_length = static_cast<size_t>(slash - path);
    std::memcpy(folder, path, folder_length);
    folder[folder_length] = '\0';
  }

  auto* search = new (std::nothrow) Search{};
  if (search == nullptr) return nullptr;
  std::memcpy(search->name, last, length);
  search->name[length] = '\0';
  search->length = length;
  search->stem_form = stem_form;
  search->folder = opendir(folder);
  if (search->folder == nullptr || !NextMatch(search, first)) {
    SearchClose(search);
    return nullptr;
  }
  return search;
}

bool SearchNext(Search* search, MatchName* next) { return NextMatch(search, next); }

void SearchClose(Search* search) {
  if (search == nullptr) return;
  if (search->folder != nullptr) closedir(search->folder);
  delete search;
}

}  // namespace pf::platform
