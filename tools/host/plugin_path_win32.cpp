// Windows: a path reaches the plug-in unless the plug-in refuses it as a device name, which it
// checks on the path it is given, with the rule that the host applies here.
#include "pfhost_system.h"
#include "plugin_path.h"
#include "utf.h"
#include "windows/device_names.h"

namespace pf::host {

std::u16string PluginPath(const std::string& path) { return Utf16(AbsolutePath(path)); }

bool ReachesPlugin(const std::string& path, std::string* why) {
  if (!windows::NamesDevice(PluginPath(path).c_str())) return true;
  *why = "Windows takes it for a device (such as CON, NUL, COM1 or LPT1), not a file";
  return false;
}

}  // namespace pf::host
