// The plug-ins a run of the host drives: the first one (given by --plugin, or the default one),
// and the photo plug-in when it sits beside the program or beside the first one. A column is
// looked up in the first catalogue, then in the photo plug-in's, so that a name found in one
// catalogue only is taken from it and an index number always means the first plug-in's field.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "catalogue_view.h"
#include "plugin_library.h"

namespace pf::host {

// One loaded plug-in and its catalogue.
struct PluginSource {
  std::string path;
  std::unique_ptr<PluginLibrary> library;
  Catalogue catalogue;
  const PluginApi& api() const { return library->api(); }
};

// A field of one of the plug-ins.
struct SourcedField {
  const PluginSource* source = nullptr;
  const Field* field = nullptr;
};

struct PluginSet {
  std::vector<PluginSource> sources;  // the first plug-in, then the photo plug-in when loaded

  const PluginSource& first() const { return sources.front(); }
  // The photo plug-in, when one was loaded beside the first (null otherwise).
  const PluginSource* photos() const { return sources.size() > 1 ? &sources[1] : nullptr; }

  // By index (the first plug-in's) or by name, in the first catalogue and then in the others.
  SourcedField Find(const std::string& key) const;
  // By exact name only, in every catalogue: the host's own uses ("takendate").
  SourcedField FindNamed(const std::string& name) const;
};

// Loads `library` as the first plug-in; then, where a photo plug-in sits beside `library` or, when
// no --plugin was given (`explicit_library` false), beside the program, that one too. False with
// the message in `error` when the first one does not load; a photo plug-in that does not load is
// left out without a word, as a file manager leaves out a plug-in it cannot load.
bool LoadPlugins(const std::string& library, bool explicit_library, PluginSet* set, std::string* error);

}  // namespace pf::host
