// The generator: the thread that loads the library draws the sequence of the load-time seed;
// threads that did not load it seed themselves, each with a sequence of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "fields/random.h"
#include "test_support.h"

namespace pf {
namespace {

constexpr int kDraws = 8;

std::vector<int32_t> Draw(const host::PluginApi& api) {
  const std::u16string path = u"random-needs-no-file";
  std::vector<int32_t> draws;
  for (int i = 0; i < kDraws; ++i) {
    int32_t value = -1;
    EXPECT_EQ(api.GetValueW(path.c_str(), 20, 0, &value, 4, 0), Numeric32);
    draws.push_back(value);
  }
  return draws;
}

std::vector<int32_t> SequenceOfSeed(uint32_t seed) {
  std::vector<int32_t> out;
  for (int i = 0; i < kDraws; ++i) out.push_back(RandomOutput(seed = StepRandomState(seed)));
  return out;
}

int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

TEST(Random, LoadingThreadDrawsTheLoadTimeSeed) {
  // Load a second instance on a thread of its own: its load callback seeds that thread.
  std::vector<int32_t> draws;
  int64_t before = 0, after = 0;
  std::string error;
  std::thread loader([&] {
    host::PluginLibrary library;
    before = NowSeconds();
    ASSERT_TRUE(library.Load(test::PluginPath(), &error)) << error;
    after = NowSeconds();
    draws = Draw(library.api());
  });
  loader.join();
  ASSERT_EQ(draws.size(), static_cast<size_t>(kDraws));
  bool matched = false;
  for (int64_t t = before; t <= after && !matched; ++t) matched = draws == SequenceOfSeed(static_cast<uint32_t>(t));
  EXPECT_TRUE(matched) << "the loading thread does not draw the sequence of the load time";
}

TEST(Random, OtherThreadsSeedThemselvesApart) {
  const host::PluginApi& api = test::Plugin();
  std::vector<int32_t> first, second;
  std::thread a([&] { first = Draw(api); });
  a.join();
  std::thread b([&] { second = Draw(api); });
  b.join();
  EXPECT_NE(first, second);
  EXPECT_NE(first, SequenceOfSeed(1)) << "an unseeded thread still starts from state 1";
  EXPECT_TRUE(test::AreConsecutiveDraws(first));
  EXPECT_TRUE(test::AreConsecutiveDraws(second));
}

TEST(Random, SeedFixesTheSequence) {
  SeedRandom(1);
  EXPECT_EQ(NextRandom(), 41);  // (1 * 214013 + 2531011) >> 16 & 0x7FFF
  SeedRandom(1);
  std::vector<int32_t> draws;
  for (int i = 0; i < kDraws; ++i) draws.push_back(NextRandom());
  EXPECT_EQ(draws, SequenceOfSeed(1));
}

}  // namespace
}  // namespace pf
