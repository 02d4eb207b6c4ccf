/*
 * Reads a plug-in's field catalogue through PluginApi into a plain Catalogue value and answers
 * lookups over it. ReadCatalogue asks for fields by rising index until NoMoreFields or a cap, then
 * probes TextCompareIndex for a comparison entry and fetches the detection string. FindField
 * resolves a user's key by index, then by exact name, then by a unique case-blind name.
 * SettableFields keeps the editable date and time fields, and drops the creation fields where the
 * system cannot set creation time. Both functions return pointers into `catalogue.fields`, which
 * stay valid only while that vector is unchanged.
 */
#include "catalogue_view.h"

#include "pfhost_system.h"
#include "text.h"

namespace pf::host {

Catalogue ReadCatalogue(const PluginApi& api) {
  constexpr int32_t kBufferSize = 1024;
  constexpr int32_t kMostFields = 1000;  // guards against a catalogue that never ends
  Catalogue catalogue;
  char name[kBufferSize];
  char units[kBufferSize];
  for (int32_t index = 0; index < kMostFields; ++index) {
    // Both buffers are cleared before each call, so a plug-in that writes nothing leaves empty
    // text rather than the previous field's name and units.
    name[0] = units[0] = '\0';
    const int32_t type = api.GetSupportedField(index, name, units, kBufferSize);
    if (type == NoMoreFields) break;
    Field field;
    field.index = index;
    field.name = name;
    field.type = type;
    field.unit_list = units;
    // The list is split on "|", so "bytes|KiB" gives {"bytes", "KiB"}; the emptiness check keeps
    // `units` empty for a field that has no list.
    if (!field.unit_list.empty()) field.units = Split(field.unit_list, "|");
    field.flags = api.GetSupportedFieldFlags(index);
    field.sort_order = api.GetDefaultSortOrder(index);
    catalogue.fields.push_back(field);
  }
  name[0] = units[0] = '\0';
  // The comparison entry counts only when the special index answers CompareContent; any other
  // answer leaves `has_compare` false.
  if (api.GetSupportedField(TextCompareIndex, name, units, kBufferSize) == CompareContent) {
    catalogue.has_compare = true;
    catalogue.compare_name = name;
  }
  char detect[kBufferSize] = {};
  api.GetDetectString(detect, kBufferSize);
  catalogue.detect_string = detect;
  return catalogue;
}

const char* TypeName(int32_t type) {
  switch (type) {
    case NoMoreFields: return "NoMoreFields";
    case Numeric32: return "Numeric32";
    case Numeric64: return "Numeric64";
    case NumericFloat: return "NumericFloat";
    case Date: return "Date";
    case Time: return "Time";
    case Boolean: return "Boolean";
    case MultipleChoice: return "MultipleChoice";
    case String: return "String";
    case WideString: return "WideString";
    case CompareContent: return "CompareContent";
    default: return "unknown";
  }
}

const Field* FindField(const Catalogue& catalogue, const std::string& key) {
  int32_t index = 0;
  // A key that parses as a number is matched by index alone and never falls back to names, so a
  // field named "4" cannot be found by its name.
  if (ParseInt(key, &index)) {
    for (const Field& field : catalogue.fields)
      if (field.index == index) return &field;
    return nullptr;
  }
  for (const Field& field : catalogue.fields)
    if (field.name == key) return &field;
  // An exact match has already returned. Here, with fields "size" and "SIZE" and the key "Size",
  // both match without case, so the second match returns null.
  const Field* found = nullptr;
  for (const Field& field : catalogue.fields) {
    if (Lower(field.name) == Lower(key)) {
      if (found != nullptr) return nullptr;  // ambiguous without case
      found = &field;
    }
  }
  return found;
}

bool IsCreationField(const Field& field) { return field.name.starts_with("creation"); }

std::vector<const Field*> SettableFields(const Catalogue& catalogue) {
  std::vector<const Field*> fields;
  for (const Field& field : catalogue.fields) {
    // A Date or Time field such as "creationdate" is kept only when CanSetCreationTime() is true;
    // all other editable date and time fields are kept whatever the system allows.
    if ((field.type == Date || field.type == Time) && (field.flags & Editable) != 0 &&
        (CanSetCreationTime() || !IsCreationField(field)))
      fields.push_back(&field);
  }
  return fields;
}

std::string UnknownFieldMessage(const std::string& key) {
  return "unknown field '" + key + "' (pfhost fields lists the catalogue)";
}

}  // namespace pf::host
