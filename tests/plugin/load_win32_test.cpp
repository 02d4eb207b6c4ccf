// Loading and unloading the DLL again and again, as a host does that loads a plug-in for a task and
// lets it go, must not grow the process. Each cycle loads the DLL (its load callback seeds the
// loading thread's generator), draws a random number on the loading thread and on a thread of
// its own, asks field 25 of a JPEG without a twin (its folder is listed and the snapshot kept
// until the unload lets it go), and unloads it; the committed private memory of the process is
// compared before and after 1,000 cycles.
//
// The version library is loaded once beforehand, as any file manager has it: under Wine, loading
// and unloading that system DLL along with ours costs about 0.3 KiB a cycle of Wine's own, which
// a stub DLL that imports it shows as well.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "persianfields.h"
#include "test_support.h"

namespace pf {
namespace {

using GetValueFn = decltype(&ContentGetValueW);

size_t CommittedBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.PagefileUsage;
}

struct Draw {
  GetValueFn get_value;
  int32_t type;
  int32_t value;
};

DWORD WINAPI DrawOnThread(void* argument) {
  auto* draw = static_cast<Draw*>(argument);
  draw->type = draw->get_value(u"random-needs-no-file", 20, 0, &draw->value, sizeof draw->value, 0);
  return 0;
}

// One load, two draws, one question of field 25 about `photo` and one unload; false when
// something did not work.
bool Cycle(const std::wstring& path, const std::u16string& photo) {
  HMODULE module = LoadLibraryW(path.c_str());
  if (module == nullptr) return false;
  bool ok = false;
  if (auto get_value = reinterpret_cast<GetValueFn>(GetProcAddress(module, "ContentGetValueW"))) {
    Draw here{get_value, 0, -1};
    DrawOnThread(&here);
    Draw other{get_value, 0, -1};
    HANDLE thread = CreateThread(nullptr, 0, DrawOnThread, &other, 0, nullptr);
    if (thread != nullptr) {
      WaitForSingleObject(thread, INFINITE);
      CloseHandle(thread);
      int32_t twin = -1;
      const int32_t type = get_value(photo.c_str(), 25, 0, &twin, sizeof twin, 0);
      ok = here.type == Numeric32 && other.type == Numeric32 && here.value >= 0 && here.value <= 32767 &&
           other.value >= 0 && other.value <= 32767 && type == Boolean && twin == 0;
    }
  }
  FreeLibrary(module);
  return ok;
}

TEST(Reload, MemoryStaysFlat) {
  ASSERT_NE(LoadLibraryW(L"version.dll"), nullptr);
  const std::u16string wide = test::U16(test::PluginPath());
  const std::wstring path(wide.begin(), wide.end());
  test::TempDir dir;
  for (int i = 0; i < 20; ++i) test::WriteFile(dir.Join("IMG_" + std::to_string(i) + ".JPG"), "x");
  const std::u16string photo = test::U16(dir.Join("IMG_7.JPG"));
  // Warm up: the first cycles fill the loader's and the heap's own caches.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(Cycle(path, photo)) << "cycle " << i;
  const size_t before = CommittedBytes();
  ASSERT_GT(before, 0u) << "the process's memory cannot be read";
  constexpr int kCycles = 1000;
  for (int i = 0; i < kCycles; ++i) ASSERT_TRUE(Cycle(path, photo)) << "cycle " << i;
  const size_t after = CommittedBytes();
  const double per_cycle = (static_cast<double>(after) - static_cast<double>(before)) / 1024.0 / kCycles;
  std::printf("reload: %d cycles, committed %zu -> %zu KiB, %.2f KiB a cycle\n", kCycles, before / 1024,
              after / 1024, per_cycle);
  // What grew before: 6 KiB a cycle. A quarter of a KiB leaves room for the heap's own rounding.
  EXPECT_LT(per_cycle, 0.25);
}

}  // namespace
}  // namespace pf
