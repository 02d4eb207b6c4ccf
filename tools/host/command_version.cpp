// `pfhost --version`: this program's version and the plug-in's file version.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "commands.h"
#ifndef _WIN32
#include "elf_version.h"
#endif
#include "pfhost_system.h"
#include "windows/pe_version.h"
#include "status.h"
#include "text.h"

namespace pf::host {

namespace {

// Reads the first `limit` bytes of the file at `path` (all of it when it is shorter). False when
// it cannot be opened or read.
bool ReadFileStart(const std::string& path, size_t limit, std::string* bytes) {
  InputFile file;
  if (!file.Open(path)) return false;
  bytes->clear();
  char chunk[65536];
  while (bytes->size() < limit) {
    const int64_t n = file.Read(chunk, std::min(sizeof chunk, limit - bytes->size()));
    if (n < 0) return false;
    if (n == 0) break;
    bytes->append(chunk, static_cast<size_t>(n));
  }
  return true;
}

// The file version a library carries: a DLL's version resource; on Linux, the version note of
// the native library (and a DLL's resource too, which the PE reader reads anywhere).
bool ReadLibraryVersion(std::span<const uint8_t> bytes, FileVersion* version) {
  if (windows::ReadPeFileVersion(bytes, version)) return true;
#ifndef _WIN32
  if (ReadElfNoteVersion(bytes, version)) return true;
#endif
  return false;
}

}  // namespace

// What --version prints: this program's version, then the plug-in's path and its file version,
// from the DLL's version resource or the Linux library's version note.
int ShowVersion(const std::string& library) {
  std::string out = "pfhost " PF_HOST_VERSION "\n";
  PluginLibrary plugin;
  std::string error;
  if (ProbePath(library) == PathKind::Missing) {
    out += "plug-in " + library + ": no such file\n";
  } else if (!plugin.Load(library, &error)) {
    out += "plug-in " + error + "\n";
  } else {
    // The version resource or note lies in the image's first megabytes; a plug-in is far smaller.
    constexpr size_t kMostBytes = 64u << 20;
    std::string bytes;
    FileVersion version{};
    if (ReadFileStart(library, kMostBytes, &bytes) &&
        ReadLibraryVersion(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &version)) {
      out += "plug-in " + library + ": file version " +
             Format("%u.%u.%u.%u", unsigned{version.major}, unsigned{version.minor}, unsigned{version.build},
                    unsigned{version.revision}) +
             "\n";
    } else {
      out += "plug-in " + library + ": no version resource or note\n";
    }
  }
  Write(Stream::Out, out);
  return kExitOk;
}

}  // namespace pf::host
