// The path a command hands to the plug-in, and whether it can get there: the plug-in takes
// absolute UTF-16 paths, and what the host has is UTF-8 (Windows) or the bytes of the file
// system (Linux). plugin_path_posix.cpp and plugin_path_win32.cpp hold each system's rule; CMake
// picks one.
#pragma once

#include <string>

#include "pfhost_system.h"
#include "utf.h"

namespace pf::host {

// `path` as the plug-in gets it: made absolute and turned into UTF-16.
inline std::u16string PluginPath(const std::string& path) { return Utf16(AbsolutePath(path)); }

// False, with the reason in `why`, when the plug-in cannot reach the file that `path` names:
//  - on Linux, a path that is not valid UTF-8 has no UTF-16 form (its bad bytes would become
//    U+FFFD and name another file);
//  - on Windows, the plug-in refuses a path that Windows takes for a device ("nul", "con.txt",
//    "\\.\COM1"), by the library's own rule (windows::NamesDevice).
bool ReachesPlugin(const std::string& path, std::string* why);

}  // namespace pf::host
