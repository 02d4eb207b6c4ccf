// `pfhost compare`: two files compared as text through the plug-in, with a progress bar on a
// terminal and Ctrl+C passed on as a stop request.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "options.h"
#include "pfhost_system.h"
#include "plugin_path.h"
#include "status.h"
#include "text.h"
#include "value_text.h"

namespace pf::host {

namespace {

// The progress bar of a comparison. The plug-in reports the bytes of the first file read since its
// previous report, at most twice a second; the bar adds them up against the file's size.
//
// A global, because the interface's progress callback carries no context: one count in, one
// answer out (CompareProgressCallback). What it draws with must be reachable without a pointer
// from the caller; the host runs one comparison at a time and sets it up afresh before each.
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

// The size of a file from the plug-in's own size field, or -1 when it has none or cannot tell.
int64_t PluginFileSize(const PluginApi& api, const Catalogue& catalogue, const std::u16string& path) {
  const Field* size = FindField(catalogue, "size");
  if (size == nullptr || size->type != Numeric64) return -1;
  ValueBuffer buffer = {};
  if (api.GetValueW(path.c_str(), size->index, 0, buffer.units, kValueBytes, 0) != Numeric64) return -1;
  int64_t bytes;
  std::memcpy(&bytes, buffer.units, sizeof bytes);
  return bytes;
}

// Fills `piece` from `file` as far as the file goes: the bytes read, or -1 on a read error.
int64_t ReadPiece(InputFile& file, std::vector<char>& piece) {
  size_t done = 0;
  while (done < piece.size()) {
    const int64_t n = file.Read(piece.data() + done, piece.size() - done);
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

// clang-format off
enum class Bytes { kSame, kDifferent, kUnknown };
// clang-format on

// Whether two files hold the same bytes, read side by side 128 KiB at a time: kUnknown when one
// cannot be read or Ctrl+C stops the reading.
Bytes CompareBytes(const std::string& first, const std::string& second) {
  InputFile left_file;
  InputFile right_file;
  if (!left_file.Open(first) || !right_file.Open(second)) return Bytes::kUnknown;
  std::vector<char> left(128 * 1024);
  std::vector<char> right(left.size());
  while (!InterruptRequested()) {
    const int64_t n = ReadPiece(left_file, left);
    const int64_t m = ReadPiece(right_file, right);
    if (n < 0 || m < 0) return Bytes::kUnknown;
    if (n != m || std::memcmp(left.data(), right.data(), static_cast<size_t>(n)) != 0) return Bytes::kDifferent;
    if (n == 0) return Bytes::kSame;
  }
  return Bytes::kUnknown;
}

// What the plug-in's CompareIdentical means for these two files. It answers so when it met no
// pair of differing bytes: the files hold the same bytes, or they differ only where one has a CR
// LF and the other a lone CR, whose LF it skips. Files of different sizes are the second case;
// for files of one size the bytes decide (a CR LF against a lone CR in one place and the
// reverse in another keeps the sizes equal).
std::string IdenticalText(const std::string& both, int64_t first_size, int64_t second_size,
                          const std::string& first, const std::string& second) {
  constexpr const char* kLoneCr = " differ only where one has CR LF and the other a lone CR\n";
  const Bytes bytes = first_size >= 0 && second_size >= 0 && first_size != second_size ? Bytes::kDifferent
                                                                                       : CompareBytes(first, second);
  switch (bytes) {
    case Bytes::kSame: return "same text: " + both + " hold the same bytes\n";
    case Bytes::kDifferent: return "same text: " + both + kLoneCr;
    case Bytes::kUnknown: break;
  }
  return "same text: " + both + " hold the same bytes, or" + kLoneCr;
}

}  // namespace

int CompareFiles(const PluginApi& api, const Catalogue& catalogue, const std::vector<std::string>& args) {
  std::vector<std::string> files;
  const int read = ReadArguments("compare", args, &files, [](size_t*) { return OptionRead::kUnknown; });
  if (read != kExitOk) return read;
  if (files.size() != 2) return UsageError("compare: give two files");
  if (!catalogue.has_compare) return Fail("the plug-in offers no text comparison");
  for (const std::string& file : files) {
    std::string why;
    if (!ReachesPlugin(file, &why)) return Fail("cannot pass " + Printable(file) + " to the plug-in: " + why);
    const PathKind kind = ProbePath(file);
    if (kind == PathKind::Missing) return Fail("no such file: " + file);
    if (kind == PathKind::Folder) return Fail(file + " is a folder, not a file");
  }
  const std::u16string first = PluginPath(files[0]);
  const std::u16string second = PluginPath(files[1]);

  // The size of the first file, for the bar, from the plug-in's own size field when it has one.
  g_progress = Progress{};
  g_progress.draw = IsTerminal(Stream::Err);
  const int64_t first_size = PluginFileSize(api, catalogue, first);
  if (first_size > 0) g_progress.total = static_cast<uint64_t>(first_size);
  CatchInterrupt();
  const int32_t result = api.CompareFilesW(OnProgress, TextCompareIndex, first.c_str(), second.c_str(), nullptr);
  ClearProgress();

  const std::string both = files[0] + " and " + files[1];
  switch (result) {
    case CompareIdentical:
      Write(Stream::Out, IdenticalText(both, first_size, PluginFileSize(api, catalogue, second), files[0], files[1]));
      return kExitOk;
    case CompareEqualText:
      Write(Stream::Out, "same text: " + both + " differ only in their line endings\n");
      return kExitOk;
    case CompareDifferent:
      Write(Stream::Out, "different: " + both + " do not hold the same text\n");
      return kExitDifferent;
    case CompareFileError: return Fail("cannot open " + both + " for reading");
    case CompareAborted: return Fail("comparison stopped");
    case CompareUnsupported: return Fail("the plug-in does not compare files as text");
    default: return Fail("the plug-in answered the comparison with " + std::to_string(result));
  }
}

}  // namespace pf::host
