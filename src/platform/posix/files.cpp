// File contents and stamps on Linux.
//
// Reading: open(2) and read(2), with the sequential-access hint; a folder is refused as Windows
// refuses it. Stamps: Windows edits a file through a handle opened without sharing, so that a
// second editor fails until the first is done. Linux has no such open; the stamp editor opens the
// file for reading only (futimens needs the ownership that utimensat on the path needs, not write
// access) and takes an exclusive flock on it, without waiting, for as long as it is open: a
// second edit through this library meets the lock and fails, and no edit's read, merge and write
// can overlap another's. Before it opens anything it refuses what Windows would not open (a
// folder, a file whose owner may not write it, which is the read-only attribute, and a file this
// process may not write) and what is no file at all (a named pipe, a socket, a device).
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>

#include "bytes/utf8.h"
#include "calendar/file_time.h"
#include "platform/platform.h"
#include "platform/posix/native_path.h"
#include "platform/posix/stamps.h"

namespace pf::platform {

struct File {
  int fd;  // open for reading; a stamp editor's also holds the lock
  // Each stamp as the first ReadStamp of this opening found it, to the nanosecond, which a
  // FileStamp's 100 ns ticks cannot carry: a stamp written back as it was read (an edit that
  // puts back what the file system would not hold) is written from here, unchanged to the last
  // digit. Indexed by StampKind.
  bool read[3] = {false, false, false};
  uint64_t ticks[3] = {};
  struct timespec exact[3] = {};
  uint64_t size = 0;  // a file opened for reading at any offset: its size when it was opened
};

namespace {

struct timespec ToTimespec(FileStamp stamp) {
  const int64_t since_1970 = static_cast<int64_t>(stamp.ticks) - kUnixEpochTicks;
  int64_t seconds = since_1970 / kTicksPerSecond;
  int64_t rest = since_1970 % kTicksPerSecond;
  if (rest < 0) rest += kTicksPerSecond, --seconds;  // tv_nsec must lie in [0, 1e9)
  struct timespec ts;
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec = static_cast<long>(rest * 100);
  return ts;
}

}  // namespace

File* OpenForStampEdit(const char16_t* path) {
  const posix::NativePath native(path);
  if (!native.valid() || native.size() == 0) return nullptr;
  // The lookup first, so that a named pipe, whose open would let a waiting writer through, or a
  // device is never opened. A symbolic link is followed: an edit changes what it leads to.
  struct stat st;
  if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  if ((st.st_mode & S_IWUSR) == 0 || access(native.c_str(), W_OK) != 0) return nullptr;
  const int fd = posix::OpenForReadingNoWait(native.c_str());
  if (fd < 0) return nullptr;
  // The name may have been pointed elsewhere since the lookup: what was opened is checked again,
  // and only then locked.
  struct stat opened;
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || (opened.st_mode & S_IWUSR) == 0 ||
      flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return nullptr;
  }
  auto* file = new (std::nothrow) File;
  if (file == nullptr) {
    close(fd);  // releases the lock too
    return nullptr;
  }
  file->fd = fd;
  return file;
}

bool ReadStamp(File* file, StampKind kind, FileStamp* out, FileStamp* changed) {
  struct statx st;
  if (statx(file->fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return false;
  const statx_timestamp* found = nullptr;
  switch (kind) {
    case StampKind::kCreation:
      if ((st.stx_mask & STATX_BTIME) == 0) return false;
      found = &st.stx_btime;
      break;
    case StampKind::kLastAccess:
      found = &st.stx_atime;
      break;
    case StampKind::kLastWrite:
      found = &st.stx_mtime;
      break;
  }
  if (found == nullptr) return false;
  out->ticks = posix::StatxTicks(*found);
  // One statx: the stamp and the change time are of the same moment.
  changed->ticks = posix::StatxTicks(st.stx_ctime);
  const int slot = static_cast<int>(kind);
  if (!file->read[slot]) {
    file->read[slot] = true;
    file->ticks[slot] = out->ticks;
    file->exact[slot].tv_sec = static_cast<time_t>(found->tv_sec);
    file->exact[slot].tv_nsec = static_cast<long>(found->tv_nsec);
  }
  return true;
}

bool WriteStamp(File* file, StampKind kind, FileStamp stamp) {
  if (kind == StampKind::kCreation) return false;  // Linux keeps no settable birth time
  if (stamp.ticks >= (uint64_t{1} << 63)) return false;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = times[0];
  const int slot = static_cast<int>(kind);
  const bool as_read = file->read[slot] && file->ticks[slot] == stamp.ticks;
  times[kind == StampKind::kLastAccess ? 0 : 1] = as_read ? file->exact[slot] : ToTimespec(stamp);
  return futimens(file->fd, times) == 0;
}

File* OpenForSequentialRead(const char16_t* path) {
  const posix::NativePath native(path);
  if (!native.valid() || native.size() == 0) return nullptr;
  // A named pipe is read as the stream it is. Opened without O_NONBLOCK it would wait for a
  // writer, perhaps for ever; opened with it, it does not wait, and a pipe that nobody writes
  // reads as empty. A regular file has the flag cleared again and is read as usual, one read(2)
  // per piece; anything else (a pipe, a terminal, a device) keeps it, so that a read with
  // nothing to deliver answers kWouldWait at once instead of holding the caller, who waits in
  // WaitForBytes for as long as it chooses.
  const int fd = posix::OpenForReadingNoWait(native.c_str());
  if (fd < 0) return nullptr;
  struct stat st;
  const int status = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || S_ISSOCK(st.st_mode) || status < 0 ||
      (S_ISREG(st.st_mode) && fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)) {
    close(fd);
    return nullptr;
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  auto* file = new (std::nothrow) File;
  if (file == nullptr) {
    close(fd);
    return nullptr;
  }
  file->fd = fd;
  return file;
}

ReadStatus ReadBytes(File* file, void* buffer, uint32_t max, uint32_t* count) {
  ssize_t got;
  do {
    got = read(file->fd, buffer, max);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    // Only a descriptor left non-blocking at the open (not a regular file) says this.
    return errno == EAGAIN || errno == EWOULDBLOCK ? ReadStatus::kWouldWait : ReadStatus::kFailed;
  }
  *count = static_cast<uint32_t>(got);
  return ReadStatus::kRead;
}

bool WaitForBytes(File* file, uint32_t milliseconds) {
  struct pollfd wanted = {file->fd, POLLIN, 0};
  const int timeout = milliseconds > INT32_MAX ? INT32_MAX : static_cast<int>(milliseconds);
  // A signal cuts the wait short; the caller reads again and comes back if it must.
  return poll(&wanted, 1, timeout) >= 0 || errno == EINTR;
}

File* OpenForReadAt(const char16_t* path) {
  const posix::NativePath native(path);
  if (!native.valid() || native.size() == 0) return nullptr;
  // Looked at before it is opened: opening a named pipe would let a waiting writer through, and
  // a device's open can act. Checked again once open, as the name may have been given to another
  // entry in between.
  struct stat named;
  if (stat(native.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return nullptr;
  const int fd = posix::OpenForReadingNoWait(native.c_str());
  if (fd < 0) return nullptr;
  struct stat opened;
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != named.st_dev ||
      opened.st_ino != named.st_ino) {
    close(fd);
    return nullptr;
  }
  auto* file = new (std::nothrow) File;
  if (file == nullptr) {
    close(fd);
    return nullptr;
  }
  file->fd = fd;
  file->size = static_cast<uint64_t>(opened.st_size);
  return file;
}

uint64_t OpenedSize(const File* file) { return file->size; }

bool ReadAt(File* file, uint64_t offset, void* buffer, size_t size) {
  auto* into = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    const size_t piece = size < (size_t{1} << 30) ? size : (size_t{1} << 30);
    const ssize_t got = pread(file->fd, into, piece, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // an error, or the end came first
    into += got;
    offset += static_cast<uint64_t>(got);
    size -= static_cast<size_t>(got);
  }
  return true;
}

void CloseFile(File* file) {
  if (file == nullptr) return;
  if (file->fd >= 0) close(file->fd);
  delete file;
}

void* AllocateBlock(size_t bytes) { return std::malloc(bytes); }

void ReleaseBlock(void* block) { std::free(block); }

int32_t NarrowLength(const char16_t* path) {
  size_t units = 0;
  while (path[units] != 0) ++units;
  const size_t length = bytes::NameByteLength(path, units);
  return length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
}

}  // namespace pf::platform
