/*
 * Loads the plug-in with LoadLibraryW, binds its exports through GetProcAddress and BindExports,
 * and takes the program's folder from GetModuleFileNameW. On Windows, the default plug-in path is
 * only the file beside the program.
 */
#include <windows.h>

#include "plugin_library.h"
#include "system_error.h"
#include "utf_win32.h"

namespace pf::host {

namespace {

// GetProcAddress hands out every entry as a FARPROC; going through void* tells the compiler the
// cast to the real signature is meant.
void* As(FARPROC entry) { return reinterpret_cast<void*>(entry); }

}  // namespace

bool PluginLibrary::Load(const std::string& path, std::string* error) {
  Unload();
  HMODULE module = LoadLibraryW(Wide(path).c_str());
  if (module == nullptr) {
    *error = "cannot load " + path + " (" + SystemErrorText(GetLastError()) + ")";
    return false;
  }
  // Stored before binding, so that Unload on the failure path frees the library.
  module_ = module;
  const char* missing = nullptr;
  auto lookup = [module](const char* name) { return As(GetProcAddress(module, name)); };
  if (!BindExports(lookup, &api_, &missing)) {
    *error = path + " has no export " + missing;
    Unload();
    return false;
  }
  return true;
}

void PluginLibrary::Unload() {
  if (module_ != nullptr) FreeLibrary(static_cast<HMODULE>(module_));
  module_ = nullptr;
  api_ = PluginApi{};
}

const char* PluginFileName() { return "persianfields.dll"; }

const char* PhotoPluginFileName() { return "persianphotos.dll"; }

std::string ProgramFolder() {
  wchar_t buffer[32768];
  // n counts the characters copied, without a terminator; when it is 0, find_last_of gives npos,
  // npos + 1 is 0, and the folder is empty.
  const DWORD n = GetModuleFileNameW(nullptr, buffer, 32768);
  std::wstring path(buffer, n);
  // Either separator ends the folder, which keeps it: "C:\Tools\pfhost.exe" gives "C:\Tools\".
  return Narrow(path.substr(0, path.find_last_of(L"\\/") + 1));
}

std::string DefaultPluginPath() { return ProgramFolder() + PluginFileName(); }

}  // namespace pf::host
