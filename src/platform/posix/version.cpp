// Version resources on Linux: read from the file itself when it is a PE image, by the portable
// reader in pe_version.cpp, which reads only what it needs through pread.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "windows/pe_version.h"
#include "platform/platform.h"
#include "platform/posix/native_path.h"

namespace pf::platform {

namespace {

// The bytes of an open file, read with pread.
class DescriptorSource final : public bytes::ByteSource {
 public:
  DescriptorSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* out, size_t size) override {
    auto* into = static_cast<unsigned char*>(out);
    while (size > 0) {
      const ssize_t got = pread(fd_, into, size, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;  // an error, or the file ended early (it may have shrunk)
      into += got, offset += static_cast<uint64_t>(got), size -= static_cast<size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
  uint64_t size_;
};

}  // namespace

bool ReadFileVersion(const char16_t* path, FileVersion* out) {
  const posix::NativePath native(path);
  if (!native.valid() || native.size() == 0) return false;
  int fd = posix::OpenForReadingNoWait(native.c_str());
  if (fd < 0) return false;
  struct stat st;
  bool ok = false;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    DescriptorSource source(fd, static_cast<uint64_t>(st.st_size));
    ok = windows::ReadPeFileVersion(source, out);
  }
  close(fd);
  return ok;
}

}  // namespace pf::platform
