// The built photo plug-in, loaded once per test program from the program's own folder (as a host
// loads it from beside itself) and kept for the program's life; one that does not load ends the
// program with the loader's message, since no test of it could mean anything.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "test_support.h"

namespace pf::test {

inline const host::PluginApi& Photos() {
  static host::PluginLibrary* library = [] {
    auto* lib = new host::PluginLibrary;
    std::string error;
    const std::string path = host::ProgramFolder() + (IsWindows() ? "persianphotos.dll" : "libpersianphotos.so");
    if (!lib->Load(path, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    return lib;
  }();
  return library->api();
}

}  // namespace pf::test
