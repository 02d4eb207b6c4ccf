// Files that only Linux folders hold: named pipes, and stamps beyond what a stamp of 100-ns ticks
// since 1601 can hold (tmpfs keeps 64-bit seconds).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "special_files.h"

namespace pf {

bool MakeNamedPipe(const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }

bool MakeDeviceNode(const std::string& path) {
  struct stat null;
  return stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
         mknod(path.c_str(), S_IFCHR | 0666, null.st_rdev) == 0;
}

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

namespace {

// The first line of /proc/<pid>/<name>, or "" when it cannot be read.
std::string ProcLine(int pid, const char* name) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return "";
  char line[256] = {};
  const bool got = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  return got ? line : "";
}

// Whether the process is asleep in the open() of a named pipe, waiting for a reader; false when
// the kernel does not say.
bool BlockedInPipeOpen(int pid) {
  if (ProcLine(pid, "wchan").rfind("wait_for_partner", 0) == 0) return true;
  const std::string call = ProcLine(pid, "syscall");  // "257 ..." is openat on x86-64
  return call.rfind("257 ", 0) == 0 || call.rfind("2 ", 0) == 0;
}

bool Reported(int fd) {
  char byte;
  return read(fd, &byte, 1) == 1;
}

}  // namespace

WaitingWriter::WaitingWriter(const std::string& pipe, const std::string& data) : pipe_(pipe) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return;
  const char* path = pipe_.c_str();
  const char* bytes = data.data();
  const size_t size = data.size();
  const pid_t pid = fork();
  if (pid == 0) {  // only async-signal-safe calls from here on
    signal(SIGPIPE, SIG_DFL);
    const int fd = open(path, O_WRONLY);
    if (fd < 0) _exit(2);
    (void)!write(report[1], "o", 1);
    if (write(fd, bytes, size) != static_cast<ssize_t>(size)) _exit(3);
    close(fd);
    _exit(0);
  }
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return;
  }
  pid_ = pid;
  report_ = report[0];
  fcntl(report_, F_SETFL, O_NONBLOCK);
  // Until the kernel shows it asleep in the open, or for a while where it does not tell.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  bool seen = false;
  while (!(seen = BlockedInPipeOpen(pid_)) && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {  // its open() failed: no pipe there
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kernel_tells_ = seen;
  started_ = waitpid(pid_, nullptr, WNOHANG) == 0 && !Reported(report_);
}

WaitingWriter::~WaitingWriter() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (report_ >= 0) close(report_);
}

bool WaitingWriter::StillWaiting() {
  if (pid_ <= 0) return false;
  // A writer let through is woken at once and no longer shows asleep in the open, however long a
  // busy machine keeps it from running; then it writes and, with nobody left to read, dies of
  // SIGPIPE. Where the kernel does not tell, a grace gives it the time to show itself.
  if (kernel_tells_) return waitpid(pid_, nullptr, WNOHANG) == 0 && !Reported(report_) && BlockedInPipeOpen(pid_);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return waitpid(pid_, nullptr, WNOHANG) == 0 && !Reported(report_);
}

std::string WaitingWriter::ReadAll(bool* exited_cleanly) {
  *exited_cleanly = false;
  if (pid_ <= 0) return "";
  // Without O_NONBLOCK a pipe whose writer has gone would wait here for ever; with it, the open
  // returns at once, and a writer still waiting has been let in by then.
  const int fd = open(pipe_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  std::string out;
  if (fd >= 0) {
    fcntl(fd, F_SETFL, 0);
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(got));
    close(fd);
  }
  int status = 0;
  if (waitpid(pid_, &status, 0) == pid_) {
    *exited_cleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    pid_ = -1;
  }
  return out;
}

}  // namespace pf
