#include <windows.h>

#include "plugin_library.h"
#include "system_error.h"
#include "utf.h"

namespace pf::host {

namespace {

// Windows' wide strings are UTF-16 in wchar_t units; the conversion is the host kit's.
std::wstring ToWide(const std::string& utf8) {
  const std::u16string utf16 = Utf16(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

std::string ToUtf8(const std::wstring& wide) { return Utf8(std::u16string(wide.begin(), wide.end())); }

// GetProcAddress hands out every entry as a FARPROC; going through void* tells the compiler the
// cast to the real signature is meant.
void* As(FARPROC entry) { return reinterpret_cast<void*>(entry); }

}  // namespace

bool PluginLibrary::Load(const std::string& path, std::string* error) {
  Unload();
  HMODULE module = LoadLibraryW(ToWide(path).c_str());
  if (module == nullptr) {
    *error = "cannot load " + path + " (" + SystemErrorText(GetLastError()) + ")";
    return false;
  }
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

std::string ProgramFolder() {
  wchar_t buffer[32768];
  const DWORD n = GetModuleFileNameW(nullptr, buffer, 32768);
  std::wstring path(buffer, n);
  return ToUtf8(path.substr(0, path.find_last_of(L"\\/") + 1));
}

std::string DefaultPluginPath() { return ProgramFolder() + PluginFileName(); }

}  // namespace pf::host
