// What the export tests of the comparison need from the system itself: counting open files,
// holding a file open for writing, and feeding a named pipe. Each system has its own file.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace pf::test {

// Open descriptors of this process (Linux); 0 on Windows, where a leaked handle shows when the
// test's folder cannot be removed.
int OpenDescriptorCount();

// Holds `path` open for writing (sharing reading and writing) while it lives. Only Windows has
// sharing modes that make another open fail.
bool CanHoldOpenForWriting();
class HeldForWriting {
 public:
  explicit HeldForWriting(const std::string& path);
  ~HeldForWriting();
  bool ok() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

// A named pipe at `path` that a thread fills with `bytes` and then closes (Linux): at once, in
// pieces of a few kilobytes with pauses of some milliseconds between them, or never (the writer
// holds the pipe open, writes nothing and closes it when the PipeWriter goes).
bool CanMakePipes();
class PipeWriter {
 public:
  // clang-format off
  enum Pace { kAtOnce, kSlowly, kHoldOpenSilently };
  // clang-format on
  PipeWriter(const std::string& path, std::string bytes, Pace pace = kAtOnce);
  ~PipeWriter();
  bool ok() const { return ok_; }

 private:
  std::string path_;
  std::string bytes_;
  Pace pace_;
  bool ok_ = false;
  std::atomic<bool> done_{false};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace pf::test
