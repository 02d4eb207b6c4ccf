// The photo plug-in's `rawpair` (field 7) against the first plug-in's size field (field 1) on the
// same files in the same order, through the real export tables: folders of 10,000 and 50,000
// JPEGs, every other one with its NEF beside it, each JPEG asked in turn. A `rawpair` call is the
// file's own lookup, one stamp read of the folder and a search of its kept listing's sorted pair
// names; the listing, once per folder, is in the first iterations. Goal: rawpair <= 3x size.
// Run: build/<dir>/bin/pair_bench [--benchmark_min_time=1]; the folders go to $TMPDIR or /tmp.
//
// 2026-12-13, 2 x 2.1 GHz virtual CPUs shared with seven other engineers' builds (load 15 to 17),
// Release, --benchmark_min_time=1 (cpu; wall times measured the other work too):
//   BM_Size/10000      4043 ns cpu   BM_RawPair/10000   9673 ns cpu   2.39x (real 2.26x)
//   BM_Size/50000      4000 ns cpu   BM_RawPair/50000   9907 ns cpu   2.48x (real 2.55x)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plugin_api.h"
#include "plugin_library.h"
#include "ratio_reporter.h"

namespace pf {
namespace {

const host::PluginApi& Photos() {
  static host::PluginLibrary* library = [] {
    auto* lib = new host::PluginLibrary;
    std::string error;
    if (!lib->Load(host::ProgramFolder() + "libpersianphotos.so", &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    return lib;
  }();
  return library->api();
}

struct PairFolder {
  std::string path;
  std::vector<std::u16string> jpegs;
  ~PairFolder() {
    if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
  }
};

std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

const PairFolder& Folder(int count) {
  static std::map<int, std::unique_ptr<PairFolder>> made;
  auto& slot = made[count];
  if (slot) return *slot;
  slot = std::make_unique<PairFolder>();
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/pf_pair_bench_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::exit(1);
  slot->path = pattern;
  for (int i = 0; i < count; ++i) {
    const std::string stem = slot->path + "/IMG_" + std::to_string(100000 + i);
    for (const char* extension : {".JPG", ".NEF"}) {
      if (extension[1] == 'N' && i % 2 != 0) continue;
      const int fd = open((stem + extension).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) std::exit(1);
      close(fd);
    }
    slot->jpegs.push_back(Wide(stem + ".JPG"));
  }
  return *slot;
}

void AskEveryJpeg(benchmark::State& state, const host::PluginApi& api, int32_t field, int32_t expected_type) {
  const PairFolder& folder = Folder(static_cast<int>(state.range(0)));
  alignas(8) unsigned char value[64];
  size_t i = 0;
  for (auto _ : state) {
    if (api.GetValueW(folder.jpegs[i].c_str(), field, 0, value, sizeof value, 0) != expected_type) {
      state.SkipWithError("unexpected result");
      break;
    }
    if (++i == folder.jpegs.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Size(benchmark::State& state) { AskEveryJpeg(state, bench::Api(), 1, 2); }
void BM_RawPair(benchmark::State& state) { AskEveryJpeg(state, Photos(), 7, 7); }

BENCHMARK(BM_Size)->Arg(10000)->Arg(50000);
BENCHMARK(BM_RawPair)->Arg(10000)->Arg(50000);

}  // namespace
}  // namespace pf

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  pf::RatioReporter reporter(40);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios, rawpair against the size field of the same files in the same order (goal <= 3x):\n");
  reporter.Ratio("10,000 JPEGs, half with a NEF", "BM_RawPair/10000", "BM_Size/10000");
  reporter.Ratio("50,000 JPEGs, half with a NEF", "BM_RawPair/50000", "BM_Size/50000");
  benchmark::Shutdown();
  return 0;
}
