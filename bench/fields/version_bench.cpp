// The version fields (17 "versionstring" and 18 "versionnr") through the plug-in's export table
// over 2,000 hard links of one large DLL, side by side with a bare lstat of the same links and
// with the size field (one lookup, no open), and the ratios between them. Hard links, so that
// every call finds a name of its own in the folder but the same bytes in the page cache.
// Goal: each version field <= 3x lstat.
//
// The DLL: $PF_BENCH_DLL, or the largest DLL that Wine ships in its 64-bit folder (15 to 27 MB),
// which the build looks for beside the system's libraries.
// The links go to $TMPDIR or /tmp, which must be on the DLL's file system, and are removed at exit.
// Run: build/linux-release/bin/version_bench [--benchmark_min_time=2]
//
// 2026-12-13, 2 x 2.1 GHz virtual CPUs shared with other builds (load about 8), ext4, Release,
// mshtml.dll of Wine (26,704,968 bytes), --benchmark_min_time=2:
//   BM_Lstat                 2820 ns   1958 ns cpu     BM_SizeField        3078 ns   2044 ns cpu
//   BM_LookupOpenReadClose  12465 ns   8411 ns cpu     BM_VersionString   16951 ns  12160 ns cpu
//                                                      BM_VersionNumber   18294 ns  11869 ns cpu
//   size 1.09x, floor 4.42x, versionstring 6.01x, versionnr 6.49x lstat (real). The goal of 3x is
//   below the floor: an open, an fstat and a close cost more than two lookups on this machine. A
//   call makes 7 system calls (statx, openat, fstat, 3 preads, close); before the reads were
//   gathered into windows it made about 130, and took 370 us, 87x lstat in the same setting.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "persianfields.h"
#include "plugin_api.h"
#include "ratio_reporter.h"

namespace {

constexpr int kLinks = 2000;
// Wine's folder of 64-bit DLLs, as the build found it (empty when it found none).
constexpr const char* kWineDlls = PF_WINE_DLLS;

using pf::bench::Api;

// The largest file whose name ends in ".dll" in `folder`; "" when there is none.
std::string LargestDll(const char* folder) {
  std::string best;
  off_t best_size = 0;
  DIR* dir = opendir(folder);
  if (dir == nullptr) return best;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".dll") != 0) continue;
    const std::string path = std::string(folder) + "/" + name;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > best_size)
      best = path, best_size = st.st_size;
  }
  closedir(dir);
  return best;
}

struct Links {
  std::string dll, folder;
  off_t size = 0;
  std::vector<std::string> paths;
  std::vector<std::u16string> wide;
  ~Links() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

const Links& TheLinks() {
  static Links links = [] {
    Links made;
    const char* chosen = std::getenv("PF_BENCH_DLL");
    made.dll = chosen != nullptr && *chosen != '\0' ? chosen : LargestDll(kWineDlls);
    struct stat st;
    if (made.dll.empty() || stat(made.dll.c_str(), &st) != 0) {
      std::fprintf(stderr, "no DLL to measure: set PF_BENCH_DLL, or install Wine (%s)\n",
                   *kWineDlls != '\0' ? kWineDlls : "the build found none");
      std::exit(1);
    }
    made.size = st.st_size;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/pfversion.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::exit(1);
    made.folder = pattern;
    char name[32];
    for (int i = 0; i < kLinks; ++i) {
      std::snprintf(name, sizeof name, "/copy_%04d.dll", i);
      const std::string path = made.folder + name;
      if (link(made.dll.c_str(), path.c_str()) != 0) {
        std::perror(("link " + made.dll + " " + path + " (TMPDIR must be on the DLL's file system)").c_str());
        std::exit(1);
      }
      made.paths.push_back(path);
      made.wide.emplace_back(path.begin(), path.end());
    }
    return made;
  }();
  return links;
}

void BM_Lstat(benchmark::State& state) {
  const Links& links = TheLinks();
  size_t i = 0;
  struct stat st;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lstat(links.paths[i].c_str(), &st));
    if (++i == links.paths.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

// The least that any reader of a version on Linux must do: look the name up, open it without
// waiting, confirm a regular file, read once (the first 4 KiB), close. The floor under the fields.
void BM_LookupOpenReadClose(benchmark::State& state) {
  const Links& links = TheLinks();
  size_t i = 0;
  struct stat st;
  alignas(64) static unsigned char bytes[4096];
  for (auto _ : state) {
    const char* path = links.paths[i].c_str();
    benchmark::DoNotOptimize(lstat(path, &st));
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 || fstat(fd, &st) != 0 || pread(fd, bytes, sizeof bytes, 0) != sizeof bytes) {
      state.SkipWithError("cannot read the links");
      break;
    }
    close(fd);
    benchmark::DoNotOptimize(bytes);
    if (++i == links.paths.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void Field(benchmark::State& state, int32_t field, int32_t expected) {
  const Links& links = TheLinks();
  const auto get = Api().GetValueW;
  alignas(8) unsigned char value[64];
  size_t i = 0;
  for (auto _ : state) {
    if (get(links.wide[i].c_str(), field, 0, value, sizeof value, 0) != expected) {
      state.SkipWithError("unexpected result: the DLL has no version resource?");
      break;
    }
    benchmark::DoNotOptimize(value);
    if (++i == links.wide.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SizeField(benchmark::State& state) { Field(state, 1, Numeric64); }
void BM_VersionString(benchmark::State& state) { Field(state, 17, WideString); }
void BM_VersionNumber(benchmark::State& state) { Field(state, 18, NumericFloat); }

BENCHMARK(BM_Lstat);
BENCHMARK(BM_LookupOpenReadClose);
BENCHMARK(BM_SizeField);
BENCHMARK(BM_VersionString);
BENCHMARK(BM_VersionNumber);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const Links& links = TheLinks();
  std::printf("%d hard links of %s (%lld bytes)\n", kLinks, links.dll.c_str(), static_cast<long long>(links.size));
  pf::RatioReporter reporter(44);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios, time per call against a bare lstat of the same links:\n");
  reporter.Ratio("size field (a lookup, no open)", "BM_SizeField", "BM_Lstat");
  reporter.Ratio("floor: lookup, open, fstat, 1 read, close", "BM_LookupOpenReadClose", "BM_Lstat");
  reporter.Ratio("versionstring, field 17 (goal <= 3x)", "BM_VersionString", "BM_Lstat");
  reporter.Ratio("versionnr, field 18 (goal <= 3x)", "BM_VersionNumber", "BM_Lstat");
  benchmark::Shutdown();
  return 0;
}
