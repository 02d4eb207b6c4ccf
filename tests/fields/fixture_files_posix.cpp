/*
 * Linux versions of the fixture helpers: attribute bits cannot be set here, links and sizes go
 * straight to symlink and truncate, and FolderWatched compares the folder's inode and its device
 * number, packed as the kernel packs it, with every inotify watch that this process's fdinfo
 * lists.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>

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

// fdinfo writes a watch as "inotify wd:W ino:I sdev:D ..." in hexadecimal, D as the kernel keeps
// a device number (the major number above the low 20 bits).
bool FolderWatched(const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) return false;
  // Worked: major 8 and minor 1 give 0x800001, the form that sdev takes in fdinfo.
  const uint64_t device = (uint64_t{major(st.st_dev)} << 20) | minor(st.st_dev);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code unreadable;
    // Only descriptors whose link reads anon_inode:inotify are inotify instances; a link that
    // cannot be read yields an empty path and is passed over.
    if (std::filesystem::read_symlink(entry.path(), unreadable).string() != "anon_inode:inotify") continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    for (std::string line; std::getline(info, line);) {
      uint64_t inode = 0, sdev = 0;
      // Both ino and sdev must parse, so lines of any other form do not match.
      if (std::sscanf(line.c_str(), "inotify wd:%*x ino:%" SCNx64 " sdev:%" SCNx64, &inode, &sdev) == 2 &&
          inode == st.st_ino && sdev == device)
        return true;
    }
  }
  return false;
}

std::string OwnWindowsLibrary() { return PF_WINDOWS_DLL; }

}  // namespace pf::test
