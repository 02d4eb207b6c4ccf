// Field 25 from several threads over two folders while one more thread creates and removes raw
// twins (and a JPEG twin of a raw file) in both. Each changing pair has a counter that the writer
// makes odd before its change and even after it; a reader that sees the same even count before and
// after its call knows the state for the whole call and must get that answer; one whose call
// overlapped a change may get either. Pairs that never change must always answer as they are.
// Under the thread sanitizer the run must also come out without a report.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "persianfields.h"
#include "test_support.h"

namespace pf {
namespace {

using test::U16;

constexpr int kReaders = 4;
constexpr int kFolders = 2;
constexpr int kPairs = 6;              // changing pairs per folder
constexpr int kChangesPerPair = 24;    // at least; the writer goes on until the readers have asked
// This many answers outside any change (or for a minute, but at least one, however long a busy
// machine keeps the readers from a still moment).
constexpr int kCheckedAtLeast = 2000;

struct Pair {
  std::u16string asked;  // the file asked about
  std::string twin;      // the twin the writer creates and removes
  std::atomic<uint32_t> count{0};
};

// The twin is present after an odd number of completed changes.
bool PresentAt(uint32_t count) { return (count / 2) % 2 == 1; }

TEST(RawCompanionStress, EveryAnswerWasTrueDuringTheCall) {
  test::TempDir dir;
  const std::string sep(1, test::Separator());
  std::vector<std::unique_ptr<Pair>> pairs;
  std::vector<std::pair<std::u16string, int32_t>> fixed;
  for (int f = 0; f < kFolders; ++f) {
    const std::string folder = dir.Join("folder" + std::to_string(f));
    ASSERT_TRUE(test::MakeDir(folder));
    for (int i = 0; i < 30; ++i) {  // lone JPEGs and twinned pairs that stay as they are
      const std::string stem = folder + sep + "STILL_" + std::to_string(i);
      test::WriteFile(stem + ".JPG", "x");
      if (i % 3 == 0) test::WriteFile(stem + ".CR2", "x");
      fixed.emplace_back(U16(stem + ".JPG"), i % 3 == 0 ? 1 : 0);
    }
    for (int i = 0; i < kPairs; ++i) {
      auto pair = std::make_unique<Pair>();
      const std::string stem = folder + sep + "IMG_" + std::to_string(i);
      // Most pairs: a JPEG gaining a raw twin (some with two extensions, which only the listing or
      // the search finds); the last: a raw file gaining a JPEG.
      const bool raw_asked = i == kPairs - 1;
      const std::string asked = stem + (raw_asked ? ".CRW" : ".JPG");
      test::WriteFile(asked, "x");
      pair->asked = U16(asked);
      pair->twin = raw_asked ? stem + ".jpg" : stem + (i % 2 == 0 ? ".CR2" : ".edit.raw");
      pairs.push_back(std::move(pair));
    }
  }

  std::atomic<bool> writing{true};
  std::atomic<int> mismatches{0}, checked{0}, overlapped{0};
  std::thread writer([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (int round = 0;
         round < kChangesPerPair || checked == 0 ||
         (checked < kCheckedAtLeast && std::chrono::steady_clock::now() < deadline);
         ++round) {
      for (auto& pair : pairs) {
        const uint32_t count = pair->count.fetch_add(1) + 1;  // odd: changing
        if (PresentAt(count + 1)) {
          test::WriteFile(pair->twin, "x");
        } else {
          test::RemoveFile(pair->twin);
        }
        pair->count.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));  // a still moment for the readers
      }
    }
    writing = false;
  });
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([&, r] {
      alignas(4) unsigned char value[8];
      size_t i = static_cast<size_t>(r);
      while (writing) {
        const Pair& pair = *pairs[i % pairs.size()];
        const uint32_t before = pair.count.load();
        const int32_t result = test::Plugin().GetValueW(pair.asked.c_str(), 25, 0, value, sizeof value, 0);
        const uint32_t after = pair.count.load();
        int32_t answer = -1;
        std::memcpy(&answer, value, sizeof answer);
        if (result != Boolean || answer < 0 || answer > 1) {
          ++mismatches;
        } else if (before == after && before % 2 == 0) {
          if (answer != (PresentAt(before) ? 1 : 0)) ++mismatches;
          ++checked;
        } else {
          ++overlapped;
        }
        const auto& [path, expected] = fixed[(i * 7) % fixed.size()];
        if (test::Plugin().GetValueW(path.c_str(), 25, 0, value, sizeof value, 0) != Boolean ||
            std::memcmp(value, &expected, sizeof expected) != 0)
          ++mismatches;
        i += kReaders;
      }
    });
  }
  writer.join();
  for (std::thread& t : readers) t.join();
  std::printf("stress (field 25): %d readers, %d checked answers, %d overlapping a change, %d mismatches\n", kReaders,
              checked.load(), overlapped.load(), mismatches.load());
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_GT(checked.load(), 0);
}

}  // namespace
}  // namespace pf
