// `pfhost fields`: the plug-in's catalogue, as a file manager reads it, or the fields `set` can
// change here.
#include <string>
#include <vector>

#include "commands.h"
#include "pfhost_system.h"
#include "status.h"
#include "table.h"

namespace pf::host {

// Each field gets one row. The flags column shows the raw number first, then " editable" if the
// Editable bit is set, then " code N", where N is the flags masked by HostCodeMask. The sort order
// reads 1 as ascending, -1 as descending and any other value as none.
int ListCatalogue(const Catalogue& catalogue) {
  std::vector<Row> rows;
  for (const Field& field : catalogue.fields) {
    std::string flags = std::to_string(field.flags);
    if ((field.flags & Editable) != 0) flags += " editable";
    if ((field.flags & HostCodeMask) != 0) flags += " code " + std::to_string(field.flags & HostCodeMask);
    // clang-format off
    const char* sort = field.sort_order == 1 ? "ascending" : field.sort_order == -1 ? "descending" : "none";
    // clang-format on
    rows.push_back({std::to_string(field.index), field.name,
                    std::to_string(field.type) + " " + TypeName(field.type),
                    field.unit_list.empty() ? "-" : field.unit_list, flags, sort});
  }
  // The compare entry is not among catalogue.fields, so it is added last, under TextCompareIndex
  // with type CompareContent, and with "-" for units, flags and sort order.
  if (catalogue.has_compare) {
    rows.push_back({std::to_string(TextCompareIndex), catalogue.compare_name,
                    std::to_string(CompareContent) + " " + TypeName(CompareContent), "-", "-", "-"});
  }
  PrintTable({"index", "name", "type", "units", "flags", "sort order"}, rows,
             {true, false, false, false, false, false});
  // An empty detection string prints as "(empty)", so the line never ends bare.
  Write(Stream::Out, "detection string: " +
                         (catalogue.detect_string.empty() ? std::string("(empty)") : catalogue.detect_string) +
                         "\n");
  return kExitOk;
}

// The names come from SettableFields and are written in one Write, one per line. With no settable
// fields this writes nothing and still returns kExitOk.
int ListSettable(const Catalogue& catalogue) {
  std::string out;
  for (const Field* field : SettableFields(catalogue)) out += field->name + "\n";
  Write(Stream::Out, out);
  return kExitOk;
}

}  // namespace pf::host
