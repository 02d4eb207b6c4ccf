// `find` and `organize` on Linux: lstat, renameat2(RENAME_NOREPLACE), copies by read and write
// with fsync, futimens and fchmod, readlink and symlink for links, and O_APPEND journals.
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "organize_system.h"
#include "system_error.h"

namespace pf::host {

namespace {

// A descriptor closed by its destructor.
struct OwnedFd {
  // -1 means no descriptor is owned, so wrapping a failed open closes nothing.
  int fd = -1;
  explicit OwnedFd(int f) : fd(f) {}
  // Copying is deleted so that one descriptor is never closed twice.
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() {
    if (fd >= 0) ::close(fd);
  }
};

// Sets `why` to the system's text, then folds the errno into a MoveResult. EEXIST and ENOTEMPTY
// both mean the target name is occupied, and ENOSPC and EDQUOT both mean there is no room.
MoveResult ResultOf(int error, std::string* why) {
  *why = SystemErrorText(static_cast<unsigned long>(error));
  switch (error) {
    case EEXIST:
    case ENOTEMPTY: return MoveResult::kExists;
    case EXDEV: return MoveResult::kCrossDevice;
    case ENOENT: return MoveResult::kVanished;
    case ENOSPC:
    case EDQUOT: return MoveResult::kFull;
    default: return MoveResult::kFailed;
  }
}

// Loops because write may take fewer bytes than asked (10 asked, 6 taken, then the last 4). It
// retries EINTR and turns a write of zero bytes into ENOSPC, so ResultOf reports kFull.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Retries only EINTR. 0 is the end of the file, and a negative count leaves errno set.
ssize_t ReadSome(int fd, char* data, size_t size) {
  ssize_t n;
  do n = ::read(fd, data, size);
  while (n < 0 && errno == EINTR);
  return n;
}

// Flushes the folder that holds `path`, so that a new name in it survives a crash.
void FlushFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "a/b.txt" gives "a", "/x" gives "/", and a bare "x" gives ".".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  OwnedFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // If the folder cannot be opened or flushed, the failure is ignored and the caller's result
  // stands.
  if (dir.fd >= 0) ::fsync(dir.fd);
}

}  // namespace

EntryKind ProbeEntry(const std::string& path) {
  struct stat info;
  // lstat reports a link as itself. Any lstat failure, not only a missing name, is kMissing.
  if (::lstat(path.c_str(), &info) != 0) return EntryKind::kMissing;
  if (S_ISLNK(info.st_mode)) return EntryKind::kLink;
  if (S_ISDIR(info.st_mode)) return EntryKind::kFolder;
  if (S_ISREG(info.st_mode)) return EntryKind::kFile;
  // Sockets, pipes and devices fall through to kOther.
  return EntryKind::kOther;
}

MoveResult RenameNoReplace(const std::string& from, const std::string& to, std::string* why) {
  // Called through syscall with the raw number. With RENAME_NOREPLACE an existing `to` fails with
  // EEXIST, which becomes kExists.
  if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return MoveResult::kDone;
  return ResultOf(errno, why);
}

MoveResult CopyWhole(const std::string& from, const std::string& to, std::string* why) {
  struct stat info;
  if (::lstat(from.c_str(), &info) != 0) return ResultOf(errno, why);
  if (S_ISLNK(info.st_mode)) {
    // One byte more than st_size, since readlink adds no NUL; only the returned count `n` builds
    // the target.
    std::vector<char> target(static_cast<size_t>(info.st_size) + 1);
    const ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
    if (n < 0) return ResultOf(errno, why);
    // The new link gets the same target text, relative or absolute, unresolved.
    if (::symlink(std::string(target.data(), static_cast<size_t>(n)).c_str(), to.c_str()) != 0) return ResultOf(errno, why);
    FlushFolderOf(to);
    return MoveResult::kDone;
  }
  // O_NOFOLLOW: if a link took the source's place after the lstat above, the open fails instead of
  // copying what the link points to.
  OwnedFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (in.fd < 0) return ResultOf(errno, why);
  // O_EXCL makes an existing `to` fail with EEXIST (kExists) and leaves it untouched. The mode
  // 0600 holds until fchmod below copies the source's permission bits.
  OwnedFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (out.fd < 0) return ResultOf(errno, why);
  std::vector<char> buffer(1 << 20);
  bool ok = true;
  while (ok) {
    const ssize_t n = ReadSome(in.fd, buffer.data(), buffer.size());
    if (n == 0) break;
    ok = n > 0 && WriteAll(out.fd, buffer.data(), static_cast<size_t>(n));
  }
  if (ok) {
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    // Permissions and times are set after the last write, so no later write can change the
    // modification time. fsync comes last so that they reach the device with the bytes.
    ok = ::fchmod(out.fd, info.st_mode & 07777) == 0 && ::futimens(out.fd, times) == 0 && ::fsync(out.fd) == 0;
  }
  if (!ok) {
    // errno is saved first because unlink could overwrite it.
    const int error = errno;
    ::unlink(to.c_str());
    return ResultOf(error, why);
  }
  FlushFolderOf(to);
  return MoveResult::kDone;
}

// Regular files must match in size before any byte is read. Each round reads up to 256 KiB of `a`,
// then exactly as many bytes of `b`. A 300 KiB pair compares 262144 bytes, then 45056.
bool SameBytes(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::lstat(a.c_str(), &sa) != 0 || ::lstat(b.c_str(), &sb) != 0) return false;
  if (S_ISLNK(sa.st_mode) || S_ISLNK(sb.st_mode)) {
    // Two links match when their target texts match byte for byte; a link never matches a file.
    if (!S_ISLNK(sa.st_mode) || !S_ISLNK(sb.st_mode)) return false;
    char ta[4096], tb[4096];
    const ssize_t na = ::readlink(a.c_str(), ta, sizeof ta), nb = ::readlink(b.c_str(), tb, sizeof tb);
    return na >= 0 && na == nb && std::memcmp(ta, tb, static_cast<size_t>(na)) == 0;
  }
  if (!S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size) return false;
  OwnedFd fa(::open(a.c_str(), O_RDONLY | O_CLOEXEC)), fb(::open(b.c_str(), O_RDONLY | O_CLOEXEC));
  if (fa.fd < 0 || fb.fd < 0) return false;
  std::vector<char> ba(1 << 18), bb(1 << 18);
  for (;;) {
    const ssize_t na = ReadSome(fa.fd, ba.data(), ba.size());
    if (na < 0) return false;
    size_t got = 0;
    while (got < static_cast<size_t>(na)) {
      const ssize_t nb = ReadSome(fb.fd, bb.data() + got, static_cast<size_t>(na) - got);
      if (nb <= 0) return false;
      got += static_cast<size_t>(nb);
    }
    if (std::memcmp(ba.data(), bb.data(), got) != 0) return false;
    // At the end of `a` the zero-byte memcmp passes, and a one-byte read checks that `b` has
    // nothing left.
    if (na == 0) return ReadSome(fb.fd, bb.data(), 1) == 0;
  }
}

// lstat compares a link as itself. Two hard links to one file share device and inode and count as
// one entry.
bool SameEntry(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// unlink removes files and links, not folders. ENOENT counts as gone, so a repeated removal still
// succeeds.
bool RemoveEntry(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

bool MakeFolder(const std::string& path, bool* exists) {
  *exists = false;
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  *exists = errno == EEXIST;
  return false;
}

bool RemoveEmptyFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool ReadWholeFile(const std::string& path, std::string* out) {
  OwnedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.fd < 0) return false;
  // Cleared only after the open succeeds; a later read failure leaves what was read so far.
  out->clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ReadSome(fd.fd, buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) return true;
    out->append(buffer, static_cast<size_t>(n));
  }
}

AppendFile::~AppendFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool AppendFile::Open(const std::string& path, std::string* why) {
  // O_APPEND places every write at the current end. 0644 applies only when the file is made.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *why = SystemErrorText(static_cast<unsigned long>(errno));
    return false;
  }
  handle_ = fd;
  // A newly made journal keeps its name after a crash.
  FlushFolderOf(path);
  return true;
}

bool AppendFile::Append(const std::string& text) { return WriteAll(static_cast<int>(handle_), text.data(), text.size()); }

// fdatasync brings the data and the file size to the device, not necessarily the times.
bool AppendFile::Flush() { return ::fdatasync(static_cast<int>(handle_)) == 0; }

// The checks run in order, and `why` is written only on the paths that return false.
bool NameFits(const std::string& name, std::string* why) {
  if (name.empty() || name == "." || name == "..") *why = "an empty name, . or ..";
  else if (name.size() > 255) *why = "longer than 255 bytes";
  else if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) *why = "a / or NUL inside";
  else return true;
  return false;
}

std::string NowForName() {
  const time_t now = ::time(nullptr);
  struct tm local;
  ::localtime_r(&now, &local);
  char text[32];
  ::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace pf::host
