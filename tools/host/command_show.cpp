// `pfhost show`: a table of field values for files and the entries of folders.
#include <algorithm>
#include <string>
#include <vector>

#include "commands.h"
#include "options.h"
#include "pfhost_system.h"
#include "plugin_path.h"
#include "status.h"
#include "table.h"
#include "text.h"
#include "value_text.h"

namespace pf::host {

namespace {

// Fields shown when `show` is given none. The Persian names belong to the creation date, so it
// stands beside them.
const char* const kDefaultFields[] = {
    "size", "writedate", "writetime", "creationdate", "Fa, Month", "Fa, Day of the Week",
    "file type", "JPG+RAW present"};

struct Column {
  const Field* field;
  int32_t unit;
  std::string header;
};

// FIELD or FIELD:UNIT, each by name or by position.
bool ParseColumn(const Catalogue& catalogue, const std::string& request, Column* column, std::string* error) {
  const size_t colon = request.find(':');
  const std::string key = request.substr(0, colon);
  const Field* field = FindField(catalogue, key);
  if (field == nullptr) {
    *error = UnknownFieldMessage(key);
    return false;
  }
  *column = Column{field, 0, field->name};
  if (colon == std::string::npos) return true;
  const std::string unit = request.substr(colon + 1);
  if (field->units.empty() || field->type == MultipleChoice) {
    *error = "field '" + field->name + "' takes no unit";
    return false;
  }
  int32_t position = -1;
  if (!ParseInt(unit, &position)) {
    for (size_t i = 0; i < field->units.size(); ++i)
      if (Lower(field->units[i]) == Lower(unit)) position = static_cast<int32_t>(i);
  }
  if (position < 0 || position >= static_cast<int32_t>(field->units.size())) {
    *error = "field '" + field->name + "' has no unit '" + unit + "' (its units: " + field->unit_list + ")";
    return false;
  }
  column->unit = position;
  column->header = field->name + " (" + field->units[static_cast<size_t>(position)] + ")";
  return true;
}

}  // namespace

int ShowTable(const PluginApi& api, const Catalogue& catalogue, const std::vector<std::string>& args) {
  std::vector<Column> columns;
  std::vector<std::string> paths;
  bool tsv = false;
  bool options = true;  // "--" ends them, for a file whose name begins with "-"
  for (size_t i = 0; i < args.size(); ++i) {
    std::string request;
    if (!options) {
      paths.push_back(args[i]);
    } else if (args[i] == "--") {
      options = false;
    } else if (args[i] == "--tsv") {
      tsv = true;
    } else if (const OptionMatch field = MatchValueOption(args, &i, 'f', "field", &request); field != OptionMatch::kNo) {
      if (field == OptionMatch::kMissing) return UsageError(args[i] + " needs a field");
      Column column;
      std::string error;
      if (!ParseColumn(catalogue, request, &column, &error)) return Fail(error);
      columns.push_back(column);
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return UsageError("show: unknown option " + args[i]);
    } else {
      paths.push_back(args[i]);
    }
  }
  if (paths.empty()) return UsageError("show: name a file or a folder");
  if (columns.empty()) {
    for (const char* name : kDefaultFields)
      if (const Field* field = FindField(catalogue, name)) columns.push_back({field, 0, field->name});
  }

  // A path that is missing or cannot reach the plug-in, or a folder that cannot be read, is
  // reported at once and left out; the others are shown, and the exit status tells that
  // something was left out.
  struct Entry {
    std::string label;
    std::string path;
  };
  std::vector<Entry> entries;
  int status = kExitOk;
  bool found = false;
  std::string why;
  auto reaches = [&](const std::string& path) {
    if (ReachesPlugin(path, &why)) return true;
    status = Fail("cannot pass " + Printable(path) + " to the plug-in: " + why);
    return false;
  };
  for (const std::string& path : paths) {
    if (!reaches(path)) continue;  // a folder too: none of its entries could be passed either
    switch (ProbePath(path)) {
      case PathKind::Missing: status = Fail("no such file or folder: " + path); break;
      case PathKind::File: entries.push_back({path, path}), found = true; break;
      case PathKind::Folder: {
        std::vector<std::string> names;
        if (!ListFolder(path, &names)) {
          status = Fail("cannot read folder " + path);
          break;
        }
        found = true;
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
          const std::string entry = JoinPath(path, name);
          if (reaches(entry)) entries.push_back({paths.size() == 1 ? name : entry, entry});
        }
        break;
      }
    }
  }
  if (!found) return status;

  std::vector<std::string> header = {"file"};
  std::vector<bool> right = {false};
  for (const Column& column : columns) header.push_back(column.header), right.push_back(false);
  std::vector<Row> rows;
  for (const Entry& entry : entries) {
    const std::u16string path = PluginPath(entry.path);
    std::vector<std::string> row = {entry.label};
    for (size_t c = 0; c < columns.size(); ++c) {
      bool numeric = false;
      row.push_back(ValueText(api, path, columns[c].field->index, columns[c].unit, &numeric));
      if (numeric) right[c + 1] = true;
    }
    rows.push_back(row);
  }
  if (tsv) PrintTsv(header, rows);
  else PrintTable(header, rows, right);
  return status;
}

}  // namespace pf::host
