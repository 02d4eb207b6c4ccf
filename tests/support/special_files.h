// Files that only some platforms keep in their folders, made for the hardening tests: named pipes
// (with or without a writer waiting at them), device nodes and stamps beyond the 64-bit range.
#pragma once

#include <string>

namespace pf {

// Makes a named pipe (a FIFO) at `path`; false where the platform has none in its folders.
bool MakeNamedPipe(const std::string& path);
// Makes a device node at `path` that stands for the same device as /dev/null; false where the
// platform keeps none in folders or this process may not make one.
bool MakeDeviceNode(const std::string& path);
// Makes a file whose stamps lie millions of years ahead, beyond any 64-bit stamp, and names it in
// `path`; false where no file system at hand keeps such stamps.
bool MakeFarFutureFile(std::string* path);

// A writer process blocked in open() on a named pipe, as `echo data > pipe` is in a shell until a
// reader comes. Whoever opens the pipe for reading lets it through: it then writes its data, and
// dies of SIGPIPE if that reader has already closed the pipe again. Where the platform keeps no
// named pipes in folders, started() is false.
class WaitingWriter {
 public:
  WaitingWriter(const std::string& pipe, const std::string& data);
  ~WaitingWriter();  // a writer still there is killed and reaped
  WaitingWriter(const WaitingWriter&) = delete;
  WaitingWriter& operator=(const WaitingWriter&) = delete;

  // True once the writer is blocked in its open() (waited for, up to a few seconds).
  bool started() const { return started_; }
  // True when the writer has still not got through its open(): nobody has opened the pipe for
  // reading meanwhile. Where the kernel shows the writer asleep in the open, that is asked of it;
  // elsewhere a short grace lets a released writer show itself.
  bool StillWaiting();
  // Opens the pipe for reading, as a later reader would, and reads it to the end; then reaps the
  // writer. `*exited_cleanly` tells whether it wrote everything and exited with status 0.
  std::string ReadAll(bool* exited_cleanly);

 private:
  std::string pipe_;
  int pid_ = -1;
  int report_ = -1;  // the writer sends one byte here once its open() returns
  bool started_ = false;
  bool kernel_tells_ = false;  // the kernel showed the writer asleep in its open()
};

}  // namespace pf
