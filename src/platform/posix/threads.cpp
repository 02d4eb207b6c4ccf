// Threads and signals between them on Linux: pthreads, and an eventfd, non-blocking, whose counter
// is the flag.
#include <pthread.h>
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

struct Thread {
  pthread_t id;
  void (*run)(void*);
  void* context;
};

namespace {

void* RunThread(void* thread) {
  auto* self = static_cast<Thread*>(thread);
  self->run(self->context);
  return nullptr;
}

}  // namespace

Thread* StartThread(void (*run)(void*), void* context) {
  auto* thread = new (std::nothrow) Thread{pthread_t{}, run, context};
  if (thread == nullptr) return nullptr;
  if (pthread_create(&thread->id, nullptr, RunThread, thread) != 0) {
    delete thread;
    return nullptr;
  }
  return thread;
}

void JoinThread(Thread* thread) {
  if (thread == nullptr) return;
  pthread_join(thread->id, nullptr);
  delete thread;
}

}  // namespace pf::platform
