// The console host's operating-system services on POSIX systems: the program's entry point,
// byte output (the terminal is taken to speak UTF-8), readdir, stat and SIGINT. Paths are bytes
// and are passed through as they are.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "pfhost_system.h"

namespace pf::host {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

int Descriptor(Stream stream) { return stream == Stream::Out ? STDOUT_FILENO : STDERR_FILENO; }

}  // namespace

void Write(Stream stream, std::string_view utf8) {
  const int fd = Descriptor(stream);
  while (!utf8.empty()) {
    const ssize_t n = ::write(fd, utf8.data(), utf8.size());
    if (n <= 0) return;  // a closed pipe: nothing more can be shown
    utf8.remove_prefix(static_cast<size_t>(n));
  }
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

bool ReadFileStart(const std::string& path, size_t limit, std::string* bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes->clear();
  char chunk[65536];
  bool ok = true;
  while (bytes->size() < limit) {
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, limit - bytes->size()));
    if (n < 0) ok = false;
    if (n <= 0) break;
    bytes->append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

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
