// Value calls per second through the plug-in's export table, side by side with a bare lstat of
// the same files, and the ratios between them:
//   - a date field (4, "writedate") over a folder of 100,000 files, against lstat of each;
//   - field 25 on JPEGs whose raw twin exists, in folders of 10,000 and 50,000 JPEG + CR2 pairs,
//     against lstat of the JPEG (the plain lookup);
//   - field 25 on a JPEG without a twin beside the pairs, for scale;
//   - field 25 over folders of 10,000 and 100,000 JPEGs without twins, every file in turn, the
//     folder's listing included: each pass over the folder names it in a spelling of its own
//     ("dir/", "dir//", ...), so that every pass starts without a kept snapshot and lists once;
//     against lstat of the same paths.
// Goals: date field <= 1.15x lstat; field 25 with a twin <= 3x lstat (about 2x); field 25 without
// twins, listing included, <= 2x lstat.
// Run: build/<dir>/bin/fields_bench [--benchmark_min_time=2]; the folders go to $TMPDIR or /tmp.
//
// 2026-12-12, 2 x 2.1 GHz virtual CPUs shared with other builds (load about 3), ext4, Release:
//   --benchmark_min_time=2 --benchmark_filter='All|Jpeg|Twin'
//   BM_LstatAll/50000          3535 ns   2323 ns cpu      BM_WriteDateAll/50000      4014 ns   2640 ns cpu
//   BM_LstatJpeg/10000         3457 ns   2369 ns cpu      BM_RawCompanionTwin/10000  7033 ns   4852 ns cpu
//   BM_LstatJpeg/50000         3664 ns   2384 ns cpu      BM_RawCompanionTwin/50000  7399 ns   4813 ns cpu
//   date field / lstat 1.14x (real and cpu); field 25 with a twin / lstat 2.03x (10,000 pairs),
//   2.02x (50,000 pairs). Without a twin the folder search costs about 2000x a lookup (10,000 pairs).
//
// 2026-12-13, the same machine under a load of about 7, Release, with the folder snapshots of
// field 25; --benchmark_min_time=2 --benchmark_filter=NoTwins (cpu, as wall times measured the
// other work too):
//   BM_LstatNoTwins/10000      2316 ns cpu      BM_RawCompanionNoTwins/10000   5041 ns cpu   2.18x
//   BM_LstatNoTwins/100000     2411 ns cpu      BM_RawCompanionNoTwins/100000  5188 ns cpu   2.15x
//   A call is the file's own lookup (statx, about 1.2x lstat: see the date field), one statx of
//   the folder and a hash probe; the listing, once per pass, adds a few percent. With a twin:
//   2.00x (10,000 pairs), 1.99x (50,000 pairs), the probe finding the twin as before.
//
// 2026-12-13, the same machine beside another build (load 1 to 2), Release, the snapshots built
// without exceptions (blocks of AllocateBlock, open-addressing stem tables, a spin lock over the
// slots); --benchmark_min_time=1 --benchmark_filter='Twin|NoTwins|LstatJpeg', two runs interleaved
// with two of the snapshots before (shared_ptr, unordered_set, mutex), cpu ratios to lstat:
//   without twins, 10,000 JPEGs   2.08x 1.96x   (before: 2.07x 2.04x)
//   without twins, 100,000 JPEGs  2.02x 2.04x   (before: 2.06x 2.12x)
//   with a twin, 10,000 pairs     2.15x 2.12x   (before: 2.53x 2.36x)
//   with a twin, 50,000 pairs     2.12x 2.08x   (before: 2.04x 2.08x)
//   Single runs spread by about 0.2x either way under the other build's load.
//
// Field 25 beside the size field of the same files in the same order (goal <= 3x): a folder of
// 10,000 JPEGs stamped 2035-01-01 (before: quadratic, every call listed the folder, for the stamp
// never lay in the past), and 12 folders of 1,000 JPEGs asked one file of each in turn (before:
// five folders or more thrashed four slots, every call listed a folder). The bytes a kept snapshot
// holds per JPEG or raw name, from the process's heap in use before and after one listing (goal
// <= 32; before: about 74).
//
// 2026-12-13, the same machine (load 2 to 4), Release, --benchmark_min_time=1, cpu ratios:
//   folder stamped 2035, 10,000 JPEGs      BM_RawCompanionAhead 6304 ns, BM_SizeAhead 3220 ns: 1.96x
//   12 folders x 1,000 JPEGs, round robin  5823 ns against 3178 ns: 1.83x
//   bytes per name kept: 21.5 (100,000 JPEGs), 25.5 (50,000 JPEG + CR2 pairs and 16 lone JPEGs)
//   In the same run: without twins 2.05x (10,000), 2.27x (100,000) lstat; with a twin 2.50x
//   (10,000 pairs), 2.48x (50,000 pairs): a call whose probe finds the twin now also asks the
//   folder's file system type (one statfs), for a FUSE file system's lookups are not trusted.
//
// The kept listings told of changes by the kernel (inotify), bounded by memory only (the cache
// used to keep 256 folders at most), with the changed names noted in place; more rows against
// the size field: 300 folders of 200 JPEGs in turn, an import (a folder of 5,000 JPEGs into which
// a photo comes every ten calls, every third with its raw twin; before: every call listed the
// folder while its stamp moved), and what the read of the kernel's events costs a quiet call (one
// read of an empty inotify descriptor that does not wait).
//
// 2026-12-13, the same machine beside other builds (load 1 to 5), Release, --benchmark_min_time=1:
//   folder stamped 2035, 10,000 JPEGs        2.21x real, 2.28x cpu
//   12 folders x 1,000 JPEGs, round robin    2.79x real, 2.61x cpu
//   300 folders x 200 JPEGs, round robin     3.14x real, 2.94x cpu
//   an import into 5,000 JPEGs               2.42x (15,150 ns before noting 256 names: 4.14x)
//   the quiet read of the events             1,185 ns, 0.69x the size field of one file
//   A call of field 25 on a kept folder is the file's own lookup, one statx of the folder (which
//   folder the path names now), one read of the events and a hash probe.
//
// New names taken into a kept listing in place, however many (the folder used to be listed again
// after 256 noted names). 2026-12-13, load 9 to 10, Release, --benchmark_min_time=1, the folders on
// a loop-mounted ext4 and on tmpfs (TMPDIR=...), as a user with inotify instances to spare:
//   an import into 5,000 JPEGs, ext4        1.59x real, 1.88x cpu (before: 4.30x real, 2.71x cpu)
//   an import into 5,000 JPEGs, tmpfs       1.63x real, 1.74x cpu (before: 3.01x real, 3.00x cpu)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plugin_api.h"
#include "ratio_reporter.h"

namespace {

std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

using pf::bench::Api;

// A folder of `pairs` JPEG + CR2 pairs and a few JPEGs without a twin, made once per size and
// removed at exit.
struct PhotoFolder {
  std::string path;
  std::vector<std::string> all, jpegs, lone;
  std::vector<std::u16string> all_wide, jpegs_wide, lone_wide;
  ~PhotoFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const PhotoFolder& Folder(int pairs) {
  static std::map<int, std::unique_ptr<PhotoFolder>> folders;
  auto& slot = folders[pairs];
  if (slot) return *slot;
  slot = std::make_unique<PhotoFolder>();
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/pfbench.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::exit(1);
  slot->path = pattern;
  char name[32];
  for (int i = 0; i < pairs; ++i) {
    for (const char* extension : {".JPG", ".CR2"}) {
      std::snprintf(name, sizeof name, "/IMG_%06d%s", i, extension);
      const std::string file = slot->path + name;
      std::ofstream(file) << 'x';
      slot->all.push_back(file);
      if (extension[1] == 'J') slot->jpegs.push_back(file);
    }
  }
  for (int i = 0; i < 16; ++i) {
    std::snprintf(name, sizeof name, "/LONE_%04d.JPG", i);
    slot->lone.push_back(slot->path + name);
    std::ofstream(slot->lone.back()) << 'x';
  }
  for (const auto& f : slot->all) slot->all_wide.push_back(Wide(f));
  for (const auto& f : slot->jpegs) slot->jpegs_wide.push_back(Wide(f));
  for (const auto& f : slot->lone) slot->lone_wide.push_back(Wide(f));
  return *slot;
}

// A folder of `count` JPEGs and nothing else, made once per size and removed at exit. Its paths are
// built per call from a spelling of the folder and a name, the same way for both sides.
struct JpegFolder {
  std::string path;
  std::vector<std::string> names;  // "/IMG_000000.JPG"
  ~JpegFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// A fresh folder of `count` JPEGs, IMG_000000.JPG and on.
std::unique_ptr<JpegFolder> MakeJpegFolder(int count) {
  auto folder = std::make_unique<JpegFolder>();
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/pfbench.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::exit(1);
  folder->path = pattern;
  char name[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "/IMG_%06d.JPG", i);
    const int fd = open((folder->path + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::exit(1);
    close(fd);
    folder->names.push_back(name);
  }
  return folder;
}

const JpegFolder& Jpegs(int count) {
  static std::map<int, std::unique_ptr<JpegFolder>> folders;
  auto& slot = folders[count];
  if (!slot) slot = MakeJpegFolder(count);
  return *slot;
}

// Spellings of the folder: each pass names it anew, so that each pass lists it once.
constexpr int kSpellings = 300;

// Calls `call(path)` on every file in turn, the folder spelled anew for every pass.
template <typename Text, typename Call>
void EveryJpeg(benchmark::State& state, Call call) {
  const JpegFolder& folder = Jpegs(static_cast<int>(state.range(0)));
  std::vector<Text> spellings;
  for (int k = 1; k <= kSpellings; ++k) {
    const std::string spelled = folder.path + std::string(static_cast<size_t>(k - 1), '/');
    spellings.emplace_back(spelled.begin(), spelled.end());
  }
  std::vector<Text> names;
  for (const std::string& n : folder.names) names.emplace_back(n.begin(), n.end());
  Text path;
  size_t i = 0, pass = 0;
  for (auto _ : state) {
    path = spellings[pass % kSpellings];
    path += names[i];
    if (!call(path)) {
      state.SkipWithError("unexpected result");
      break;
    }
    if (++i == names.size()) i = 0, ++pass;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_LstatNoTwins(benchmark::State& state) {
  struct stat st;
  EveryJpeg<std::string>(state, [&](const std::string& path) { return lstat(path.c_str(), &st) == 0; });
}

void BM_RawCompanionNoTwins(benchmark::State& state) {
  const auto get = Api().GetValueW;
  alignas(8) unsigned char value[64];
  EveryJpeg<std::u16string>(state, [&](const std::u16string& path) {
    int32_t answer = -1;
    const bool ok = get(path.c_str(), 25, 0, value, sizeof value, 0) == 6;
    std::memcpy(&answer, value, sizeof answer);
    return ok && answer == 0;
  });
}

// A folder of `count` JPEGs without twins whose last-write stamp lies ahead of the clock, at
// 2035-01-01 (a camera card, an archive extracted with its stamps), made once and removed at exit.
const JpegFolder& JpegsAhead(int count) {
  static std::map<int, std::unique_ptr<JpegFolder>> folders;
  auto& slot = folders[count];
  if (slot) return *slot;
  slot = MakeJpegFolder(count);
  const struct timespec ahead[2] = {{2051222400, 0}, {2051222400, 0}};  // 2035-01-01 00:00:00 UTC
  if (utimensat(AT_FDCWD, slot->path.c_str(), ahead, 0) != 0) std::exit(1);
  return *slot;
}

// Field `field` of each of `paths` in turn, which must answer `expected_type`.
void AskInTurn(benchmark::State& state, const std::vector<std::u16string>& paths, int32_t field,
               int32_t expected_type) {
  const auto get = Api().GetValueW;
  alignas(8) unsigned char value[64];
  size_t i = 0;
  for (auto _ : state) {
    if (get(paths[i].c_str(), field, 0, value, sizeof value, 0) != expected_type) {
      state.SkipWithError("unexpected result");
      break;
    }
    if (++i == paths.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

// Field `field` of every file of the folder stamped ahead, in turn, the folder spelled one way.
void EveryJpegAhead(benchmark::State& state, int32_t field, int32_t expected_type) {
  const JpegFolder& folder = JpegsAhead(static_cast<int>(state.range(0)));
  std::vector<std::u16string> paths;
  for (const std::string& n : folder.names) paths.push_back(Wide(folder.path + n));
  AskInTurn(state, paths, field, expected_type);
}

void BM_SizeAhead(benchmark::State& state) { EveryJpegAhead(state, 1, 2); }
void BM_RawCompanionAhead(benchmark::State& state) { EveryJpegAhead(state, 25, 6); }

// range(1) folders of `range(0)` JPEGs without twins, asked one file of each folder in turn (a
// search-results view sorted by the column): folder k % folders, file k / folders.
void RoundRobin(benchmark::State& state, int32_t field, int32_t expected_type) {
  const int count = static_cast<int>(state.range(0));
  const size_t wanted = static_cast<size_t>(state.range(1));
  // Folders of their own, apart from Jpegs(count), so that no other row has listed them.
  static std::map<std::pair<int, size_t>, std::vector<std::unique_ptr<JpegFolder>>> made;
  auto& folders = made[{count, wanted}];
  while (folders.size() < wanted) folders.push_back(MakeJpegFolder(count));
  std::vector<std::u16string> paths;  // in the order they are asked
  for (int i = 0; i < count; ++i) {
    for (const auto& folder : folders) paths.push_back(Wide(folder->path + folder->names[i]));
  }
  AskInTurn(state, paths, field, expected_type);
}

void BM_SizeRoundRobin(benchmark::State& state) { RoundRobin(state, 1, 2); }
void BM_RawCompanionRoundRobin(benchmark::State& state) { RoundRobin(state, 25, 6); }

// An import: a folder of 5,000 JPEGs into which a new photo comes every ten calls (a JPEG, every
// third with its raw twin), while every file is asked in turn, the newest among them. Both sides
// make the same files; the folder grows through the run, each row with a folder of its own.
void Import(benchmark::State& state, int32_t field, int32_t expected_type) {
  static int serial = 0;
  std::unique_ptr<JpegFolder> folder = MakeJpegFolder(5000);
  std::vector<std::u16string> paths;
  for (const std::string& n : folder->names) paths.push_back(Wide(folder->path + n));
  const auto get = Api().GetValueW;
  alignas(8) unsigned char value[64];
  size_t i = 0, calls = 0;
  for (auto _ : state) {
    if (++calls % 10 == 0) {
      const std::string stem = folder->path + "/NEW_" + std::to_string(++serial);  // names start with the slash
      for (const char* extension : {".JPG", ".CR2"}) {
        const int fd = open((stem + extension).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
        if (serial % 3 != 0) break;
      }
      paths.push_back(Wide(stem + ".JPG"));
      i = paths.size() - 1;
    }
    if (get(paths[i].c_str(), field, 0, value, sizeof value, 0) != expected_type) {
      state.SkipWithError("unexpected result");
      break;
    }
    if (++i == paths.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SizeImport(benchmark::State& state) { Import(state, 1, 2); }
void BM_RawCompanionImport(benchmark::State& state) { Import(state, 25, 6); }

// What a quiet call of field 25 adds to read the kernel's news of the kept folders: one read of an
// inotify descriptor that has nothing, without waiting, beside the size field of one file.
void BM_QuietEventRead(benchmark::State& state) {
  const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  inotify_add_watch(fd, Jpegs(10000).path.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
  alignas(struct inotify_event) char buffer[4096];
  for (auto _ : state) benchmark::DoNotOptimize(read(fd, buffer, sizeof buffer));
  close(fd);
  state.SetItemsProcessed(state.iterations());
}
void BM_SizeOne(benchmark::State& state) {
  const JpegFolder& folder = Jpegs(10000);
  std::vector<std::u16string> paths{Wide(folder.path + folder.names[0])};
  AskInTurn(state, paths, 1, 2);
}

// The memory a kept snapshot holds per JPEG or raw name: the bytes the process has in use after
// one call of field 25 on a JPEG without a twin, which lists and keeps the folder, less those
// before, divided by the folder's JPEG and raw names. range(1): 0 a folder of range(0) JPEGs,
// 1 a folder of range(0) / 2 JPEG + CR2 pairs and 16 lone JPEGs. Each iteration spells the folder
// anew, so that each lists and keeps it once more.
void BM_KeptBytesPerName(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string folder, asked;
  size_t names = 0;
  if (state.range(1) == 0) {
    const JpegFolder& jpegs = Jpegs(count);
    folder = jpegs.path, asked = jpegs.names[0], names = jpegs.names.size();
  } else {
    const PhotoFolder& photos = Folder(count / 2);
    folder = photos.path, asked = photos.lone[0].substr(photos.path.size()), names = photos.all.size() + 16;
  }
  static int spelling = 1000;  // beyond the spellings of the other rows
  const auto get = Api().GetValueW;
  alignas(8) unsigned char value[64];
  double bytes = 0;
  for (auto _ : state) {
    const std::u16string path = Wide(folder + std::string(static_cast<size_t>(++spelling), '/') + asked.substr(1));
    const size_t before = mallinfo2().uordblks;
    if (get(path.c_str(), 25, 0, value, sizeof value, 0) != 6) {
      state.SkipWithError("unexpected result");
      break;
    }
    // Other folders given up to make room would be counted off this one: run the row alone
    // (--benchmark_filter=KeptBytes), or in a full run it says so instead of a figure.
    const size_t after = mallinfo2().uordblks;
    if (after <= before) {
      state.SkipWithError("the cache gave up other folders for this one: run this row alone");
      break;
    }
    bytes = static_cast<double>(after - before);
  }
  state.counters["bytes_per_name"] = bytes / static_cast<double>(names);
  state.counters["kept_MiB"] = bytes / (1 << 20);
}

void Lstat(benchmark::State& state, bool jpegs_only) {
  const PhotoFolder& folder = Folder(static_cast<int>(state.range(0)));
  const auto& files = jpegs_only ? folder.jpegs : folder.all;
  size_t i = 0;
  struct stat st;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lstat(files[i].c_str(), &st));
    if (++i == files.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void Field(benchmark::State& state, int32_t field, const std::vector<std::u16string> PhotoFolder::*set,
           int32_t expected) {
  const PhotoFolder& folder = Folder(static_cast<int>(state.range(0)));
  const auto& files = folder.*set;
  const auto get = Api().GetValueW;
  alignas(8) unsigned char value[64];
  size_t i = 0;
  for (auto _ : state) {
    const int32_t result = get(files[i].c_str(), field, 0, value, sizeof value, 0);
    if (result != expected) {
      state.SkipWithError("unexpected result");
      break;
    }
    benchmark::DoNotOptimize(value);
    if (++i == files.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_LstatAll(benchmark::State& state) { Lstat(state, false); }
void BM_WriteDateAll(benchmark::State& state) { Field(state, 4, &PhotoFolder::all_wide, 4); }
void BM_LstatJpeg(benchmark::State& state) { Lstat(state, true); }
void BM_RawCompanionTwin(benchmark::State& state) { Field(state, 25, &PhotoFolder::jpegs_wide, 6); }
void BM_RawCompanionLone(benchmark::State& state) { Field(state, 25, &PhotoFolder::lone_wide, 6); }

// 50,000 pairs: the folder of 100,000 files.
BENCHMARK(BM_LstatAll)->Arg(50000);
BENCHMARK(BM_WriteDateAll)->Arg(50000);
BENCHMARK(BM_LstatJpeg)->Arg(50000)->Arg(10000);
BENCHMARK(BM_RawCompanionTwin)->Arg(50000)->Arg(10000);
BENCHMARK(BM_RawCompanionLone)->Arg(10000);
BENCHMARK(BM_LstatNoTwins)->Arg(10000)->Arg(100000);
BENCHMARK(BM_RawCompanionNoTwins)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SizeAhead)->Arg(10000);
BENCHMARK(BM_RawCompanionAhead)->Arg(10000);
BENCHMARK(BM_SizeRoundRobin)->Args({1000, 12})->Args({200, 300});
BENCHMARK(BM_RawCompanionRoundRobin)->Args({1000, 12})->Args({200, 300});
BENCHMARK(BM_SizeImport);
BENCHMARK(BM_RawCompanionImport);
BENCHMARK(BM_SizeOne);
BENCHMARK(BM_QuietEventRead);
BENCHMARK(BM_KeptBytesPerName)->Args({100000, 0})->Args({100000, 1})->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  pf::RatioReporter reporter(50);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios, time per call against a bare lstat of the same files:\n");
  reporter.Ratio("date field, 100,000 files (goal <= 1.15x)", "BM_WriteDateAll/50000", "BM_LstatAll/50000");
  reporter.Ratio("field 25, twin exists, 10,000 pairs (goal <= 3x)", "BM_RawCompanionTwin/10000", "BM_LstatJpeg/10000");
  reporter.Ratio("field 25, twin exists, 50,000 pairs (goal <= 3x)", "BM_RawCompanionTwin/50000", "BM_LstatJpeg/50000");
  reporter.Ratio("field 25, no twin beside 10,000 pairs", "BM_RawCompanionLone/10000", "BM_LstatJpeg/10000");
  reporter.Ratio("field 25, 10,000 JPEGs without twins (goal <= 2x)", "BM_RawCompanionNoTwins/10000",
                 "BM_LstatNoTwins/10000");
  reporter.Ratio("field 25, 100,000 JPEGs without twins (goal <= 2x)", "BM_RawCompanionNoTwins/100000",
                 "BM_LstatNoTwins/100000");
  std::printf("\nRatios, field 25 against the size field of the same files in the same order:\n");
  reporter.Ratio("folder stamped 2035, 10,000 JPEGs (goal <= 3x)", "BM_RawCompanionAhead/10000", "BM_SizeAhead/10000");
  reporter.Ratio("12 folders x 1,000 JPEGs, round robin (goal <= 3x)", "BM_RawCompanionRoundRobin/1000/12",
                 "BM_SizeRoundRobin/1000/12");
  reporter.Ratio("300 folders x 200 JPEGs, round robin (goal <= 3x)", "BM_RawCompanionRoundRobin/200/300",
                 "BM_SizeRoundRobin/200/300");
  reporter.Ratio("an import into 5,000 JPEGs, a photo every 10 calls (goal <= 3x)", "BM_RawCompanionImport",
                 "BM_SizeImport");
  reporter.Ratio("the quiet read of the kernel's events, against the size field", "BM_QuietEventRead", "BM_SizeOne");
  benchmark::Shutdown();
  return 0;
}
