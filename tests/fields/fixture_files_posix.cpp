#include <fcntl.h>
#include <unistd.h>

#include "fixture_files.h"
#include "plugin_library.h"

namespace pf::test {

bool AddAttributeBits(const std::string&, uint32_t) { return false; }
bool ClearArchiveBit(const std::string&) { return false; }

bool MakeSymbolicLink(const std::string& target, const std::string& link, bool) {
  return symlink(target.c_str(), link.c_str()) == 0;
}

bool SetFileSize(const std::string& path, uint64_t size) {
  return truncate(path.c_str(), static_cast<off_t>(size)) == 0;
}

std::string OwnWindowsLibrary() { return PF_WINDOWS_DLL; }

}  // namespace pf::test
