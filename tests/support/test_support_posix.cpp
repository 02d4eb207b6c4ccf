/*
 * POSIX side of the test helpers: files are made, read, stamped and made read-only through system
 * calls, with statx and timespec times converted to and from the 100-ns ticks since 1601 that the
 * tests compare. TempDir makes a fresh folder and, when it goes, gives back write bits before
 * removing everything.
 */
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "calendar/file_time.h"
#include "test_support.h"

namespace pf::test {

bool IsWindows() { return false; }

bool WatchRefusedNow(const std::string& folder) {
  // An inotify instance the kernel will not give also counts as refused.
  const int notify = inotify_init1(IN_CLOEXEC);
  if (notify < 0) return true;
  const bool refused = inotify_add_watch(notify, folder.c_str(), IN_CREATE) < 0;
  close(notify);
  return refused;
}
bool UnderWine() { return false; }
char Separator() { return '/'; }

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp, and mkdtemp replaces the Xs in place.
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/pftest.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner write bits may have been taken away by a test; give them back before removing.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Symlinks are skipped because chmod would follow them to their targets; 0755 also makes
    // folders writable again so remove_all can empty them.
    if (!it->is_symlink()) chmod(it->path().c_str(), 0755);
  }
  // The error_code forms keep failures from throwing out of the destructor, so removal here is
  // best effort.
  std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

bool MakeDir(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }

bool Exists(const std::string& path) {
  struct stat st;
  // lstat is used, so a dangling symlink still counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

bool Rename(const std::string& from, const std::string& to) { return rename(from.c_str(), to.c_str()) == 0; }

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool RemoveDir(const std::string& path) { return rmdir(path.c_str()) == 0; }

namespace {
uint64_t Ticks(const statx_timestamp& t) {
  // Nanoseconds below a whole tick are dropped: 999 ns gives 9 ticks.
  return static_cast<uint64_t>((t.tv_sec + kUnixEpochSeconds) * kTicksPerSecond + t.tv_nsec / 100);
}
struct timespec ToTimespec(uint64_t ticks) {
  const int64_t since = static_cast<int64_t>(ticks) - kUnixEpochTicks;
  int64_t s = since / kTicksPerSecond, r = since % kTicksPerSecond;
  // This floors the division for times before 1970: one tick before the epoch gives s = -1 and r =
  // ticks per second less one, so tv_nsec stays non-negative.
  if (r < 0) r += kTicksPerSecond, --s;
  return {static_cast<time_t>(s), static_cast<long>(r * 100)};
}
}  // namespace

bool GetStamps(const std::string& path, Stamps* out) {
  struct statx st;
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return false;
  out->last_access = Ticks(st.stx_atime);
  out->last_write = Ticks(st.stx_mtime);
  // Where the file system reports no birth time, creation falls back to the last write.
  out->creation = (st.stx_mask & STATX_BTIME) ? Ticks(st.stx_btime) : out->last_write;
  return true;
}

bool GetChangeAndLastWrite(const std::string& path, uint64_t* changed, uint64_t* last_write) {
  struct statx st;
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS, &st) != 0) return false;
  *changed = Ticks(st.stx_ctime);
  *last_write = Ticks(st.stx_mtime);
  return true;
}

bool AppendToFile(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return close(fd) == 0 && ok;
}

bool SetStamps(const std::string& path, uint64_t /*creation*/, uint64_t last_access, uint64_t last_write) {
  struct timespec times[2];
  // UTIME_OMIT leaves a zero stamp untouched; creation cannot be set here and is ignored.
  times[0] = last_access != 0 ? ToTimespec(last_access) : timespec{0, UTIME_OMIT};
  times[1] = last_write != 0 ? ToTimespec(last_write) : timespec{0, UTIME_OMIT};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool SetReadOnly(const std::string& path, bool read_only) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  // Making it read-only clears all three write bits, but undoing it gives back only the owner's;
  // the 07777 mask drops the file-type bits.
  const mode_t mode = read_only ? (st.st_mode & ~mode_t{0222}) : (st.st_mode | S_IWUSR);
  return chmod(path.c_str(), mode & 07777) == 0;
}

bool SetTimeZone(const std::string& tz) {
  setenv("TZ", tz.c_str(), 1);
  // tzset makes the C library's local-time functions read the new TZ, and the result is always
  // true.
  tzset();
  return true;
}

}  // namespace pf::test
