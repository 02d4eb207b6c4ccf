/*
 * Reads the moment of a file: either the date taken that the plugin field named "taken" reports,
 * or one of the file's system stamps. FileMoment chooses by MomentSource. The taken route reads
 * the plugin value as text, splits it into six numbers and converts them through
 * MomentOfSolarHijri. The stamp route converts a UTC stamp and its offset with MomentOfStamp.
 */
#include "file_moment.h"

#include "plugin_path.h"
#include "utf.h"
#include "text.h"
#include "value_text.h"

namespace pf::host {

bool ParseMomentSource(std::string_view word, MomentSource* out) {
  // clang-format off
  if (word == "taken") *out = MomentSource::kTaken;
  else if (word == "write") *out = MomentSource::kWrite;
  else if (word == "creation") *out = MomentSource::kCreation;
  else if (word == "access") *out = MomentSource::kAccess;
  else return false;
  // clang-format on
  return true;
}

bool TakenMoment(const PluginSet& plugins, const std::string& path, bool with_offset, Moment* out) {
  const SourcedField taken = plugins.FindNamed("taken");
  if (taken.field == nullptr) return false;
  const std::u16string wide = PluginPath(path);
  const Value value = ReadValue(taken.source->api(), wide, taken.field->index, 0);
  // "1400/04/10 10:00:05": one call reads the photo once, where the date and the time apart
  // would read it twice.
  const std::string text = value.result == String ? value.bytes : value.result == WideString ? Utf8(value.wide) : "";
  // Splitting on '/', ' ' and ':' turns "1400/04/10 10:00:05" into year, month, day, hour, minute
  // and second.
  const std::vector<std::string> parts = Split(text, "/ :");
  if (parts.size() != 6) return false;
  int32_t n[6];
  for (size_t i = 0; i < 6; ++i)
    if (!ParseInt(parts[i], &n[i])) return false;
  // The numbers are narrowed to uint16 here, and MomentOfSolarHijri rejects dates and times of day
  // that do not exist.
  const DateValue date = {static_cast<uint16_t>(n[0]), static_cast<uint16_t>(n[1]), static_cast<uint16_t>(n[2])};
  const TimeValue time = {static_cast<uint16_t>(n[3]), static_cast<uint16_t>(n[4]), static_cast<uint16_t>(n[5])};
  if (!MomentOfSolarHijri(date, time, out)) return false;
  if (with_offset) {
    const SourcedField offset = plugins.FindNamed("takenoffset");
    if (offset.field != nullptr) {
      const Value o = ReadValue(offset.source->api(), wide, offset.field->index, 0);
      const std::string o_text = o.result == String ? o.bytes : o.result == WideString ? Utf8(o.wide) : "";
      // An unreadable offset only leaves has_offset false; the date taken still succeeds.
      out->has_offset = ParseOffset(o_text, &out->offset);
    }
  }
  return true;
}

bool StampMoment(const std::string& path, StampKind kind, Moment* out) {
  FileStamps stamps;
  Stamp stamp;
  if (!ReadStamps(path, &stamps) || !StampOf(stamps, kind, &stamp)) return false;
  *out = MomentOfStamp(stamp.utc, stamp.offset);
  return true;
}

bool FileMoment(const PluginSet& plugins, const std::string& path, MomentSource source, Moment* out, bool* taken) {
  if (taken != nullptr) *taken = false;
  switch (source) {
    // Falls back to the write stamp only when no date taken can be read, and `taken` tells the
    // caller which one it got.
    case MomentSource::kTakenElseWrite:
      if (TakenMoment(plugins, path, false, out)) {
        if (taken != nullptr) *taken = true;
        return true;
      }
      return StampMoment(path, StampKind::kWrite, out);
    case MomentSource::kTaken:
      if (taken != nullptr) *taken = true;
      return TakenMoment(plugins, path, false, out);
    case MomentSource::kWrite: return StampMoment(path, StampKind::kWrite, out);
    case MomentSource::kCreation: return StampMoment(path, StampKind::kCreation, out);
    case MomentSource::kAccess: return StampMoment(path, StampKind::kAccess, out);
  }
  return false;
}

}  // namespace pf::host
