// pfhost: a console host for content plug-ins. It loads a plug-in library by path the way a file
// manager does, reads its catalogue, and then lists it, shows a table of fields for files or the
// entries of a folder, sets a date or time of a file, or compares two files as text with a
// progress bar. Everything it knows about the plug-in comes through the nine exports.
#include <algorithm>
#include <cstdarg>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/gregorian.h"
#include "calendar/solar_hijri.h"
#include "platform/pe_version.h"
#include "persianfields.h"
#include "pfhost_system.h"
#include "plugin_library.h"

namespace pf::host {

namespace {

// Exit statuses: success, "the files differ" of a comparison, and every error.
constexpr int kExitOk = 0;
constexpr int kExitDifferent = 1;
constexpr int kExitError = 2;

constexpr std::string_view kUsage =
    "usage: pfhost [--plugin LIBRARY] COMMAND ...\n"
    "       pfhost help [COMMAND] | pfhost --version\n"
    "\n"
    "Loads a content plug-in (by default the one beside this program) as a file manager does\n"
    "and drives it through its exports.\n"
    "\n"
    "commands:\n"
    "  fields                          list the catalogue: index, name, type, units, flags, sort\n"
    "  show [--tsv] [-f FIELD[:UNIT]]... PATH...\n"
    "                                  a table of fields for each file given and for every entry\n"
    "                                  of each folder given; FIELD is a name or an index, UNIT a\n"
    "                                  word of the field's unit list or its position\n"
    "  set FIELD [--persian|--gregorian] VALUE FILE...\n"
    "                                  set a date field (VALUE YYYY-MM-DD: Solar Hijri for years\n"
    "                                  up to 1600, Gregorian from 1601; --persian or --gregorian\n"
    "                                  insists on one) or a time field (VALUE HH:MM[:SS])\n"
    "  compare FIRST SECOND            compare two files as text, CR LF, LF and CR taken as\n"
    "                                  equal; a progress bar runs on a terminal, Ctrl+C stops\n"
    "\n"
    "options:\n"
    "  -p, --plugin LIBRARY            load this library instead of the default one\n"
    "  --version                       this program's version and the plug-in's file version\n"
    "  -h, --help                      this text; pfhost help COMMAND or COMMAND --help tells more\n"
    "\n"
    "exit status: 0 done (compare: same text), 1 compare: the texts differ, 2 error\n";

// What `pfhost help COMMAND` and `COMMAND --help` show.
struct CommandHelp {
  std::string_view name;
  std::string_view text;
};
constexpr CommandHelp kCommandHelp[] = {
    {"fields",
     "usage: pfhost fields\n"
     "\n"
     "Lists the plug-in's catalogue as a file manager reads it: for each field its index, name,\n"
     "type, units, flags (\"editable\" marks the fields a set call accepts) and default sort\n"
     "order, then the text comparison (index 10000) and the detection string.\n"},
    {"show",
     "usage: pfhost show [--tsv] [-f FIELD[:UNIT]]... [--] PATH...\n"
     "\n"
     "Shows a table of field values: one row for each file given and for every entry of each\n"
     "folder given (its entries only, not the folder itself), sorted by name.\n"
     "\n"
     "  -f, --field FIELD[:UNIT]  a column: FIELD is a name (case aside) or an index, UNIT a\n"
     "                            word of the field's unit list or its position; repeat for more\n"
     "                            columns. Without -f: size, writedate, writetime, creationdate,\n"
     "                            Fa, Month, Fa, Day of the Week, file type and JPG+RAW present\n"
     "  --tsv                     tab-separated values for scripts: a header line, then one line\n"
     "                            per entry, no padding; a tab, CR or LF inside a name or value\n"
     "                            is written as \\t, \\r or \\n\n"
     "  --                        the arguments after it are paths, even when they begin with -\n"
     "\n"
     "Dates are Solar Hijri YYYY/MM/DD, times HH:MM:SS; a field without a value for an entry\n"
     "shows n/a. A path that does not exist is reported on standard error and the others are\n"
     "still shown; the exit status is then 2.\n"},
    {"set",
     "usage: pfhost set FIELD [--persian | --gregorian] VALUE [--] FILE...\n"
     "\n"
     "Sets a date or a time of day of each FILE through the plug-in and shows the new value.\n"
     "FIELD is one of the editable date and time fields (pfhost fields marks them).\n"
     "\n"
     "  VALUE of a date field   YYYY-MM-DD (or YYYY/MM/DD), local: a year of 1600 or less is\n"
     "                          Solar Hijri (the calendar the date fields show), a later one\n"
     "                          Gregorian\n"
     "  --persian               VALUE is a Solar Hijri date, whatever its year\n"
     "  --gregorian             VALUE is a Gregorian date, whatever its year\n"
     "  VALUE of a time field   HH:MM or HH:MM:SS, 24-hour clock, local time\n"
     "\n"
     "A file that is missing or cannot be changed is reported and the others are still set;\n"
     "the exit status is then 2.\n"},
    {"compare",
     "usage: pfhost compare FIRST SECOND\n"
     "\n"
     "Compares two files as text through the plug-in, taking CR LF, LF and CR line endings as\n"
     "equal. A progress bar runs on standard error when it is a terminal; Ctrl+C asks the\n"
     "plug-in to stop.\n"
     "\n"
     "exit status: 0 the same text, 1 different texts, 2 an error or a stop\n"},
};

const CommandHelp* FindCommand(std::string_view name) {
  for (const CommandHelp& command : kCommandHelp)
    if (command.name == name) return &command;
  return nullptr;
}

// Fields shown when `show` is given none. The Persian names belong to the creation date, so it
// stands beside them.
const char* const kDefaultFields[] = {
    "size", "writedate", "writetime", "creationdate", "Fa, Month", "Fa, Day of the Week",
    "file type", "JPG+RAW present"};

int Fail(const std::string& message) {
  Write(Stream::Err, "pfhost: " + message + "\n");
  return kExitError;
}

int UsageError(const std::string& message) {
  Write(Stream::Err, "pfhost: " + message + "\n(pfhost --help shows the commands)\n");
  return kExitError;
}

// --- Text ------------------------------------------------------------------------------------

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string Utf16(std::string_view utf8) {
  std::u16string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07u;
    } else {
      out.push_back(u'\uFFFD'), ++i;
      continue;
    }
    bool ok = i + static_cast<size_t>(extra) < utf8.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (next & 0x3Fu);
    }
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(u'\uFFFD'), ++i;
      continue;
    }
    i += static_cast<size_t>(extra) + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Terminated UTF-16 text (at most `limit` units read) to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8(const char16_t* text, size_t limit) {
  std::string out;
  for (size_t i = 0; i < limit && text[i] != 0; ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < limit && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(cp, &out);
  }
  return out;
}

// Terminal cells that UTF-8 text takes: one per character, none for the marks that join or
// shape their neighbours (Arabic-script vowel signs, the zero-width (non-)joiner that Persian
// words such as the weekday names carry, variation selectors). Persian letters are one cell each.
size_t DisplayWidth(std::string_view utf8) {
  size_t width = 0;
  const std::u16string text = Utf16(utf8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xDC00 && c <= 0xDFFF) continue;  // second half of a pair, counted with the first
    const bool zero = (c >= 0x0300 && c <= 0x036F) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
                      (c >= 0x06D6 && c <= 0x06ED) || (c >= 0x200B && c <= 0x200F) ||
                      (c >= 0xFE00 && c <= 0xFE0F);
    if (!zero) ++width;
  }
  return width;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool ParseInt(std::string_view text, int32_t* out) {
  if (text.empty() || text.size() > 9) return false;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *out = value;
  return true;
}

// Splits "A-B-C", "A/B/C" or "A:B[:C]" style text at any of `separators`.
std::vector<std::string> Split(std::string_view text, std::string_view separators) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (separators.find(c) != std::string_view::npos) parts.emplace_back();
    else parts.back().push_back(c);
  }
  return parts;
}

std::string Format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* pattern, ...) {
  char buffer[256];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  return buffer;
}

// --- Catalogue -------------------------------------------------------------------------------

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
Catalogue ReadCatalogue(const PluginApi& api) {
  constexpr int32_t kBufferSize = 1024;
  constexpr int32_t kMostFields = 1000;  // guards against a catalogue that never ends
  Catalogue catalogue;
  char name[kBufferSize];
  char units[kBufferSize];
  for (int32_t index = 0; index < kMostFields; ++index) {
    name[0] = units[0] = '\0';
    const int32_t type = api.GetSupportedField(index, name, units, kBufferSize);
    if (type == NoMoreFields) break;
    Field field;
    field.index = index;
    field.name = name;
    field.type = type;
    field.unit_list = units;
    if (!field.unit_list.empty()) field.units = Split(field.unit_list, "|");
    field.flags = api.GetSupportedFieldFlags(index);
    field.sort_order = api.GetDefaultSortOrder(index);
    catalogue.fields.push_back(field);
  }
  name[0] = units[0] = '\0';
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

// Finds a field by index ("4") or by name, exactly or else ignoring case.
const Field* FindField(const Catalogue& catalogue, const std::string& key) {
  int32_t index = 0;
  if (ParseInt(key, &index)) {
    for (const Field& field : catalogue.fields)
      if (field.index == index) return &field;
    return nullptr;
  }
  for (const Field& field : catalogue.fields)
    if (field.name == key) return &field;
  const Field* found = nullptr;
  for (const Field& field : catalogue.fields) {
    if (Lower(field.name) == Lower(key)) {
      if (found != nullptr) return nullptr;  // ambiguous without case
      found = &field;
    }
  }
  return found;
}

std::string UnknownFieldMessage(const std::string& key) {
  return "unknown field '" + key + "' (pfhost fields lists the catalogue)";
}

// --- Values ----------------------------------------------------------------------------------

// A value buffer large enough for any text the host asks for: kValueUnits units of UTF-16 or
// bytes of 8-bit text, whichever the field writes.
constexpr int32_t kValueUnits = 2048;
struct ValueBuffer {
  alignas(8) char16_t units[kValueUnits + 4];
};

std::string DateText(const DateValue& date) {
  return Format("%04u/%02u/%02u", unsigned{date.year}, unsigned{date.month}, unsigned{date.day});
}

std::string TimeText(const TimeValue& time) {
  return Format("%02u:%02u:%02u", unsigned{time.hour}, unsigned{time.minute}, unsigned{time.second});
}

// What a value call gave, as table text; `numeric` tells whether it lines up to the right.
std::string ValueText(const PluginApi& api, const std::u16string& path, int32_t index, int32_t unit,
                      bool* numeric) {
  ValueBuffer buffer = {};
  void* value = buffer.units;
  const int32_t result = api.GetValueW(path.c_str(), index, unit, value, kValueUnits, 0);
  *numeric = result == Numeric32 || result == Numeric64 || result == NumericFloat;
  switch (result) {
    case Numeric32: {
      int32_t n;
      std::memcpy(&n, value, sizeof n);
      return std::to_string(n);
    }
    case Numeric64: {
      int64_t n;
      std::memcpy(&n, value, sizeof n);
      return std::to_string(n);
    }
    case NumericFloat: {
      double d;
      std::memcpy(&d, value, sizeof d);
      return Format("%.10g", d);
    }
    case Date: {
      DateValue date;
      std::memcpy(&date, value, sizeof date);
      return DateText(date);
    }
    case Time: {
      TimeValue time;
      std::memcpy(&time, value, sizeof time);
      return TimeText(time);
    }
    case Boolean: {
      int32_t flag;
      std::memcpy(&flag, value, sizeof flag);
      return flag != 0 ? "yes" : "no";
    }
    case MultipleChoice:
    case String: {
      const char* text = static_cast<const char*>(value);
      return std::string(text, strnlen(text, kValueUnits));
    }
    case WideString: return Utf8(buffer.units, kValueUnits);
    case ResultFileError: return "n/a";
    case ResultNoSuchField: return "no field";
    case ResultDelayed: return "delayed";
    case ResultOnDemand: return "on demand";
    default: return "result " + std::to_string(result);
  }
}

// --- Table -----------------------------------------------------------------------------------

void PrintTable(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows,
                const std::vector<bool>& right) {
  std::vector<size_t> width(header.size());
  for (size_t c = 0; c < header.size(); ++c) width[c] = DisplayWidth(header[c]);
  for (const auto& row : rows)
    for (size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], DisplayWidth(row[c]));
  std::string out;
  auto add_row = [&](const std::vector<std::string>& row, bool is_header) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      const std::string pad(width[c] - DisplayWidth(row[c]), ' ');
      const bool last = c + 1 == row.size();
      if (right[c] && !is_header) line += pad + row[c];
      else line += row[c] + (last ? "" : pad);
      if (!last) line += "  ";
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  };
  add_row(header, true);
  std::vector<std::string> rule;
  for (size_t w : width) rule.push_back(std::string(w, '-'));
  add_row(rule, true);
  for (const auto& row : rows) add_row(row, false);
  Write(Stream::Out, out);
}

// Tab-separated values: the header, then the rows, cells as they are but for a tab, CR or LF,
// which would split them and are written as \t, \r and \n.
void PrintTsv(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows) {
  std::string out;
  auto add_row = [&](const std::vector<std::string>& row) {
    for (size_t c = 0; c < row.size(); ++c) {
      if (c != 0) out += '\t';
      for (char ch : row[c]) {
        if (ch == '\t') out += "\\t";
        else if (ch == '\r') out += "\\r";
        else if (ch == '\n') out += "\\n";
        else out += ch;
      }
    }
    out += '\n';
  };
  add_row(header);
  for (const auto& row : rows) add_row(row);
  Write(Stream::Out, out);
}

// --- Commands --------------------------------------------------------------------------------

int ListCatalogue(const Catalogue& catalogue) {
  std::vector<std::vector<std::string>> rows;
  for (const Field& field : catalogue.fields) {
    // Bit 1 marks the fields a set call accepts; bits 2 to 8 carry a code for the host.
    std::string flags = std::to_string(field.flags);
    if ((field.flags & 1) != 0) flags += " editable";
    if ((field.flags & 14) != 0) flags += " code " + std::to_string(field.flags & 14);
    // clang-format off
    const char* sort = field.sort_order == 1 ? "ascending" : field.sort_order == -1 ? "descending" : "none";
    // clang-format on
    rows.push_back({std::to_string(field.index), field.name,
                    std::to_string(field.type) + " " + TypeName(field.type),
                    field.unit_list.empty() ? "-" : field.unit_list, flags, sort});
  }
  if (catalogue.has_compare) {
    rows.push_back({std::to_string(TextCompareIndex), catalogue.compare_name,
                    std::to_string(CompareContent) + " " + TypeName(CompareContent), "-", "-", "-"});
  }
  PrintTable({"index", "name", "type", "units", "flags", "sort order"}, rows,
             {true, false, false, false, false, false});
  Write(Stream::Out, "detection string: " +
                         (catalogue.detect_string.empty() ? std::string("(empty)") : catalogue.detect_string) +
                         "\n");
  return kExitOk;
}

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

int ShowTable(const PluginApi& api, const Catalogue& catalogue, const std::vector<std::string>& args) {
  std::vector<Column> columns;
  std::vector<std::string> paths;
  bool tsv = false;
  bool options = true;  // "--" ends them, for a file whose name begins with "-"
  for (size_t i = 0; i < args.size(); ++i) {
    if (!options) {
      paths.push_back(args[i]);
    } else if (args[i] == "--") {
      options = false;
    } else if (args[i] == "--tsv") {
      tsv = true;
    } else if (args[i] == "-f" || args[i] == "--field") {
      if (i + 1 == args.size()) return UsageError(args[i] + " needs a field");
      Column column;
      std::string error;
      if (!ParseColumn(catalogue, args[++i], &column, &error)) return Fail(error);
      columns.push_back(column);
    } else if (args[i].rfind("--field=", 0) == 0) {
      Column column;
      std::string error;
      if (!ParseColumn(catalogue, args[i].substr(8), &column, &error)) return Fail(error);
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

  // A path that is missing (or a folder that cannot be read) is reported at once and left out;
  // the others are shown, and the exit status tells that something was missing.
  struct Entry {
    std::string label;
    std::string path;
  };
  std::vector<Entry> entries;
  int status = kExitOk;
  bool found = false;
  for (const std::string& path : paths) {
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
        for (const std::string& name : names)
          entries.push_back({paths.size() == 1 ? name : JoinPath(path, name), JoinPath(path, name)});
        break;
      }
    }
  }
  if (!found) return status;

  std::vector<std::string> header = {"file"};
  std::vector<bool> right = {false};
  for (const Column& column : columns) header.push_back(column.header), right.push_back(false);
  std::vector<std::vector<std::string>> rows;
  for (const Entry& entry : entries) {
    const std::u16string path = Utf16(AbsolutePath(entry.path));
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

// Which calendar a typed date is read in: by its year (Solar Hijri up to 1600, Gregorian from
// 1601, as the plug-in itself reads an edit), or the one an option insists on.
// clang-format off
enum class Calendar { kByYear, kSolarHijri, kGregorian };
// clang-format on

bool ParseDate(const std::string& text, Calendar calendar, DateValue* out, std::string* error) {
  const std::vector<std::string> parts = Split(text, "-/");
  int32_t year = 0, month = 0, day = 0;
  if (parts.size() != 3 || !ParseInt(parts[0], &year) || !ParseInt(parts[1], &month) ||
      !ParseInt(parts[2], &day)) {
    *error = "not a date: '" + text + "' (write YYYY-MM-DD)";
    return false;
  }
  const bool persian = calendar == Calendar::kSolarHijri || (calendar == Calendar::kByYear && year <= 1600);
  if (persian) {
    GregorianDate gregorian;
    if (!SolarHijriToGregorian(year, month, day, &gregorian)) {
      *error = "no such Solar Hijri date: " + text;
      return false;
    }
    year = gregorian.year, month = gregorian.month, day = gregorian.day;
  }
  // The file system keeps stamps from 1601 on; the platform's calendar records end in 30827.
  if (month < 1 || month > 12 || day < 1 || day > GregorianDaysInMonth(year, month)) {
    *error = "no such date: " + text;
    return false;
  }
  if (year < 1601 || year > 30827) {
    *error = persian ? "a file date must lie between the Solar Hijri 979-10-12 and the Gregorian 30827-12-31: " + text
                     : "a file date must lie between the years 1601 and 30827 (Gregorian): " + text;
    return false;
  }
  *out = DateValue{static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day)};
  return true;
}

bool ParseTime(const std::string& text, TimeValue* out, std::string* error) {
  const std::vector<std::string> parts = Split(text, ":");
  int32_t hour = 0, minute = 0, second = 0;
  const bool ok = (parts.size() == 2 || parts.size() == 3) && ParseInt(parts[0], &hour) &&
                  ParseInt(parts[1], &minute) && (parts.size() == 2 || ParseInt(parts[2], &second));
  if (!ok || hour > 23 || minute > 59 || second > 59) {
    *error = "not a time of day: '" + text + "' (write HH:MM or HH:MM:SS, 24-hour clock)";
    return false;
  }
  *out = TimeValue{static_cast<uint16_t>(hour), static_cast<uint16_t>(minute), static_cast<uint16_t>(second)};
  return true;
}

int SetField(const PluginApi& api, const Catalogue& catalogue, const std::vector<std::string>& args) {
  Calendar calendar = Calendar::kByYear;
  std::vector<std::string> words;
  bool options = true;  // "--" ends them, for a file whose name begins with "-"
  for (const std::string& arg : args) {
    if (!options) words.push_back(arg);
    else if (arg == "--") options = false;
    else if (arg == "--persian") calendar = Calendar::kSolarHijri;
    else if (arg == "--gregorian") calendar = Calendar::kGregorian;
    else if (arg.size() > 1 && arg[0] == '-') return UsageError("set: unknown option " + arg);
    else words.push_back(arg);
  }
  if (words.size() < 3) return UsageError("set: give a field, a value and at least one file");
  const Field* field = FindField(catalogue, words[0]);
  if (field == nullptr) return Fail(UnknownFieldMessage(words[0]));
  if ((field->type != Date && field->type != Time) || (field->flags & 1) == 0) {
    std::string editable;
    for (const Field& f : catalogue.fields)
      if ((f.type == Date || f.type == Time) && (f.flags & 1) != 0) editable += (editable.empty() ? "" : ", ") + f.name;
    return Fail("field '" + field->name + "' is not a date or time that can be set (those are: " + editable + ")");
  }
  if (calendar != Calendar::kByYear && field->type != Date)
    return UsageError("set: --persian and --gregorian go with a date field");

  DateValue date{};
  TimeValue time{};
  std::string error;
  const bool parsed = field->type == Date ? ParseDate(words[1], calendar, &date, &error)
                                          : ParseTime(words[1], &time, &error);
  if (!parsed) return Fail(error);
  const void* value = field->type == Date ? static_cast<const void*>(&date) : static_cast<const void*>(&time);

  int status = kExitOk;
  for (size_t i = 2; i < words.size(); ++i) {
    const std::string& file = words[i];
    if (ProbePath(file) == PathKind::Missing) {
      status = Fail("no such file: " + file);
      continue;
    }
    const std::u16string path = Utf16(AbsolutePath(file));
    const int32_t result = api.SetValueW(path.c_str(), field->index, 0, field->type, value, 0);
    if (result == ResultNoSuchField) {
      status = Fail("the plug-in has no field " + std::to_string(field->index));
    } else if (result != ResultSetDone) {
      status = Fail("cannot change " + field->name + " of " + file +
                    " (a folder, read-only, or open in another program?)");
    } else {
      bool numeric = false;
      const std::string now = ValueText(api, path, field->index, 0, &numeric);
      Write(Stream::Out, file + ": " + field->name + " is now " + now + "\n");
    }
  }
  return status;
}

// The progress bar of a comparison. The plug-in reports the bytes of the first file read since its
// previous report, at most twice a second; the bar adds them up against the file's size.
struct Progress {
  bool draw = false;
  uint64_t total = 0;
  uint64_t done = 0;
  bool drawn = false;
};
Progress g_progress;

std::string Amount(uint64_t bytes) {
  if (bytes < 1024 * 1024) return Format("%.1f KiB", static_cast<double>(bytes) / 1024.0);
  if (bytes < 1024ull * 1024 * 1024) return Format("%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return Format("%.2f GiB", static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0));
}

int32_t OnProgress(int32_t bytes) {
  if (bytes > 0) g_progress.done += static_cast<uint64_t>(bytes);
  if (g_progress.draw) {
    std::string line;
    if (g_progress.total == 0) {  // size unknown: the count alone
      line = "\rcomparing: " + Amount(g_progress.done) + " read ";
    } else {
      constexpr int kBarCells = 30;
      const uint64_t total = std::max(g_progress.total, g_progress.done);
      const int percent = static_cast<int>(g_progress.done * 100 / total);
      const int filled = percent * kBarCells / 100;
      line = "\rcomparing [" + std::string(static_cast<size_t>(filled), '#') +
             std::string(static_cast<size_t>(kBarCells - filled), '.') + "] " +
             Format("%3d%%  %s of %s ", percent, Amount(g_progress.done).c_str(), Amount(total).c_str());
    }
    Write(Stream::Err, line);
    g_progress.drawn = true;
  }
  return InterruptRequested() ? 1 : 0;  // nonzero asks the plug-in to stop
}

void ClearProgress() {
  if (g_progress.drawn) Write(Stream::Err, "\r" + std::string(79, ' ') + "\r");
  g_progress.drawn = false;
}

int CompareFiles(const PluginApi& api, const Catalogue& catalogue, const std::vector<std::string>& args) {
  if (args.size() != 2) return UsageError("compare: give two files");
  if (!catalogue.has_compare) return Fail("the plug-in offers no text comparison");
  for (const std::string& file : args) {
    const PathKind kind = ProbePath(file);
    if (kind == PathKind::Missing) return Fail("no such file: " + file);
    if (kind == PathKind::Folder) return Fail(file + " is a folder, not a file");
  }
  const std::u16string first = Utf16(AbsolutePath(args[0]));
  const std::u16string second = Utf16(AbsolutePath(args[1]));

  // The size of the first file, for the bar, from the plug-in's own size field when it has one.
  g_progress = Progress{};
  g_progress.draw = IsTerminal(Stream::Err);
  if (const Field* size = FindField(catalogue, "size"); size != nullptr && size->type == Numeric64) {
    ValueBuffer buffer = {};
    if (api.GetValueW(first.c_str(), size->index, 0, buffer.units, kValueUnits, 0) == Numeric64) {
      int64_t bytes;
      std::memcpy(&bytes, buffer.units, sizeof bytes);
      if (bytes > 0) g_progress.total = static_cast<uint64_t>(bytes);
    }
  }
  CatchInterrupt();
  const int32_t result = api.CompareFilesW(OnProgress, TextCompareIndex, first.c_str(), second.c_str(), nullptr);
  ClearProgress();

  const std::string files = args[0] + " and " + args[1];
  switch (result) {
    case CompareIdentical:
      Write(Stream::Out, "same text: " + files + " hold the same bytes (a CR LF against a lone CR aside)\n");
      return kExitOk;
    case CompareEqualText:
      Write(Stream::Out, "same text: " + files + " differ only in their line endings\n");
      return kExitOk;
    case CompareDifferent:
      Write(Stream::Out, "different: " + files + " do not hold the same text\n");
      return kExitDifferent;
    case CompareFileError: return Fail("cannot open " + files + " for reading");
    case CompareAborted: return Fail("comparison stopped");
    case CompareUnsupported: return Fail("the plug-in does not compare files as text");
    default: return Fail("the plug-in answered the comparison with " + std::to_string(result));
  }
}

// What --version prints: this program's version, then the plug-in's path and the file version
// of its version resource, which only a Windows library has.
int ShowVersion(const std::string& library) {
  std::string out = "pfhost " PF_HOST_VERSION "\n";
  PluginLibrary plugin;
  std::string error;
  if (ProbePath(library) == PathKind::Missing) {
    out += "plug-in " + library + ": no such file\n";
  } else if (!plugin.Load(library, &error)) {
    out += "plug-in " + error + "\n";
  } else {
    // The version resource lies in the image's first megabytes; a plug-in is far smaller.
    constexpr size_t kMostBytes = 64u << 20;
    std::string bytes;
    FileVersion version{};
    if (ReadFileStart(library, kMostBytes, &bytes) &&
        platform::ReadPeFileVersion(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &version)) {
      out += "plug-in " + library + ": file version " +
             Format("%u.%u.%u.%u", unsigned{version.major}, unsigned{version.minor}, unsigned{version.build},
                    unsigned{version.revision}) +
             "\n";
    } else {
      out += "plug-in " + library + ": no version resource\n";
    }
  }
  Write(Stream::Out, out);
  return kExitOk;
}

// `help [COMMAND]`.
int Help(const std::vector<std::string>& args) {
  if (args.empty()) {
    Write(Stream::Out, kUsage);
    return kExitOk;
  }
  if (args.size() > 1) return UsageError("help takes one command");
  const CommandHelp* command = FindCommand(args[0]);
  if (command == nullptr) return UsageError("unknown command '" + args[0] + "'");
  Write(Stream::Out, command->text);
  return kExitOk;
}

}  // namespace

int RunHost(const std::vector<std::string>& args) {
  std::string library;
  bool version = false;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      Write(Stream::Out, kUsage);
      return kExitOk;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "-p" || arg == "--plugin") {
      if (i + 1 == args.size()) return UsageError(arg + " needs a library path");
      library = AbsolutePath(args[++i]);
    } else if (arg.rfind("--plugin=", 0) == 0) {
      library = AbsolutePath(arg.substr(9));
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option " + arg);
    } else {
      break;
    }
  }
  if (library.empty()) library = DefaultPluginPath();
  if (version) return ShowVersion(library);
  if (i == args.size()) return UsageError("name a command: fields, show, set or compare");
  const std::string command = args[i];
  const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
  if (command == "help") return Help(rest);
  const CommandHelp* help = FindCommand(command);
  if (help == nullptr) return UsageError("unknown command '" + command + "'");
  // COMMAND --help (or -h) anywhere before "--" shows the command's help and does nothing else.
  for (const std::string& arg : rest) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      Write(Stream::Out, help->text);
      return kExitOk;
    }
  }

  if (ProbePath(library) == PathKind::Missing) return Fail("cannot load " + library + ": no such file");
  PluginLibrary plugin;
  std::string error;
  if (!plugin.Load(library, &error)) return Fail(error);
  const PluginApi& api = plugin.api();
  const Catalogue catalogue = ReadCatalogue(api);

  if (command == "fields") {
    if (!rest.empty()) return UsageError("fields takes no arguments");
    return ListCatalogue(catalogue);
  }
  if (command == "show") return ShowTable(api, catalogue, rest);
  if (command == "set") return SetField(api, catalogue, rest);
  return CompareFiles(api, catalogue, rest);
}

}  // namespace pf::host
