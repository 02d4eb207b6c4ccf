// Folder stamps and listings on Linux, for the folder snapshots of field 25. The names a listing
// yields are those the searches of entries.cpp read (readdir, UTF-8 names that decode), and the
// stamp is read from the opened folder before its first name.
//
// The stamp is settled (stamp_tick.h) when both its last-write time and its change time lie a
// tick of their own away from the present, either side. The change time is the kernel's: no
// program sets it, so a folder whose write time a program put years ahead (an archive extracted
// with its stamps, `touch -d 2035-01-01`) settles by it like any other.
//
// A folder on a FUSE file system is neither trusted for lookups nor listed for a snapshot: its
// stamps and names are whatever its program reports, behind the kernel's caches (see
// LookupsTrusted in platform.h). Its questions go to the search alone.
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/platform.h"
#include "platform/posix/native_path.h"
#include "platform/posix/stamps.h"
#include "platform/stamp_tick.h"

#ifndef FS_CASEFOLD_FL
#define FS_CASEFOLD_FL 0x40000000
#endif

namespace pf::platform {

namespace {

constexpr long kFuseMagic = 0x65735546;

// A stamp as one number, for comparing stamps only: unsigned, so that a stamp beyond 2262 wraps
// instead of overflowing (two stamps 584 years apart are the only ones that meet).
uint64_t Nanoseconds(const statx_timestamp& t) {
  return static_cast<uint64_t>(t.tv_sec) * 1'000'000'000u + t.tv_nsec;
}

bool StampOf(const struct statx& st, FolderStamp* out) {
  if (!S_ISDIR(st.stx_mode)) return false;
  out->volume = makedev(st.stx_dev_major, st.stx_dev_minor);
  out->index = st.stx_ino;
  out->changed[0] = Nanoseconds(st.stx_mtime);
  out->changed[1] = Nanoseconds(st.stx_ctime);
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const statx_timestamp present{now.tv_sec, static_cast<uint32_t>(now.tv_nsec), 0};
  const uint64_t ticks = posix::StatxTicks(present);
  out->settled = StampSettled(posix::StatxTicks(st.stx_mtime), ticks) &&
                 StampSettled(posix::StatxTicks(st.stx_ctime), ticks);
  return true;
}

constexpr unsigned kStampMask = STATX_TYPE | STATX_INO | STATX_MTIME | STATX_CTIME;

// The folder text as a terminated UTF-16 copy, then as a system path.
class FolderPath {
 public:
  FolderPath(const char16_t* folder, size_t length) {
    if (length == 0 || length >= PATH_MAX) return;
    std::copy_n(folder, length, units_);
    units_[length] = 0;
    native_.emplace(units_);
  }
  // Null when the folder names nothing on this system.
  const char* c_str() const { return native_ && native_->valid() ? native_->c_str() : nullptr; }

 private:
  char16_t units_[PATH_MAX];
  std::optional<posix::NativePath> native_;
};

}  // namespace

bool LookupsTrusted(const char16_t* folder, size_t length) {
  const FolderPath path(folder, length);
  struct statfs volume;
  return path.c_str() == nullptr || statfs(path.c_str(), &volume) != 0 || volume.f_type != kFuseMagic;
}

size_t FolderPartLength(const char16_t* path, size_t length) {
  while (length > 0 && path[length - 1] != u'/') --length;
  return length;
}

bool ReadFolderStamp(const char16_t* folder, size_t length, FolderStamp* out) {
  const FolderPath path(folder, length);
  struct statx st;
  return path.c_str() != nullptr && statx(AT_FDCWD, path.c_str(), AT_NO_AUTOMOUNT, kStampMask, &st) == 0 &&
         StampOf(st, out);
}

bool ListFolder(const char16_t* folder, size_t length, FolderStamp* stamp, NameSink sink, void* context) {
  const FolderPath path(folder, length);
  if (path.c_str() == nullptr) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // A folder that folds names by Unicode rules finds by lookup names that the ASCII folding of the
  // search does not match; it keeps its lookups.
  int flags = 0;
  struct statx st;
  struct statfs volume;
  if ((ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0) ||
      fstatfs(fd, &volume) != 0 || volume.f_type == kFuseMagic ||
      statx(fd, "", AT_EMPTY_PATH, kStampMask, &st) != 0 || !StampOf(st, stamp)) {
    close(fd);
    return false;
  }
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return false;
  }
  bool complete = true;
  char16_t name[kMaxNameUnits];
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      complete = errno == 0;
      break;
    }
    const char* bytes = entry->d_name;
    if (bytes[0] == '.' && (bytes[1] == '\0' || (bytes[1] == '.' && bytes[2] == '\0'))) continue;
    if (!posix::Utf8ToUtf16(bytes, name, kMaxNameUnits)) continue;  // the search passes it over too
    size_t units = 0;
    while (name[units] != 0) ++units;
    if (!sink(context, ListedName{name, units, name, 0})) {
      complete = false;
      break;
    }
  }
  closedir(dir);
  return complete;
}

}  // namespace pf::platform
