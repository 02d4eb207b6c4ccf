// The interface's UTF-16 paths as the system's bytes.
#include "platform/posix/native_path.h"

#include <fcntl.h>

#include <cerrno>

#include "bytes/utf8.h"

namespace pf::platform::posix {

NativePath::NativePath(const char16_t* path) {
  if (path == nullptr) return;
  size_t units = 0;
  while (path[units] != 0) ++units;
  // The conversion writes straight into the fixed PATH_MAX buffer, so no heap is taken; it fails
  // for a text with no byte form or one too long.
  valid_ = bytes::NameToBytes(path, units, bytes_, sizeof bytes_, &size_);
  // After a failure c_str() yields an empty string, whatever part of the conversion was written.
  if (!valid_) bytes_[0] = '\0';
}

int OpenForReadingNoWait(const char* path) {
  int fd;
  do {
    // An open cut short by a signal is tried again rather than reported as a failure.
    fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace pf::platform::posix
