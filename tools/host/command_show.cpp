// `pfhost show`: a table of field values for files and the entries of folders, as columns for a
// terminal, tab-separated values or JSON Lines, with the host's own columns of the stamps and of
// the date taken beside the plug-ins' fields, and a column of a format string.
#include <algorithm>
#include <string>
#include <vector>

#include "commands.h"
#include "date_format.h"
#include "file_moment.h"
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

// Fields shown when `show` is given none: the last write as `ls -l` shows it (date, time, month
// and weekday), then the date taken where the photo plug-in is loaded. The creation stamp's
// fields (creationdate, and the plug-in's "Fa, Month" and "Fa, Day of the Week", which follow it)
// stay available by name.
const char* const kDefaultColumns[] = {"size", "writedate", "writetime", "writemonth", "writeweekday",
                                       "file type", "JPG+RAW present", "taken"};

// With --json and no -f, the stamps as ISO 8601 and Unix seconds beside the default columns.
const char* const kDefaultJsonColumns[] = {"writeiso", "writeunix", "creationiso", "creationunix",
                                           "accessiso", "accessunix", "takeniso"};

// clang-format off
enum class HostColumn { kNone, kTakenIso, kFormat };
enum class Output { kTable, kTsv, kJson };
// clang-format on

// A column: a field of one of the plug-ins (in a unit), one of the host's stamp columns, the date
// taken as ISO 8601, or the format string's text.
struct Column {
  SourcedField field;
  int32_t unit = 0;
  const StampColumn* stamp = nullptr;
  HostColumn host = HostColumn::kNone;
  std::string header;  // what the table and the tab-separated values show
  std::string key;     // the JSON key: lower case, no spaces
};

// How the values are written: --tsv or --json, --raw-text, --persian-digits, --format.
struct Form {
  Output output = Output::kTable;
  bool raw_text = false;
  bool persian_digits = false;
  DateFormat format;
  MomentSource source = MomentSource::kTakenElseWrite;
  Digits digits = Digits::kLatin;
  MonthNames month_names = MonthNames::kIranian;
};

// One cell, as the table and the tab-separated values show it and as JSON writes it. `exact`
// marks the forms machines read (ISO 8601, seconds, offsets), which --persian-digits leaves alone.
struct Cell {
  std::string text;
  std::string json;
  bool numeric = false;
  bool exact = false;
};

// FIELD or FIELD:UNIT, each by name or by position; or a column of the host's.
bool ParseColumn(const PluginSet& plugins, const std::string& request, Column* column, std::string* error) {
  const size_t colon = request.find(':');
  const std::string key = request.substr(0, colon);
  const SourcedField sourced = plugins.Find(key);
  if (sourced.field == nullptr) {
    const StampColumn* stamp = FindStampColumn(key);
    const bool taken_iso = Lower(key) == "takeniso";
    if (stamp == nullptr && !taken_iso) {
      *error = UnknownFieldMessage(key);
      return false;
    }
    const std::string name = taken_iso ? "takeniso" : std::string(stamp->name);
    if (colon != std::string::npos) {
      *error = "column '" + name + "' takes no unit";
      return false;
    }
    if (taken_iso && plugins.FindNamed("taken").field == nullptr) {
      *error = "column 'takeniso' needs the photo plug-in (" + std::string(PhotoPluginFileName()) +
               " beside pfhost or beside the plug-in)";
      return false;
    }
    *column = Column{.field = {}, .unit = 0, .stamp = stamp, .host = taken_iso ? HostColumn::kTakenIso : HostColumn::kNone,
                     .header = name, .key = name};
    return true;
  }
  const Field* field = sourced.field;
  *column = Column{.field = sourced, .unit = 0, .stamp = nullptr, .host = HostColumn::kNone, .header = field->name, .key = JsonKey(field->name)};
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
  const std::string& word = field->units[static_cast<size_t>(position)];
  column->header = field->name + " (" + word + ")";
  column->key = JsonKey(field->name) + "_" + JsonKey(word);
  return true;
}

// A field's cell: the plug-in's value, its text made as Persian is typed unless --raw-text asks
// for the plug-in's own bytes.
Cell FieldCell(const Value& value, const Form& form) {
  Cell cell{ValueText(value), ValueJson(value), IsNumeric(value)};
  if (IsText(value) && !form.raw_text) cell.text = AsTyped(cell.text);
  return cell;
}

Cell TextCell(const std::string& text) { return Cell{text, JsonString(text)}; }

// A stamp column's cell, from the stamps read for the row (null when there are none).
Cell StampCell(const StampColumn& column, const FileStamps* stamps) {
  Stamp stamp;
  if (stamps == nullptr || !StampOf(*stamps, column.kind, &stamp)) return Cell{"n/a", "null"};
  switch (column.part) {
    case StampPart::kIso: return Cell{IsoText(stamp), "\"" + IsoText(stamp) + "\"", false, true};
    case StampPart::kUnix: return Cell{std::to_string(stamp.utc), std::to_string(stamp.utc), true, true};
    case StampPart::kOffset: return Cell{OffsetText(stamp.offset), "\"" + OffsetText(stamp.offset) + "\"", false, true};
    case StampPart::kMonth: return TextCell(MonthText(stamp));
    case StampPart::kWeekday: return TextCell(WeekdayText(stamp));
  }
  return Cell{"n/a", "null"};
}

Cell HostCell(const Column& column, const PluginSet& plugins, const std::string& path, const Form& form) {
  Moment moment;
  if (column.host == HostColumn::kTakenIso) {
    if (!TakenMoment(plugins, path, true, &moment)) return Cell{"n/a", "null"};
    return Cell{MomentIso(moment), "\"" + MomentIso(moment) + "\"", false, true};
  }
  if (!FileMoment(plugins, path, form.source, &moment)) return Cell{"n/a", "null"};
  return TextCell(RenderDateFormat(form.format, moment, form.digits, form.month_names));
}

void PrintJsonLines(const std::vector<Column>& columns, const std::vector<std::string>& labels,
                    const std::vector<std::vector<Cell>>& rows) {
  std::string out;
  for (size_t r = 0; r < rows.size(); ++r) {
    out += "{\"file\": " + JsonString(labels[r]);
    for (size_t c = 0; c < columns.size(); ++c) {
      // A column asked twice is written once: a key stands once in an object.
      bool seen = false;
      for (size_t k = 0; k < c; ++k) seen = seen || columns[k].key == columns[c].key;
      if (!seen) out += ", " + JsonString(columns[c].key) + ": " + rows[r][c].json;
    }
    out += "}\n";
  }
  Write(Stream::Out, out);
}

}  // namespace

int ShowTable(const PluginSet& plugins, const std::vector<std::string>& args) {
  std::vector<Column> columns;
  std::vector<std::string> paths;
  Form form;
  bool formatted = false;
  const int read = ReadArguments("show", args, &paths, [&](size_t* i) {
    const std::string& arg = args[*i];
    std::string request;
    OptionMatch match;
    const auto missing = [&](const char* what) {
      UsageError(arg + " needs " + what);
      return OptionRead::kFailed;
    };
    if (arg == "--tsv") form.output = Output::kTsv;
    else if (arg == "--json") form.output = Output::kJson;
    else if (arg == "--raw-text") form.raw_text = true;
    else if (arg == "--persian-digits") form.persian_digits = true;
    else if ((match = MatchValueOption(args, i, '\0', "format", &request)) != OptionMatch::kNo) {
      std::string error;
      if (match == OptionMatch::kMissing) return missing("a format");
      if (!ParseDateFormat(request, &form.format, &error)) {
        UsageError(error);
        return OptionRead::kFailed;
      }
      formatted = true;
    } else if ((match = MatchValueOption(args, i, '\0', "stamp", &request)) != OptionMatch::kNo) {
      if (match == OptionMatch::kMissing) return missing("taken, write, creation or access");
      if (!ParseMomentSource(request, &form.source)) {
        UsageError("--stamp takes taken, write, creation or access, not '" + request + "'");
        return OptionRead::kFailed;
      }
    } else if ((match = MatchValueOption(args, i, '\0', "digits", &request)) != OptionMatch::kNo) {
      if (match == OptionMatch::kMissing || !ParseDigits(request, &form.digits)) {
        UsageError("--digits takes persian or latin");
        return OptionRead::kFailed;
      }
    } else if ((match = MatchValueOption(args, i, '\0', "month-names", &request)) != OptionMatch::kNo) {
      std::string name;
      if (match == OptionMatch::kMissing || !ParseMonthNames(request, &form.month_names)) {
        UsageError("--month-names takes iranian or dari");
        return OptionRead::kFailed;
      }
      if (!MonthNameText(1, form.month_names, &name)) {
        Fail("this build has no " + request + " month names");
        return OptionRead::kFailed;
      }
    } else if ((match = MatchValueOption(args, i, 'f', "field", &request)) != OptionMatch::kNo) {
      Column column;
      std::string error;
      if (match == OptionMatch::kMissing) return missing("a field");
      if (!ParseColumn(plugins, request, &column, &error)) {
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
  if (form.source == MomentSource::kTaken &&
      plugins.FindNamed("taken").field == nullptr)
    return Fail("--stamp taken needs the photo plug-in (" + std::string(PhotoPluginFileName()) + ")");
  if (columns.empty() && !formatted) {
    std::string ignored;
    for (const char* name : kDefaultColumns) {
      Column column;
      if (ParseColumn(plugins, name, &column, &ignored)) columns.push_back(column);
    }
    if (form.output == Output::kJson) {
      for (const char* name : kDefaultJsonColumns) {
        Column column;
        if (ParseColumn(plugins, name, &column, &ignored)) columns.push_back(column);
      }
    }
  }
  if (formatted) columns.push_back(Column{.field = {}, .unit = 0, .stamp = nullptr, .host = HostColumn::kFormat, .header = "format", .key = "format"});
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
      if (column.stamp != nullptr) row.push_back(StampCell(*column.stamp, stamped ? &stamps : nullptr));
      else if (column.host != HostColumn::kNone) row.push_back(HostCell(column, plugins, entry.path, form));
      else
        row.push_back(FieldCell(
            ReadValue(column.field.source->api(), path, column.field.field->index, column.unit), form));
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
      row.push_back(form.persian_digits && !cell.exact ? PersianDigits(cell.text) : cell.text);
      if (cell.numeric) right[c + 1] = true;
    }
    rows.push_back(std::move(row));
  }
  if (form.output == Output::kTsv) PrintTsv(header, rows);
  else PrintTable(header, rows, right);
  return status;
}

}  // namespace pf::host
