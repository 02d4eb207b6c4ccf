// Signals between threads on Linux: an eventfd, non-blocking, whose counter is the flag.
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>

#include "platform/platform.h"

namespace pf::platform {

struct Signal {
  int fd;
};

Signal* OpenSignal() {
  const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return nullptr;
  auto* signal = new (std::nothrow) Signal{fd};
  if (signal == nullptr) close(fd);
  return signal;
}

int SignalDescriptor(const Signal* signal) { return signal->fd; }

void RaiseSignal(Signal* signal) {
  const uint64_t one = 1;
  // Only a counter at its limit refuses, and then the flag is up anyway.
  while (write(signal->fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void ClearSignal(Signal* signal) {
  uint64_t count = 0;
  while (read(signal->fd, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

void CloseSignal(Signal* signal) {
  if (signal == nullptr) return;
  close(signal->fd);
  delete signal;
}

}  // namespace pf::platform
