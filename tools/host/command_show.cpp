// `pfhost show`: a table of field values for files and the entries of folders, as columns for a
// terminal, tab-separated values or JSON Lines, with the host's own columns of the stamps beside
// the plug-in's fields.
#include <algorithm>
#include <string>
#include <vector>

#include "commands.h"
#include "json.h"
#include "options.h"
#include "pfhost_system.h"
#include "plugin_path.h"
#include "stamp_columns.h"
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

// With --json and no -f, the stamps as ISO 8601 and Unix seconds beside the default fields.
const char* const kDefaultJsonStamps[] = {"writeiso", "writeunix", "creationiso", "creationunix",
                                          "accessiso", "accessunix"};

// A column: a field of the plug-in's (in a unit), or one of the host's stamp columns.
struct Column {
  const Field* field = nullptr;
  int32_t unit = 0;
  const StampColumn* stamp = nullptr;
  std::string header;
};

// clang-format off
enum class Output { kTable, kTsv, kJson };
// clang-format on

// How the values are written: --tsv or --json, --raw-text, --persian-digits.
struct Form {
  Output output = Output::kTable;
  bool raw_text = false;
  bool persian_digits = false;
};

// One cell, as the table and the tab-separated values show it and as JSON writes it.
struct Cell {
  std::string text;
  std::string json;
  bool numeric = false;
};

// FIELD or FIELD:UNIT, each by name or by position; or a stamp column of the host's.
bool ParseColumn(const Catalogue& catalogue, const std::string& request, Column* column, std::string* error) {
  const size_t colon = request.find(':');
  const std::string key = request.substr(0, colon);
  const Field* field = FindField(catalogue, key);
  if (field == nullptr) {
    const StampColumn* stamp = FindStampColumn(key);
    if (stamp == nullptr) {
      *error = UnknownFieldMessage(key);
      return false;
    }
    if (colon != std::string::npos) {
      *error = "column '" + std::string(stamp->name) + "' takes no unit";
      return false;
    }
    *column = Column{nullptr, 0, stamp, std::string(stamp->name)};
    return true;
  }
  *column = Column{field, 0, nullptr, field->name};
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

// A field's cell: the plug-in's value, its text made as Persian is typed unless --raw-text asks
// for the plug-in's own bytes.
Cell FieldCell(const Value& value, const Form& form) {
  Cell cell{ValueText(value), ValueJson(value), IsNumeric(value)};
  if (IsText(value) && !form.raw_text) cell.text = AsTyped(cell.text);
  return cell;
}

// A stamp column's cell, from the stamps read for the row (null when there are none).
Cell StampCell(const StampColumn& column, const FileStamps* stamps) {
  Stamp stamp;
  if (stamps == nullptr || !StampOf(*stamps, column.kind, &stamp)) return Cell{"n/a", "null", false};
  switch (column.part) {
    case StampPart::kIso: return Cell{IsoText(stamp), "\"" + IsoText(stamp) + "\"", false};
    case StampPart::kUnix: return Cell{std::to_string(stamp.utc), std::to_string(stamp.utc), true};
    case StampPart::kOffset: break;
  }
  return Cell{OffsetText(stamp.offset), "\"" + OffsetText(stamp.offset) + "\"", false};
}

void PrintJsonLines(const std::vector<Column>& columns, const std::vector<std::string>& labels,
                    const std::vector<std::vector<Cell>>& rows) {
  std::string out;
  for (size_t r = 0; r < rows.size(); ++r) {
    out += "{\"file\": " + JsonString(labels[r]);
    for (size_t c = 0; c < columns.size(); ++c) {
      // A column asked twice is written once: a key stands once in an object.
      bool seen = false;
      for (size_t k = 0; k < c; ++k) seen = seen || columns[k].header == columns[c].header;
      if (!seen) out += ", " + JsonString(columns[c].header) + ": " + rows[r][c].json;
    }
    out += "}\n";
  }
  Write(Stream::Out, out);
}

}  // namespace

int ShowTable(const PluginApi& api, const Catalogue& catalogue, const std::vector<std::string>& args) {
  std::vector<Column> columns;
  std::vector<std::string> paths;
  Form form;
  const int read = ReadArguments("show", args, &paths, [&](size_t* i) {
    const std::string& arg = args[*i];
    std::string request;
    if (arg == "--tsv") form.output = Output::kTsv;
    else if (arg == "--json") form.output = Output::kJson;
    else if (arg == "--raw-text") form.raw_text = true;
    else if (arg == "--persian-digits") form.persian_digits = true;
    else if (const OptionMatch field = MatchValueOption(args, i, 'f', "field", &request); field != OptionMatch::kNo) {
      Column column;
      std::string error;
      if (field == OptionMatch::kMissing) {
        UsageError(arg + " needs a field");
        return OptionRead::kFailed;
      }
      if (!ParseColumn(catalogue, request, &column, &error)) {
        Fail(error);
        return OptionRead::kFailed;
      }
      columns.push_back(column);
    } else {
      return OptionRead::kUnknown;
    }
    return OptionRead::kTaken;
  });
  if (read != kExitOk) return read;
  if (paths.empty()) return UsageError("show: name a file or a folder");
  if (columns.empty()) {
    for (const char* name : kDefaultFields)
      if (const Field* field = FindField(catalogue, name)) columns.push_back({field, 0, nullptr, field->name});
    if (form.output == Output::kJson) {
      for (const char* name : kDefaultJsonStamps) columns.push_back({nullptr, 0, FindStampColumn(name), name});
    }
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

  std::vector<std::string> labels;
  std::vector<std::vector<Cell>> cells;
  const bool any_stamp = std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.stamp != nullptr; });
  for (const Entry& entry : entries) {
    const std::u16string path = PluginPath(entry.path);
    FileStamps stamps;
    const bool stamped = any_stamp && ReadStamps(entry.path, &stamps);
    std::vector<Cell> row;
    for (const Column& column : columns) {
      row.push_back(column.stamp != nullptr ? StampCell(*column.stamp, stamped ? &stamps : nullptr)
                                            : FieldCell(ReadValue(api, path, column.field->index, column.unit), form));
    }
    labels.push_back(entry.label);
    cells.push_back(std::move(row));
  }
  if (form.output == Output::kJson) {
    PrintJsonLines(columns, labels, cells);
    return status;
  }

  Row header = {"file"};
  std::vector<bool> right = {false};
  for (const Column& column : columns) header.push_back(column.header), right.push_back(false);
  std::vector<Row> rows;
  for (size_t r = 0; r < cells.size(); ++r) {
    Row row = {labels[r]};
    for (size_t c = 0; c < columns.size(); ++c) {
      const Cell& cell = cells[r][c];
      row.push_back(form.persian_digits ? PersianDigits(cell.text) : cell.text);
      if (cell.numeric) right[c + 1] = true;
    }
    rows.push_back(std::move(row));
  }
  if (form.output == Output::kTsv) PrintTsv(header, rows);
  else PrintTable(header, rows, right);
  return status;
}

}  // namespace pf::host
