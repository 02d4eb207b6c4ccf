// `pfhost --version`: this program's version and the plug-in's file version.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "commands.h"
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

}  // namespace

// What --version prints: this program's version, then the plug-in's path and the file version
// of its version resource, which only a Windows library has.
int ShowVersion(const std::string& library) {
  std::string out = "pfhost " PF_HOST_VERSION "\n";
  PluginLibrary plugin;
  std::string error;
  if (ProbePath(library) == PathKind::Missing) {
    out += "plug-in " + library + ": no such file\n";
  } else if (!plugin.Load(library, &error)) {
    out += "plug-in " + error + "\n";
  } else {
    // The version resource lies in the image's first megabytes; a plug-in is far smaller.
    constexpr size_t kMostBytes = 64u << 20;
    std::string bytes;
    FileVersion version{};
    if (ReadFileStart(library, kMostBytes, &bytes) &&
        windows::ReadPeFileVersion(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &version)) {
      out += "plug-in " + library + ": file version " +
             Format("%u.%u.%u.%u", unsigned{version.major}, unsigned{version.minor}, unsigned{version.build},
                    unsigned{version.revision}) +
             "\n";
    } else {
      out += "plug-in " + library + ": no version resource\n";
    }
  }
  Write(Stream::Out, out);
  return kExitOk;
}

}  // namespace pf::host
