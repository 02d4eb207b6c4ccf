// Linux: a path is bytes, and the plug-in takes any bytes, those that are not UTF-8 as escapes.
#include "pfhost_system.h"
#include "plugin_path.h"
#include "utf.h"

namespace pf::host {

std::u16string PluginPath(const std::string& path) { return NameUtf16(AbsolutePath(path)); }

bool ReachesPlugin(const std::string&, std::string*) { return true; }

}  // namespace pf::host
