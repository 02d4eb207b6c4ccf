// The plug-in beside the benchmark program, loaded through its export table as a host loads it:
// loaded at the first call and kept loaded until the process ends, so that no benchmark times a
// load or an unload. A plug-in that does not load ends the program, its reason on stderr after
// `prefix` and exit status `failure_status`.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "plugin_library.h"

namespace pf::bench {

inline const pf::host::PluginApi& Api(int failure_status = 1, const char* prefix = "") {
  static pf::host::PluginLibrary* library = [&] {
    auto* lib = new pf::host::PluginLibrary;
    std::string error;
    if (!lib->Load(pf::host::ProgramFolder() + pf::host::PluginFileName(), &error)) {
      std::fprintf(stderr, "%s%s\n", prefix, error.c_str());
      std::exit(failure_status);
    }
    return lib;
  }();
  return library->api();
}

}  // namespace pf::bench
