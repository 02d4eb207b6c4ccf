#include <windows.h>

#include "plugin_library.h"

namespace pf::host {

namespace {

std::wstring ToWide(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string ToUtf8(const std::wstring& wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

// GetProcAddress hands out every entry as a FARPROC; going through void* tells the compiler the
// cast to the real signature is meant.
void* As(FARPROC entry) { return reinterpret_cast<void*>(entry); }

// The system's own words for an error number, without the line end it appends.
std::string Describe(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = n != 0 && text != nullptr ? std::wstring(text, n) : std::wstring();
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) message.pop_back();
  std::string out = "error " + std::to_string(code);
  return message.empty() ? out : out + ": " + ToUtf8(message);
}

}  // namespace

bool PluginLibrary::Load(const std::string& path, std::string* error) {
  Unload();
  HMODULE module = LoadLibraryW(ToWide(path).c_str());
  if (module == nullptr) {
    *error = "cannot load " + path + " (" + Describe(GetLastError()) + ")";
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
