// Loads a content plug-in library the way a file manager does (LoadLibraryW + GetProcAddress on
// Windows, dlopen + dlsym elsewhere) and hands out its nine entry points. Shared by the console
// host and the tests that go through the real export table.
#pragma once

#include <iterator>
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

// Fills `api` with the addresses that `lookup(name)` yields for the nine names. False, with the
// first missing name in `*missing`, when one is absent.
template <typename Lookup>
bool BindExports(Lookup lookup, PluginApi* api, const char** missing) {
  void* entries[std::size(kExportNames)];
  for (size_t i = 0; i < std::size(kExportNames); ++i) {
    entries[i] = lookup(kExportNames[i]);
    if (entries[i] == nullptr) {
      *missing = kExportNames[i];
      return false;
    }
  }
  api->GetDetectString = reinterpret_cast<decltype(api->GetDetectString)>(entries[0]);
  api->GetSupportedField = reinterpret_cast<decltype(api->GetSupportedField)>(entries[1]);
  api->GetSupportedFieldFlags = reinterpret_cast<decltype(api->GetSupportedFieldFlags)>(entries[2]);
  api->GetDefaultSortOrder = reinterpret_cast<decltype(api->GetDefaultSortOrder)>(entries[3]);
  api->GetValueW = reinterpret_cast<decltype(api->GetValueW)>(entries[4]);
  api->SetValueW = reinterpret_cast<decltype(api->SetValueW)>(entries[5]);
  api->StopGetValueW = reinterpret_cast<decltype(api->StopGetValueW)>(entries[6]);
  api->SetDefaultParams = reinterpret_cast<decltype(api->SetDefaultParams)>(entries[7]);
  api->CompareFilesW = reinterpret_cast<decltype(api->CompareFilesW)>(entries[8]);
  return true;
}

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
// The photo plug-in's: persianphotos.dll or libpersianphotos.so.
const char* PhotoPluginFileName();

// The folder that holds the running program, with a trailing separator.
std::string ProgramFolder();

// Where a host finds the plug-in when it is given none: beside the program, or else (on Linux)
// where the install rules put it relative to the program, ../lib/persian-fields/ (so that
// /usr/bin/pfhost finds /usr/lib/persian-fields/libpersianfields.so). The first of them when the
// plug-in is in neither place.
std::string DefaultPluginPath();

}  // namespace pf::host
