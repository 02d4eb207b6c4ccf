// Loads a content plug-in library the way a file manager does (LoadLibraryW + GetProcAddress on
// Windows, dlopen + dlsym elsewhere) and hands out its nine entry points. Shared by the console
// host and the tests that go through the real export table.
#pragma once

#include <string>

#include "persianfields.h"

namespace pf::host {

struct PluginApi {
  decltype(&::ContentGetDetectString) GetDetectString = nullptr;
  decltype(&::ContentGetSupportedField) GetSupportedField = nullptr;
  decltype(&::ContentGetSupportedFieldFlags) GetSupportedFieldFlags = nullptr;
  decltype(&::ContentGetDefaultSortOrder) GetDefaultSortOrder = nullptr;
  decltype(&::ContentGetValueW) GetValueW = nullptr;
  decltype(&::ContentSetValueW) SetValueW = nullptr;
  decltype(&::ContentStopGetValueW) StopGetValueW = nullptr;
  decltype(&::ContentSetDefaultParams) SetDefaultParams = nullptr;
  decltype(&::ContentCompareFilesW) CompareFilesW = nullptr;
};

// The names of the nine exports, in the order of PluginApi.
inline constexpr const char* kExportNames[] = {
    "ContentGetDetectString", "ContentGetSupportedField", "ContentGetSupportedFieldFlags",
    "ContentGetDefaultSortOrder", "ContentGetValueW", "ContentSetValueW",
    "ContentStopGetValueW", "ContentSetDefaultParams", "ContentCompareFilesW"};

class PluginLibrary {
 public:
  PluginLibrary() = default;
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;
  ~PluginLibrary() { Unload(); }

  // Loads the library at `path` (UTF-8) and looks up all nine exports. False with a message in
  // `error` when it does not load or an export is missing; nothing stays loaded then.
  bool Load(const std::string& path, std::string* error);
  void Unload();
  bool loaded() const { return module_ != nullptr; }
  const PluginApi& api() const { return api_; }

 private:
  void* module_ = nullptr;
  PluginApi api_;
};

// The plug-in file name of this platform: persianfields.dll or libpersianfields.so.
const char* PluginFileName();

// The folder that holds the running program, with a trailing separator.
std::string ProgramFolder();

}  // namespace pf::host
