// The path a command hands to the plug-in, and whether it can get there: the plug-in takes
// absolute UTF-16 paths, and what the host has is UTF-8 (Windows) or the bytes of the file
// system (Linux). plugin_path_posix.cpp and plugin_path_win32.cpp hold each system's rule; CMake
// picks one.
#pragma once

#include <string>

namespace pf::host {

// `path` as the plug-in gets it: made absolute and turned into UTF-16; on Linux its bytes that are
// not UTF-8 as the escapes that the Linux plug-in turns back into those bytes (NameUtf16).
std::u16string PluginPath(const std::string& path);

// False, with the reason in `why`, when the plug-in cannot reach the file that `path` names: on
// Windows, a path that Windows takes for a device ("nul", "con.txt", "\\.\COM1"), which the
// plug-in refuses by the library's own rule (windows::NamesDevice). On Linux every path reaches
// it: any bytes have a UTF-16 form.
bool ReachesPlugin(const std::string& path, std::string* why);

}  // namespace pf::host
