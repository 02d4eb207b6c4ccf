// The floor on Linux: open(2), one read(2), close(2).
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "floor.h"

namespace pf::bench {

bool OpenReadClose(const std::u16string& path, void* buffer) {
  const std::string native = std::filesystem::path(path).string();
  const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool read_ok = read(fd, buffer, kFloorReadBytes) > 0;
  return close(fd) == 0 && read_ok;
}

}  // namespace pf::bench
