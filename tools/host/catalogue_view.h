// The host's view of a plug-in's catalogue, read once through the four catalogue exports as a
// file manager reads it, and the lookups of a field by name or index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "persianfields.h"
#include "plugin_library.h"

namespace pf::host {

struct Field {
  int32_t index = 0;
  std::string name;
  int32_t type = NoMoreFields;
  std::vector<std::string> units;  // empty when the field has none
  std::string unit_list;
  int32_t flags = 0;
  int32_t sort_order = 1;
};

struct Catalogue {
  std::vector<Field> fields;  // indices 0, 1, 2, ... up to the first NoMoreFields
  bool has_compare = false;   // whether index TextCompareIndex names a comparison
  std::string compare_name;
  std::string detect_string;
};

// Reads the catalogue as a file manager does: indices 0, 1, 2, ... until NoMoreFields, then the
// comparison entry, the flags and sort orders, and the detection string.
Catalogue ReadCatalogue(const PluginApi& api);

// The name of a type code ("Numeric64"), or "unknown".
const char* TypeName(int32_t type);

// Finds a field by index ("4") or by name, exactly or else ignoring case; null when there is
// none, or when two names match without case and neither exactly.
const Field* FindField(const Catalogue& catalogue, const std::string& key);

// Whether the field is one of the creation stamp's, by the catalogue's names.
bool IsCreationField(const Field& field);

// The fields that `set` can change on this system: the editable date and time fields, but for
// the creation stamp's two ("creationdate", "creationtime") where the system cannot set it.
std::vector<const Field*> SettableFields(const Catalogue& catalogue);

// The message for a key that FindField does not know.
std::string UnknownFieldMessage(const std::string& key);

}  // namespace pf::host
