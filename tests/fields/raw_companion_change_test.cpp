// Field 25 while the folder changes: a twin created, renamed away, renamed back in another letter
// case and removed, each right after a call, shows at the very next call. Every history runs
// twice: without pauses, and with a pause before the calls that follow each change, long enough
// for the folder's stamp to settle, so that one call lists the folder, the next answers from its
// snapshot, and the change made right after that must still show at the next call.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "field_test_util.h"
#include "test_support.h"

namespace pf {
namespace {

using test::GetValue;
using test::ValueBuffer;

// clang-format off
enum class Change { kNone, kCreate, kRename, kRemove };
// clang-format on

struct Step {
  Change change;
  const char* from;
  const char* to;
  int32_t expected;
};

struct History {
  const char* title;
  const char* asked;
  std::vector<Step> steps;
};

const History kHistories[] = {
    {"JpegGainsAndLosesItsRaw",
     "IMG_0001.JPG",
     {{Change::kNone, "", "", 0},
      {Change::kCreate, "IMG_0001.CR2", "", 1},
      {Change::kRename, "IMG_0001.CR2", "OTHER_01.CR2", 0},
      {Change::kRename, "OTHER_01.CR2", "img_0001.cr2", 1},
      {Change::kRemove, "img_0001.cr2", "", 0}}},
    {"RawGainsAndLosesItsJpeg",
     "IMG_0001.CR2",
     {{Change::kNone, "", "", 0},
      {Change::kCreate, "IMG_0001.JPG", "", 1},
      {Change::kRename, "IMG_0001.JPG", "OTHER_01.JPG", 0},
      {Change::kRename, "OTHER_01.JPG", "img_0001.jpg", 1},
      {Change::kRemove, "img_0001.jpg", "", 0}}},
};

void PrintTo(const History& history, std::ostream* out) { *out << history.title; }

// Longer than any tick of a file system's clock and than the time a stamp takes to settle.
constexpr auto kSettle = std::chrono::milliseconds(250);

int32_t Ask(const std::string& path) {
  ValueBuffer buffer;
  EXPECT_EQ(GetValue(path, 25, &buffer), Boolean);
  return buffer.As<int32_t>();
}

void Replay(const History& history, bool settle) {
  test::TempDir dir;
  // Other photos, so that the listing holds more than the pair.
  for (const char* other : {"IMG_0002.JPG", "IMG_0002.CR2", "IMG_0003.JPG", "notes.txt"})
    test::WriteFile(dir.Join(other), "x");
  test::WriteFile(dir.Join(history.asked), "x");
  const std::string asked = dir.Join(history.asked);
  for (size_t i = 0; i < history.steps.size(); ++i) {
    const Step& step = history.steps[i];
    SCOPED_TRACE(testing::Message() << "step " << i << ": " << step.from << " -> " << step.to);
    switch (step.change) {
      case Change::kNone:
        break;
      case Change::kCreate:
        test::WriteFile(dir.Join(step.from), "x");
        break;
      case Change::kRename:
        ASSERT_TRUE(test::Rename(dir.Join(step.from), dir.Join(step.to)));
        break;
      case Change::kRemove:
        ASSERT_TRUE(test::RemoveFile(dir.Join(step.from)));
        break;
    }
    EXPECT_EQ(Ask(asked), step.expected) << "right after the change";
    if (settle) {
      std::this_thread::sleep_for(kSettle);
      EXPECT_EQ(Ask(asked), step.expected) << "after a pause (a fresh listing)";
    }
    EXPECT_EQ(Ask(asked), step.expected) << "asked again";
  }
}

class RawCompanionChange : public ::testing::TestWithParam<History> {};

TEST_P(RawCompanionChange, ShowsAtTheNextCall) { Replay(GetParam(), false); }
TEST_P(RawCompanionChange, ShowsAtTheNextCallAfterASettledListing) { Replay(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Folders, RawCompanionChange, ::testing::ValuesIn(kHistories),
                         [](const auto& info) { return std::string(info.param.title); });

// Letter case beyond ASCII: the Windows search ignores it, the Linux one does not; the answer
// from a listing is the search's on both, for a fresh listing and for a kept one. The twins have
// two extensions, so that no lookup finds them and only the search or the listing can.
TEST(RawCompanionChange, LetterCaseBeyondAsciiAsTheSearchTakesIt) {
  test::TempDir dir;
  struct Case {
    const char* asked;
    const char* other;
  };
  const Case cases[] = {{"Éclair.JPG", "éclair.x.CR2"}, {"Жук.jpg", "жук.edit.raw"}, {"Σigma.JPG", "σigma.1.CRW"}};
  for (const Case& c : cases) {
    test::WriteFile(dir.Join(c.asked), "x");
    test::WriteFile(dir.Join(c.other), "x");
  }
  // Persian names, no letter case: a twin either way.
  test::WriteFile(dir.Join("عکس.JPG"), "x");
  test::WriteFile(dir.Join("عکس.CR2"), "x");
  const int32_t folded = test::IsWindows() ? 1 : 0;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "fresh listing" : "kept listing");
    if (round == 1) std::this_thread::sleep_for(kSettle);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.asked);
      EXPECT_EQ(Ask(dir.Join(c.asked)), folded);
      EXPECT_EQ(Ask(dir.Join(c.asked)), folded);
    }
    EXPECT_EQ(Ask(dir.Join("عکس.JPG")), 1);
    EXPECT_EQ(Ask(dir.Join("عکس.CR2")), 1);
  }
}

}  // namespace
}  // namespace pf
