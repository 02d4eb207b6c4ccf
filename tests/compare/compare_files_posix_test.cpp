// The system side of the comparison's export tests on Linux.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "compare_files_os.h"

namespace pf::test {

int OpenDescriptorCount() {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  int count = 0;
  while (readdir(dir) != nullptr) ++count;
  closedir(dir);
  return count;
}

bool CanHoldOpenForWriting() { return false; }
HeldForWriting::HeldForWriting(const std::string&) {}
HeldForWriting::~HeldForWriting() = default;

bool CanMakePipes() { return true; }

PipeWriter::PipeWriter(const std::string& path, std::string bytes, Pace pace)
    : path_(path), bytes_(std::move(bytes)), pace_(pace) {
  if (mkfifo(path_.c_str(), 0600) != 0) return;
  // The writing end is open before the constructor returns (reading and writing, which opens a
  // pipe without waiting for a partner), so that a reader always finds a writer.
  const int fd = open(path_.c_str(), O_RDWR);
  if (fd < 0) return;
  ok_ = true;
  thread_ = std::thread([this, fd] {
    // A reader that leaves early must not kill the test program.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    if (pace_ == kHoldOpenSilently) {
      while (!stop_.load()) usleep(1000);
    }
    // Slowly: pieces of 5000 bytes, 20 ms apart, so that the reader finds the pipe empty often.
    const size_t piece = pace_ == kSlowly ? 5000 : bytes_.size();
    size_t done = 0;
    while (done < bytes_.size()) {
      if (pace_ == kSlowly && done != 0) usleep(20000);
      const size_t end = std::min(bytes_.size(), done + piece);
      while (done < end) {
        const ssize_t n = write(fd, bytes_.data() + done, end - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          done = bytes_.size();
          break;
        }
        done += static_cast<size_t>(n);
      }
    }
    close(fd);
    done_.store(true);
  });
}

PipeWriter::~PipeWriter() {
  if (!thread_.joinable()) return;
  stop_.store(true);
  // If nobody read the pipe to its end, read it here so that the writer can finish.
  const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd >= 0) {
    char sink[4096];
    while (!done_.load()) {
      if (read(fd, sink, sizeof sink) <= 0) usleep(1000);
    }
    close(fd);
  }
  thread_.join();
}

}  // namespace pf::test
