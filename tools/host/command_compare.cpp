// `pfhost compare`: two files compared as text through the plug-in, with a progress bar on a
// terminal and Ctrl+C passed on as a stop request.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "pfhost_system.h"
#include "status.h"
#include "text.h"
#include "utf.h"
#include "value_text.h"

namespace pf::host {

namespace {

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

}  // namespace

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

}  // namespace pf::host
