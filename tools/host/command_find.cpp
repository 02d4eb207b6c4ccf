// `pfhost find`: the files under folders whose date taken, last write or creation falls in a
// range of Solar Hijri (or Gregorian) dates, one path a line or NUL-separated, for scripts.
#include <string>
#include <vector>

#include "calendar/solar_hijri.h"
#include "commands.h"
#include "date_range.h"
#include "file_moment.h"
#include "options.h"
#include "organize_system.h"
#include "pfhost_system.h"
#include "status.h"
#include "walk.h"

namespace pf::host {

int FindFiles(const PluginSet& plugins, const std::vector<std::string>& args) {
  std::vector<std::string> paths;
  std::string range_text;
  MomentSource source = MomentSource::kTaken;
  int ranges = 0;
  bool gregorian = false, nul = false;
  // Each range option sets the source and bumps `ranges`. All three share range_text, so a later
  // range option overwrites an earlier one's text.
  const int read = ReadArguments("find", args, &paths, [&](size_t* i) {
    const std::string& arg = args[*i];
    OptionMatch match = OptionMatch::kNo;
    MomentSource which = MomentSource::kTaken;
    if (arg == "--gregorian") {
      gregorian = true;
      return OptionRead::kTaken;
    }
    if (arg == "-0" || arg == "--null") {
      nul = true;
      return OptionRead::kTaken;
    }
    // The three range options are tried in turn. `match` is kept so that an option given without
    // its value can be told apart from an unknown argument.
    if ((match = MatchValueOption(args, i, '\0', "taken", &range_text)) != OptionMatch::kNo) which = MomentSource::kTaken;
    else if ((match = MatchValueOption(args, i, '\0', "written", &range_text)) != OptionMatch::kNo) which = MomentSource::kWrite;
    else if ((match = MatchValueOption(args, i, '\0', "created", &range_text)) != OptionMatch::kNo) which = MomentSource::kCreation;
    else return OptionRead::kUnknown;
    if (match == OptionMatch::kMissing) {
      UsageError(arg + " needs a range such as 1403/01..1403/06");
      return OptionRead::kFailed;
    }
    source = which;
    ++ranges;
    return OptionRead::kTaken;
  });
  if (read != kExitOk) return read;
  // Exactly one range option is allowed: "--taken A --written B" counts 2 and is refused, since
  // only B would survive in range_text.
  if (ranges != 1) return UsageError("find: give one of --taken, --written or --created with a range");
  if (paths.empty()) return UsageError("find: name a file or a folder");
  DateRange range;
  std::string error;
  if (!ParseDateRange(range_text, gregorian, &range, &error)) return UsageError(error);
  // Only --taken needs the plug-in's "taken" field. This is checked once, before the walk, rather
  // than per file.
  if (source == MomentSource::kTaken && plugins.FindNamed("taken").field == nullptr)
    return Fail("find --taken needs the photo plug-in (" + std::string(PhotoPluginFileName()) +
                " beside pfhost or beside the plug-in)");

  int status = kExitOk;
  std::string out;
  // With -0 each path ends in NUL, so a path that contains a newline still reads back whole.
  const char end = nul ? '\0' : '\n';
  WalkFiles(paths, {}, [&](const std::string& path, EntryKind kind) {
    if (kind != EntryKind::kFile) return;
    Moment moment;
    // A file without a moment of the chosen source is skipped silently.
    if (!FileMoment(plugins, path, source, &moment)) return;
    if (!InRange(range, moment)) return;
    out += path;
    out += end;
    // Output is flushed once it passes 65536 bytes, which bounds memory on large trees. The rest
    // is written after the walk.
    if (out.size() > (1u << 16)) Write(Stream::Out, out), out.clear();
  }, [&](const std::string& message) { status = Fail(message); });
  Write(Stream::Out, out);
  return status;
}

}  // namespace pf::host
