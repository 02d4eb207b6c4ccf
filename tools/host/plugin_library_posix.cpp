/*
 * Loads the plug-in with dlopen and binds its exports through BindExports, and finds the program's
 * folder from /proc/self/exe to choose the default plug-in path. Load always begins with Unload,
 * so an object holds at most one library, and a failed load leaves module_ null and api_ empty.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "plugin_library.h"

namespace pf::host {

bool PluginLibrary::Load(const std::string& path, std::string* error) {
  Unload();
  // RTLD_NOW resolves every symbol now, so a library with unresolved references fails here rather
  // than at its first call; RTLD_LOCAL keeps its symbols out of later lookups.
  module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module_ == nullptr) {
    const char* why = dlerror();
    *error = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
    return false;
  }
  const char* missing = nullptr;
  if (!BindExports([this](const char* name) { return dlsym(module_, name); }, &api_, &missing)) {
    *error = path + " has no export " + missing;
    // Closes the library and clears api_, so no half-bound table is left behind.
    Unload();
    return false;
  }
  return true;
}

void PluginLibrary::Unload() {
  if (module_ != nullptr) dlclose(module_);
  module_ = nullptr;
  api_ = PluginApi{};
}

const char* PluginFileName() { return "libpersianfields.so"; }

const char* PhotoPluginFileName() { return "libpersianphotos.so"; }

std::string ProgramFolder() {
  char buffer[PATH_MAX];
  // readlink adds no terminator and n is the length, so one byte is kept spare; on failure the
  // folder falls back to "./".
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "./";
  std::string path(buffer, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

std::string DefaultPluginPath() {
  const std::string folder = ProgramFolder();
  const std::string beside = folder + PluginFileName();
  // The prefix is the folder above the program's (/usr for /usr/bin/).
  const size_t prefix_end = folder.size() >= 2 ? folder.rfind('/', folder.size() - 2) : std::string::npos;
  if (prefix_end == std::string::npos) return beside;
  const std::string installed = folder.substr(0, prefix_end + 1) + PF_PLUGIN_DIR_IN_PREFIX + PluginFileName();
  // The installed path wins only when nothing is beside the program and it exists; otherwise the
  // beside path is returned, even when neither exists.
  if (access(beside.c_str(), F_OK) != 0 && access(installed.c_str(), F_OK) == 0) return installed;
  return beside;
}

}  // namespace pf::host
