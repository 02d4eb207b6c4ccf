// Folder stamps, listings and watches on Linux, for the kept listings of field 25. The names a
// listing yields are those the searches of entries.cpp read (readdir; every name, its bytes that
// are not UTF-8 as escapes, bytes/utf8.h).
//
// The watches: one inotify descriptor for the library (close-on-exec, non-blocking, made at the
// first watch and closed when the library is unloaded), and one watch per listed folder, added on
// the opened folder itself (its /proc/self/fd link) before its first name is read, so that the
// watch and the listing are of the same folder and a change made while the listing runs is heard.
// The kernel keeps one watch per inode, so two paths to one folder share its id. Nothing reads the
// descriptor but ReadWatchEvents, which never waits: no thread of ours.
//
// The reach of a watch: the kernel hears every change made through it; a folder whose file system
// can be changed elsewhere (NFS, SMB, other network file systems, and FUSE file systems other than
// those on a block device: bindfs and sshfs show a folder that another program may change behind
// them) hears only the changes made through this mount. ntfs-3g and exfat run as FUSE on a block
// device (fuseblk), which only they write: watched like a local file system.
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "bytes/utf8.h"
#include "platform/platform.h"
#include "platform/posix/fork.h"
#include "platform/posix/native_path.h"
#include "platform/posix/stamps.h"

#ifndef FS_CASEFOLD_FL
#define FS_CASEFOLD_FL 0x40000000
#endif

namespace pf::platform {

namespace {

constexpr long kFuseMagic = 0x65735546;

// A time as one number, for comparing times only: unsigned, so that a time beyond 2262 wraps
// instead of overflowing (two times 584 years apart are the only ones that meet).
uint64_t Nanoseconds(const statx_timestamp& t) {
  return static_cast<uint64_t>(t.tv_sec) * 1'000'000'000u + t.tv_nsec;
}

bool StampOf(const struct statx& st, FolderStamp* out) {
  if (!S_ISDIR(st.stx_mode)) return false;
  *out = FolderStamp{makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino,
                     {Nanoseconds(st.stx_mtime), Nanoseconds(st.stx_ctime)}};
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

// File systems that another machine or program may change behind the mount.
constexpr long kNfsMagic = 0x6969, kSmbMagic = 0x517B, kCifsMagic = static_cast<long>(0xFF534D42u),
               kSmb2Magic = static_cast<long>(0xFE534D42u), kCephMagic = 0x00C36400, kV9fsMagic = 0x01021997,
               kAfsMagic = 0x5346414F, kCodaMagic = 0x73757245;

WatchReach ReachOf(long type, unsigned device_major) {
  switch (type) {
    case kNfsMagic:
    case kSmbMagic:
    case kCifsMagic:
    case kSmb2Magic:
    case kCephMagic:
    case kV9fsMagic:
    case kAfsMagic:
    case kCodaMagic:
      return WatchReach::kThisMount;
    case kFuseMagic:
      // fuseblk stands on a block device; any other FUSE file system has an anonymous device.
      return device_major != 0 ? WatchReach::kEvery : WatchReach::kThisMount;
    default:
      return WatchReach::kEvery;
  }
}

constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                IN_ONLYDIR;  // IN_UNMOUNT, IN_IGNORED and IN_Q_OVERFLOW come unasked

std::atomic<int> g_inotify{-1};
std::atomic<bool> g_refuse_watches{false};

// The library's descriptor, made at the first call; -1 when it cannot be had.
int Inotify() {
  int fd = g_inotify.load(std::memory_order_acquire);
  if (fd >= 0) return fd;
  const int made = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (made < 0) return -1;
  if (g_inotify.compare_exchange_strong(fd, made, std::memory_order_acq_rel)) return made;
  close(made);  // another thread made one first
  return fd;
}

// Watches the opened folder `fd`; -1 when it cannot be watched.
int32_t AddWatch(int fd) {
  if (g_refuse_watches.load(std::memory_order_relaxed)) return -1;
  const int notify = Inotify();
  if (notify < 0) return -1;
  char link[32];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  return inotify_add_watch(notify, link, kWatchMask);
}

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

bool ListFolder(const char16_t* folder, size_t length, FolderStamp* stamp, FolderWatch* watch, NameSink sink,
                void* context) {
  const FolderPath path(folder, length);
  if (path.c_str() == nullptr) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // A folder that folds names by Unicode rules finds by lookup names that the ASCII folding of the
  // search does not match; it keeps its lookups.
  int flags = 0;
  struct statx st;
  struct statfs volume;
  if ((ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0) || fstatfs(fd, &volume) != 0 ||
      statx(fd, "", AT_EMPTY_PATH, kStampMask, &st) != 0 || !StampOf(st, stamp)) {
    close(fd);
    return false;
  }
  FolderWatch started;
  if (watch != nullptr) {
    started.id = AddWatch(fd);
    started.reach = started.id < 0 ? WatchReach::kNone : ReachOf(volume.f_type, st.stx_dev_major);
  }
  const auto fail = [&] {
    if (started.id >= 0) EndWatch(started.id);
    return false;
  };
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return fail();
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
    size_t units = 0;
    // Any bytes have a UTF-16 form (bytes/utf8.h); one too long for a name is passed over, as
    // the search passes it over too.
    if (!bytes::NameToUtf16(bytes, std::strlen(bytes), name, kMaxNameUnits, &units)) continue;
    if (!sink(context, ListedName{name, units, name, 0})) {
      complete = false;
      break;
    }
  }
  closedir(dir);
  if (!complete) return fail();
  if (watch != nullptr) *watch = started;
  return true;
}

void ReadWatchEvents(WatchSink sink, void* context) {
  const int notify = g_inotify.load(std::memory_order_acquire);
  if (notify < 0) return;
  alignas(struct inotify_event) char buffer[16384];
  char16_t name[kMaxNameUnits];
  for (;;) {
    const ssize_t got = read(notify, buffer, sizeof buffer);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      return;  // EAGAIN: nothing more
    }
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
      if ((event->mask & IN_Q_OVERFLOW) != 0) {
        sink(context, WatchEvent{WatchEvent::kAllLost, -1, nullptr, 0});
        continue;
      }
      if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)) != 0) {
        sink(context, WatchEvent{WatchEvent::kFolderGone, event->wd, nullptr, 0});
        continue;
      }
      if (event->len == 0) continue;
      // A name too long for its UTF-16 form is passed over by the searches and the listings alike.
      size_t units = 0;
      if (!bytes::NameToUtf16(event->name, std::strlen(event->name), name, kMaxNameUnits, &units)) continue;
      const bool added = (event->mask & (IN_CREATE | IN_MOVED_TO)) != 0;
      const bool removed = (event->mask & (IN_DELETE | IN_MOVED_FROM)) != 0;
      if (added || removed)
        sink(context, WatchEvent{added ? WatchEvent::kNameAdded : WatchEvent::kNameRemoved, event->wd, name, units});
    }
  }
}

void EndWatch(int32_t watch) {
  const int notify = g_inotify.load(std::memory_order_acquire);
  if (notify >= 0 && watch >= 0) inotify_rm_watch(notify, watch);
}

void CloseWatches() {
  const int notify = g_inotify.exchange(-1, std::memory_order_acq_rel);
  if (notify >= 0) close(notify);
}

void ForgetWatchesInChild() {
  // close() and an atomic: nothing here takes a lock.
  const int notify = g_inotify.exchange(-1, std::memory_order_relaxed);
  if (notify >= 0) close(notify);
}

void RefuseWatchesForTest(bool refuse) { g_refuse_watches.store(refuse, std::memory_order_relaxed); }

}  // namespace pf::platform
