// The console host's operating-system services on POSIX systems: the program's entry point,
// byte output (the terminal is taken to speak UTF-8), readdir, stat and statx, the zone's offset
// by localtime_r, reads and SIGINT. Paths are bytes and are passed through as they are.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "pfhost_system.h"
#include "system_error.h"

namespace pf::host {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

int Descriptor(Stream stream) { return stream == Stream::Out ? STDOUT_FILENO : STDERR_FILENO; }

// How writing to a stream went: 0 so far so good, else the error number that stopped it (EPIPE
// for a reader that went away).
int g_write_error[2] = {0, 0};

int& WriteError(Stream stream) { return g_write_error[stream == Stream::Out ? 0 : 1]; }

}  // namespace

void Write(Stream stream, std::string_view utf8) {
  const int fd = Descriptor(stream);
  int& error = WriteError(stream);
  while (error == 0 && !utf8.empty()) {
    const ssize_t n = ::write(fd, utf8.data(), utf8.size());
    if (n > 0) {
      utf8.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready = {fd, POLLOUT, 0};  // a non-blocking descriptor handed down: wait for room
      ::poll(&ready, 1, -1);
    } else {
      error = n < 0 ? errno : EIO;  // no byte taken, and no reason given: call it an I/O error
    }
  }
}

bool WriteFailed(Stream stream, std::string* reason) {
  const int error = WriteError(stream);
  if (error == 0 || error == EPIPE) return false;
  *reason = SystemErrorText(static_cast<unsigned long>(error));
  return true;
}

bool IsTerminal(Stream stream) { return ::isatty(Descriptor(stream)) == 1; }

PathKind ProbePath(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    // A link whose target is gone is still an entry that a file manager lists.
    return ::lstat(path.c_str(), &info) == 0 ? PathKind::File : PathKind::Missing;
  }
  return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::File;
}

bool ListFolder(const std::string& folder, std::vector<std::string>* names) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names->push_back(name);
  }
  ::closedir(dir);
  return true;
}

InputFile::~InputFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool InputFile::Open(const std::string& path) {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it changes nothing for a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info;
  if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(fd);
    handle_ = -1;
    return false;
  }
  handle_ = fd;
  return fd >= 0;
}

int64_t InputFile::Read(char* buffer, size_t size) {
  if (handle_ < 0) return -1;
  ssize_t n;
  do n = ::read(static_cast<int>(handle_), buffer, size);
  while (n < 0 && errno == EINTR);
  return n;
}

bool ReadStamps(const std::string& path, FileStamps* out) {
  struct statx st;
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
    return false;
  out->last_write = st.stx_mtime.tv_sec;
  out->last_access = st.stx_atime.tv_sec;
  out->creation = (st.stx_mask & STATX_BTIME) != 0 ? st.stx_btime.tv_sec : st.stx_mtime.tv_sec;
  return true;
}

bool LocalOffsetAt(int64_t utc_seconds, int32_t* offset) {
  static const bool zone_read = (::tzset(), true);
  (void)zone_read;
  const time_t at = static_cast<time_t>(utc_seconds);
  struct tm local;
  if (::localtime_r(&at, &local) == nullptr) return false;
  *offset = static_cast<int32_t>(local.tm_gmtoff);
  return true;
}

bool CanSetCreationTime() { return false; }

std::string AbsolutePath(const std::string& path) {
  std::string absolute;
  if (!path.empty() && path[0] == '/') {
    absolute = path;
  } else {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
      if (buffer.size() > (1u << 20)) return path;
      buffer.resize(buffer.size() * 2);
    }
    absolute = std::string(buffer.data()) + "/" + path;
  }
  // Drop "." segments and doubled separators; ".." is kept, since a link may stand before it.
  std::string clean;
  size_t start = 0;
  while (start <= absolute.size()) {
    size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    const std::string segment = absolute.substr(start, end - start);
    if (!segment.empty() && segment != ".") clean += "/" + segment;
    start = end + 1;
  }
  return clean.empty() ? "/" : clean;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

void CatchInterrupt() { std::signal(SIGINT, OnInterrupt); }

bool InterruptRequested() { return g_interrupted != 0; }

}  // namespace pf::host

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return pf::host::RunHost(args);
}
