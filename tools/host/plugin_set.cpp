/*
 * Builds the set of loaded plug-ins and looks columns up in their catalogues. LoadPlugins loads
 * the first plug-in, then at most one photo plug-in from the candidate folders. Find and FindNamed
 * walk the sources in load order, so when both catalogues hold a name, the first plug-in's field
 * is taken.
 */
#include "plugin_set.h"

#include "pfhost_system.h"
#include "text.h"

namespace pf::host {

namespace {

// Keeps the trailing separator: "lib/x.so" gives "lib/". A bare file name gives an empty folder,
// so the candidate becomes a name relative to the current folder.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The source is pushed only after it has loaded and its catalogue has been read, so sources never
// holds an unloaded library; the unique_ptr lets a PluginLibrary, which cannot be copied, live in
// the vector.
bool LoadSource(const std::string& path, PluginSet* set, std::string* error) {
  PluginSource source;
  source.path = path;
  source.library = std::make_unique<PluginLibrary>();
  if (!source.library->Load(path, error)) return false;
  source.catalogue = ReadCatalogue(source.library->api());
  set->sources.push_back(std::move(source));
  return true;
}

}  // namespace

SourcedField PluginSet::Find(const std::string& key) const {
  int32_t index = 0;
  // A numeric key is looked up in the first catalogue only; the field is whatever FindField gives
  // there. first() needs at least one source.
  if (ParseInt(key, &index)) return {&first(), FindField(first().catalogue, key)};
  for (const PluginSource& source : sources)
    if (const Field* field = FindField(source.catalogue, key)) return {&source, field};
  return {};
}

SourcedField PluginSet::FindNamed(const std::string& name) const {
  for (const PluginSource& source : sources)
    for (const Field& field : source.catalogue.fields)
      if (field.name == name) return {&source, &field};
  return {};
}

bool LoadPlugins(const std::string& library, bool explicit_library, PluginSet* set, std::string* error) {
  if (!LoadSource(library, set, error)) return false;
  // The folder of `library` is tried before the program's folder.
  std::vector<std::string> candidates = {FolderOf(library) + PhotoPluginFileName()};
  if (!explicit_library) candidates.push_back(ProgramFolder() + PhotoPluginFileName());
  for (const std::string& candidate : candidates) {
    // The photo plug-in given as the first one is not loaded twice.
    if (Lower(candidate) == Lower(library) || ProbePath(candidate) != PathKind::File) continue;
    std::string ignored;
    // The first candidate that loads ends the search; a failed one's message is dropped and the
    // next is tried.
    if (LoadSource(candidate, set, &ignored)) break;
  }
  return true;
}

}  // namespace pf::host
