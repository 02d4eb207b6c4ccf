// The system side of the comparison's export tests on Linux.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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

PipeWriter::PipeWriter(const std::string& path, std::string bytes)
    : path_(path), bytes_(std::move(bytes)) {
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
    size_t done = 0;
    while (done < bytes_.size()) {
      const ssize_t n = write(fd, bytes_.data() + done, bytes_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd);
    done_.store(true);
  });
}

PipeWriter::~PipeWriter() {
  if (!thread_.joinable()) return;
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
