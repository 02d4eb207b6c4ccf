// Files that only Linux folders hold: named pipes, and stamps beyond what a stamp of 100-ns ticks
// since 1601 can hold (tmpfs keeps 64-bit seconds).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace pf {

bool MakeNamedPipe(const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }

bool MakeFarFutureFile(std::string* path) {
  char pattern[] = "/dev/shm/pf-far-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) return false;
  close(fd);
  *path = pattern;
  const struct timespec times[2] = {{99'999'999'999'999, 0}, {99'999'999'999'999, 0}};  // year 3 million
  struct stat st;
  if (utimensat(AT_FDCWD, pattern, times, 0) != 0 || stat(pattern, &st) != 0 || st.st_mtime != times[1].tv_sec) {
    unlink(pattern);
    return false;
  }
  return true;
}

}  // namespace pf
