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

}  // namespace

bool PluginLibrary::Load(const std::string& path, std::string* error) {
  Unload();
  HMODULE module = LoadLibraryW(ToWide(path).c_str());
  if (module == nullptr) {
    *error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  module_ = module;
  FARPROC entries[9];
  for (int i = 0; i < 9; ++i) {
    entries[i] = GetProcAddress(module, kExportNames[i]);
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

}  // namespace pf::host
