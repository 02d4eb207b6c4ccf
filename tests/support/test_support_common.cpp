/*
 * Shared test helpers: text conversion through the host kit, the plug-in loaded once for the whole
 * run, tick arithmetic in 100-ns units since 1601, and a check that a run of numbers came from the
 * library's generator.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "calendar/file_time.h"
#include "calendar/gregorian.h"
#include "fields/random.h"
#include "test_support.h"
#include "utf.h"

namespace pf::test {

// One conversion for the host and the tests: the host kit's.
std::u16string U16(const std::string& utf8) { return host::Utf16(utf8); }
std::string U8(const std::u16string& utf16) { return host::Utf8(utf16); }

std::string PluginPath() { return host::ProgramFolder() + host::PluginFileName(); }

const host::PluginApi& Plugin() {
  // The static initializer runs this lambda once, and the library is never deleted, so it stays
  // loaded until the program exits.
  static host::PluginLibrary* library = [] {
    auto* lib = new host::PluginLibrary;
    std::string error;
    if (!lib->Load(PluginPath(), &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    return lib;
  }();
  return library->api();
}

uint64_t UtcTicks(int year, int month, int day, int hour, int minute, int second, int ms) {
  const int64_t days = DaysFromCivil(year, month, day) + kDaysFrom1601To1970;
  const int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
  // One millisecond is 10,000 ticks, so ms = 5 adds 50,000.
  return static_cast<uint64_t>(seconds * kTicksPerSecond + ms * 10'000LL);
}

uint64_t NowTicks() {
  const auto since_1970 = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  // Only whole seconds are kept, so the sub-second part of the clock is dropped.
  return static_cast<uint64_t>((since_1970.count() + kDaysFrom1601To1970 * 86400) * kTicksPerSecond);
}

bool ReaderMayHaveMoved(uint64_t last_access, uint64_t since) {
  const uint64_t slack = (86400 + 60) * static_cast<uint64_t>(kTicksPerSecond);
  // The first test keeps since - slack from wrapping below zero. The slack is one day and one
  // minute, 86,460 seconds.
  return since > slack && last_access >= since - slack;
}

// The first output fixes bits 16..30 of the state, so 2^17 candidate states remain.
bool AreConsecutiveDraws(const std::vector<int32_t>& draws) {
  if (draws.size() < 2) return true;
  // Bit 31 and bits 0..15 are tried in turn, 2 × 65,536 states. Each is stepped once per later
  // draw and kept only while every output matches.
  for (uint32_t high = 0; high < 2; ++high) {
    for (uint32_t low = 0; low < 0x10000; ++low) {
      uint32_t state = (high << 31) | (static_cast<uint32_t>(draws[0]) << 16) | low;
      bool all = true;
      for (size_t i = 1; i < draws.size() && all; ++i) all = RandomOutput(state = StepRandomState(state)) == draws[i];
      if (all) return true;
    }
  }
  return false;
}

}  // namespace pf::test
