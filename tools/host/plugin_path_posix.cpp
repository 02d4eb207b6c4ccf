// Linux: a path reaches the plug-in when its bytes are valid UTF-8.
#include "pfhost_system.h"
#include "plugin_path.h"
#include "utf.h"

namespace pf::host {

bool ReachesPlugin(const std::string& path, std::string* why) {
  // The absolute form: the current folder's name is passed too.
  if (IsUtf8(AbsolutePath(path))) return true;
  *why = "its name is not valid UTF-8, and the plug-in takes UTF-16 paths";
  return false;
}

}  // namespace pf::host
