// `pfhost set`: a date or a time of day of files, typed in the Solar Hijri or the Gregorian
// calendar, in ASCII, Persian or Arabic-Indic digits, written through the plug-in's edit export.
#include <string>
#include <vector>

#include "calendar/edit_date.h"
#include "commands.h"
#include "options.h"
#include "pfhost_system.h"
#include "plugin_path.h"
#include "status.h"
#include "text.h"
#include "value_text.h"

namespace pf::host {

namespace {

// The record of the plug-in's edit for a typed date, by the plug-in's own rule (the calendar's
// EditDateToGregorian): read as Solar Hijri up to year 1600 and as Gregorian from 1601, unless an
// option insists on either. A date the plug-in would refuse gets a message of its own before any
// file is touched. A date that the plug-in reads as it was read here goes to it as typed; a Solar
// Hijri year past 1600 (--persian, Gregorian 2222-03-21 on), which it would read as Gregorian,
// goes as its Gregorian date.
bool ParseDate(const std::string& text, TypedCalendar calendar, DateValue* out, std::string* error) {
  const std::vector<std::string> parts = Split(AsciiDigits(text), "-/");
  int32_t year = 0, month = 0, day = 0;
  if (parts.size() != 3 || !ParseInt(parts[0], &year) || !ParseInt(parts[1], &month) ||
      !ParseInt(parts[2], &day)) {
    *error = "not a date: '" + text + "' (write YYYY-MM-DD)";
    return false;
  }
  const EditDate edit = EditDateToGregorian(year, month, day, calendar);
  switch (edit.problem) {
    case EditDateProblem::kNone:
      break;
    case EditDateProblem::kNoSuchDate:
      *error = (edit.solar_hijri ? "no such Solar Hijri date: " : "no such date: ") + text;
      return false;
    case EditDateProblem::kOutOfRange:
      *error = edit.solar_hijri
                   ? "a file date must lie between the Solar Hijri 979-10-12 and the Gregorian 30827-12-31: " + text
                   : "a file date must lie between the years 1601 and 30827 (Gregorian): " + text;
      return false;
  }
  *out = edit.read_by_year ? DateValue{static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                                       static_cast<uint16_t>(day)}
                           : DateValue{static_cast<uint16_t>(edit.gregorian.year),
                                       static_cast<uint16_t>(edit.gregorian.month),
                                       static_cast<uint16_t>(edit.gregorian.day)};
  return true;
}

bool ParseTime(const std::string& text, TimeValue* out, std::string* error) {
  const std::vector<std::string> parts = Split(AsciiDigits(text), ":");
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

}  // namespace

int SetField(const PluginApi& api, const Catalogue& catalogue, const std::vector<std::string>& args) {
  TypedCalendar calendar = TypedCalendar::kByYear;
  std::vector<std::string> words;
  const int read = ReadArguments("set", args, &words, [&](size_t* i) {
    if (args[*i] == "--persian") calendar = TypedCalendar::kSolarHijri;
    else if (args[*i] == "--gregorian") calendar = TypedCalendar::kGregorian;
    else return OptionRead::kUnknown;
    return OptionRead::kTaken;
  });
  if (read != kExitOk) return read;
  if (words.size() < 3) return UsageError("set: give a field, a value and at least one file");
  const Field* field = FindField(catalogue, words[0]);
  if (field == nullptr) return Fail(UnknownFieldMessage(words[0]));
  if ((field->type != Date && field->type != Time) || (field->flags & Editable) == 0) {
    std::string editable;
    for (const Field* f : SettableFields(catalogue)) editable += (editable.empty() ? "" : ", ") + f->name;
    return Fail("field '" + field->name + "' is not a date or time that can be set (those are: " + editable + ")");
  }
  if (calendar != TypedCalendar::kByYear && field->type != Date)
    return UsageError("set: --persian and --gregorian go with a date field");

  DateValue date{};
  TimeValue time{};
  std::string error;
  const bool parsed = field->type == Date ? ParseDate(words[1], calendar, &date, &error)
                                          : ParseTime(words[1], &time, &error);
  if (!parsed) return Fail(error);
  const void* value = field->type == Date ? static_cast<const void*>(&date) : static_cast<const void*>(&time);
  const bool creation = IsCreationField(*field);

  int status = kExitOk;
  for (size_t i = 2; i < words.size(); ++i) {
    const std::string& file = words[i];
    std::string why;
    if (!ReachesPlugin(file, &why)) {
      status = Fail("cannot pass " + Printable(file) + " to the plug-in: " + why);
      continue;
    }
    if (ProbePath(file) == PathKind::Missing) {
      status = Fail("no such file: " + file);
      continue;
    }
    const std::u16string path = PluginPath(file);
    const int32_t result = api.SetValueW(path.c_str(), field->index, 0, field->type, value, 0);
    if (result == ResultNoSuchField) {
      status = Fail("the plug-in has no field " + std::to_string(field->index));
    } else if (result != ResultSetDone && creation && !CanSetCreationTime()) {
      status = Fail("cannot change " + field->name + " of " + file + ": this system cannot set a creation time");
    } else if (result != ResultSetDone) {
      status = Fail("cannot change " + field->name + " of " + file +
                    " (a folder, read-only, or open in another program?)");
    } else {
      const std::string now = ValueText(ReadValue(api, path, field->index, 0));
      Write(Stream::Out, file + ": " + field->name + " is now " + now + "\n");
    }
  }
  return status;
}

}  // namespace pf::host
