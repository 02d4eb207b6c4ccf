#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "plugin_library.h"

namespace pf::host {

bool PluginLibrary::Load(const std::string& path, std::string* error) {
  Unload();
  module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module_ == nullptr) {
    const char* why = dlerror();
    *error = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
    return false;
  }
  void* entries[9];
  for (int i = 0; i < 9; ++i) {
    entries[i] = dlsym(module_, kExportNames[i]);
    if (entries[i] == nullptr) {
      *error = path + " has no export " + kExportNames[i];
      Unload();
      return false;
    }
  }
  api_.GetDetectString = reinterpret_cast<decltype(api_.GetDetectString)>(entries[0]);
  api_.GetSupportedField = reinterpret_cast<decltype(api_.GetSupportedField)>(entries[1]);
  api_.GetSupportedFieldFlags = reinterpret_cast<decltype(api_.GetSupportedFieldFlags)>(entries[2]);
  api_.GetDefaultSortOrder = reinterpret_cast<decltype(api_.GetDefaultSortOrder)>(entries[3]);
  api_.GetValueW = reinterpret_cast<decltype(api_.GetValueW)>(entries[4]);
  api_.SetValueW = reinterpret_cast<decltype(api_.SetValueW)>(entries[5]);
  api_.StopGetValueW = reinterpret_cast<decltype(api_.StopGetValueW)>(entries[6]);
  api_.SetDefaultParams = reinterpret_cast<decltype(api_.SetDefaultParams)>(entries[7]);
  api_.CompareFilesW = reinterpret_cast<decltype(api_.CompareFilesW)>(entries[8]);
  return true;
}

void PluginLibrary::Unload() {
  if (module_ != nullptr) dlclose(module_);
  module_ = nullptr;
  api_ = PluginApi{};
}

const char* PluginFileName() { return "libpersianfields.so"; }

std::string ProgramFolder() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "./";
  std::string path(buffer, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace pf::host
