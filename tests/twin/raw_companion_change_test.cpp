// Field 25 while the folder changes: a twin created, renamed away, renamed back in another letter
// case and removed, each right after a call, shows at the very next call. Every history runs
// twice: without pauses, and with a pause after each change, so that one call lists the folder,
// the next answers from its kept listing, and the change made right after that must still show at
// the next call. The same histories run in a folder whose stamp is put years ahead of the clock
// (or a few seconds) after every change, and over twelve folders asked in turn; then an import,
// a kept folder removed or moved away, one folder by two paths, and (tests/fields/mounts.sh) a
// file system unmounted under a kept folder and a system that allows no watch.
//
// A change shows at the next call where the plug-in watches the folder, or where the change moved
// the folder's times. Where it has no watch (the machine's inotify instances or watches all taken
// by other programs, which share them; every folder on Windows) and the times did not move (a
// change within the file system's tick), the rule of a listing without a watch holds instead: a
// twin gone shows at the next call, a twin added within the short time of such a listing. The
// test finds out which holds at each change (NextAnswers) and checks that.
//
// On a file system with coarse stamps, PF_STAMP_TICK_MS (1000 for one-second stamps:
// tests/fields/mounts.sh sets it) makes every other change wait for the start of a tick, so that,
// after the pause of 250 ms, the listing falls in the tick of that change and the next change
// lands in the same tick again: the folder's stamp then does not move, which a listing that
// trusted stamps would miss.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "calendar/file_time.h"
#include "field_test_util.h"
#include "fixture_files.h"
#include "platform/platform.h"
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

// How the answers of the calls after a change made in one folder are checked: the truth at once
// where the plug-in watches the folder or the change moved the folder's times (a listing without
// a watch is made again when they move); elsewhere (twin/snapshot_cache.h) a twin gone still
// shows at once, since an unwatched listing's answers of yes are confirmed, but a twin added shows
// within the short time that such a listing answers. The test then asks until it shows, for ten
// seconds at most: the verdict is that it shows, not how soon.
class NextAnswers {
 public:
  explicit NextAnswers(std::string folder) : folder_(test::U16(folder + test::Separator())), path_(std::move(folder)) {}

  // Around each change (or set of changes) made in the folder.
  void BeforeChange() { have_before_ = platform::ReadFolderStamp(folder_.data(), folder_.size(), &before_); }
  void AfterChange() {
    platform::FolderStamp after;
    const bool moved = !have_before_ || !platform::ReadFolderStamp(folder_.data(), folder_.size(), &after) ||
                       !platform::SameFolderUnchanged(before_, after);
    at_once_ = moved || test::FolderWatched(path_);
  }

  void Expect(const std::string& asked, int32_t expected, const std::string& when) {
    if (at_once_ || expected == 0) {
      EXPECT_EQ(Ask(asked), expected) << when;
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    int32_t got = Ask(asked);
    if (got != expected) ++waits_;
    while (got != expected && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      got = Ask(asked);
    }
    EXPECT_EQ(got, expected) << when << " (no watch, the folder's times unmoved: within the short time)";
  }
  // How many answers had to be waited for.
  int waits() const { return waits_; }

 private:
  std::u16string folder_;
  std::string path_;
  platform::FolderStamp before_{};
  bool have_before_ = false;
  bool at_once_ = true;
  int waits_ = 0;
};

// The tick of the file system under test in milliseconds, from PF_STAMP_TICK_MS; 0 when unset.
int64_t StampTickMs() {
  const char* text = std::getenv("PF_STAMP_TICK_MS");
  return text != nullptr ? std::atoll(text) : 0;
}

// Waits until the wall clock has just passed a multiple of `tick_ms`.
void WaitForTickStart(int64_t tick_ms) {
  using namespace std::chrono;
  const int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  std::this_thread::sleep_for(milliseconds(tick_ms - now % tick_ms + 20));
}

// The present as a stamp: 100-ns ticks since 1601-01-01 UTC.
uint64_t NowTicks() {
  using namespace std::chrono;
  const int64_t since_1970 = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  return static_cast<uint64_t>(since_1970 * 10 + kUnixEpochTicks);
}

// Done to the folder after it is made and after every change (the folder's path is given).
using Restamp = std::function<void(const std::string& folder, size_t step)>;

void Replay(const History& history, bool settle, const Restamp& restamp = nullptr) {
  test::TempDir dir;
  // Other photos, so that the listing holds more than the pair.
  for (const char* other : {"IMG_0002.JPG", "IMG_0002.CR2", "IMG_0003.JPG", "notes.txt"})
    test::WriteFile(dir.Join(other), "x");
  test::WriteFile(dir.Join(history.asked), "x");
  const std::string asked = dir.Join(history.asked);
  NextAnswers next(dir.path());
  const int64_t tick_ms = StampTickMs();
  for (size_t i = 0; i < history.steps.size(); ++i) {
    const Step& step = history.steps[i];
    SCOPED_TRACE(testing::Message() << "step " << i << ": " << step.from << " -> " << step.to);
    // Steps 1 and 3 start a tick; steps 2 and 4 follow in the same tick, right after the kept listing.
    if (tick_ms > 0 && settle && i % 2 == 1) WaitForTickStart(tick_ms);
    next.BeforeChange();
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
    if (restamp) restamp(dir.path(), i);
    next.AfterChange();
    next.Expect(asked, step.expected, "right after the change");
    if (settle) {
      std::this_thread::sleep_for(kSettle);
      next.Expect(asked, step.expected, "after a pause (a fresh listing)");
    }
    next.Expect(asked, step.expected, "asked again");
  }
}

class RawCompanionChange : public ::testing::TestWithParam<History> {};

TEST_P(RawCompanionChange, ShowsAtTheNextCall) { Replay(GetParam(), false); }
TEST_P(RawCompanionChange, ShowsAtTheNextCallAfterASettledListing) { Replay(GetParam(), true); }

// The folder's last-write stamp put ahead of the clock after every change, each time to another
// value: years ahead (a camera card, an archive extracted with its stamps) and three seconds ahead
// (a share whose clock runs ahead). Each change is followed by a pause, so that the folder's
// change time settles and the listing is kept.
TEST_P(RawCompanionChange, ShowsAtTheNextCallInAFolderStampedAhead) {
  const struct {
    const char* name;
    std::function<uint64_t(size_t)> stamp;
  } kinds[] = {
      {"2035", [](size_t step) { return test::UtcTicks(2035, 1, 1, 0, 0, static_cast<int>(step)); }},
      {"three seconds ahead", [](size_t) { return NowTicks() + 30'000'000; }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    Replay(GetParam(), true, [&](const std::string& folder, size_t step) {
      ASSERT_TRUE(test::SetStamps(folder, 0, 0, kind.stamp(step))) << folder;
    });
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, RawCompanionChange, ::testing::ValuesIn(kHistories),
                         [](const auto& info) { return std::string(info.param.title); });

// A host that asks one file of each of twelve folders in turn (a search-results view sorted by the
// column): every answer right, also when a twin comes or goes in one folder between two turns.
TEST(RawCompanionChange, TwelveFoldersAskedInTurn) {
  test::TempDir dir;
  const std::string sep(1, test::Separator());
  constexpr int kFolders = 12, kPhotos = 20;
  std::vector<std::string> folders;
  for (int f = 0; f < kFolders; ++f) {
    folders.push_back(dir.Join("f" + std::to_string(f)));
    ASSERT_TRUE(test::MakeDir(folders.back()));
    for (int i = 0; i < kPhotos; ++i) {
      const std::string stem = folders.back() + sep + "IMG_" + std::to_string(i);
      test::WriteFile(stem + ".JPG", "x");
      if ((i + f) % 4 == 0) test::WriteFile(stem + ".edit.CR2", "x");  // found by the listing only
    }
  }
  auto expected = [&](int f, int i) { return (i + f) % 4 == 0 ? 1 : 0; };
  for (int round = 0; round < 3; ++round) {
    if (round == 1) std::this_thread::sleep_for(kSettle);  // a pause: the kept listings answer
    for (int i = 0; i < kPhotos; ++i) {
      for (int f = 0; f < kFolders; ++f) {
        const std::string stem = folders[f] + sep + "IMG_" + std::to_string(i);
        ASSERT_EQ(Ask(stem + ".JPG"), expected(f, i)) << "round " << round << ", " << stem;
      }
    }
  }
  // A twin created in one folder and removed from another, right after their last calls.
  const std::string gains = folders[1] + sep + "IMG_0", loses = folders[3] + sep + "IMG_1";
  NextAnswers next(folders[1]);
  next.BeforeChange();
  test::WriteFile(gains + ".x.RAW", "x");
  next.AfterChange();
  ASSERT_TRUE(test::RemoveFile(loses + ".edit.CR2"));
  next.Expect(gains + ".JPG", 1, "a twin created");
  EXPECT_EQ(Ask(loses + ".JPG"), 0);
  EXPECT_EQ(Ask(folders[0] + sep + "IMG_0.JPG"), 1);
}

// An import: photos arrive one by one (a JPEG, every third with its raw file, now and then a raw
// file of an earlier one removed) while the host asks the newest and an earlier one after each
// arrival. The test makes every change itself between two calls, so the truth at each call is
// what it has made so far, whatever the pace. 1,000 photos, or PF_IMPORT_PHOTOS (a slow file
// system in tests/fields/mounts.sh). Without a watch, on a file system whose times move by whole
// seconds, a twin added may take up to a second to show (NextAnswers): once 100 photos have shown
// every kind of step and 100 answers had to be waited for, the import stops there.
TEST(RawCompanionChange, AnImportAskedThroughout) {
  test::TempDir dir;
  const char* count = std::getenv("PF_IMPORT_PHOTOS");
  const int kPhotos = count != nullptr ? std::max(50, std::atoi(count)) : 1000;
  std::vector<bool> has_raw(kPhotos, false);
  auto stem = [&](int i) { return dir.Join("P" + std::to_string(10000 + i)); };
  NextAnswers next(dir.path());
  for (int i = 0; i < kPhotos; ++i) {
    SCOPED_TRACE(i);
    next.BeforeChange();
    test::WriteFile(stem(i) + ".JPG", "x");
    if (i % 3 == 0) {
      test::WriteFile(stem(i) + (i % 2 == 0 ? ".CR2" : ".x.raw"), "x");
      has_raw[i] = true;
    }
    if (i % 50 == 49 && has_raw[i - 48]) {
      ASSERT_TRUE(test::RemoveFile(stem(i - 48) + ((i - 48) % 2 == 0 ? ".CR2" : ".x.raw")));
      has_raw[i - 48] = false;
    }
    next.AfterChange();
    next.Expect(stem(i) + ".JPG", has_raw[i] ? 1 : 0, "the newest");
    next.Expect(stem(i / 2) + ".JPG", has_raw[i / 2] ? 1 : 0, "an earlier one");
    next.Expect(stem(i - i % 50) + ".JPG", has_raw[i - i % 50] ? 1 : 0, "the first of fifty");
    if (HasFailure() || (i >= 100 && next.waits() >= 100)) return;
  }
}

// A kept folder removed, or moved away, and another made under its path: the next call answers for
// the new one.
TEST(RawCompanionChange, AFolderRemovedOrMovedWhileKept) {
  test::TempDir dir;
  const std::string sub = dir.Join("sub"), sep(1, test::Separator());
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "moved away" : "removed");
    ASSERT_TRUE(test::MakeDir(sub));
    test::WriteFile(sub + sep + "IMG.JPG", "x");
    test::WriteFile(sub + sep + "IMG.CR2", "x");
    EXPECT_EQ(Ask(sub + sep + "IMG.JPG"), 1);
    EXPECT_EQ(Ask(sub + sep + "IMG.JPG"), 1);
    if (moved) {
      ASSERT_TRUE(test::Rename(sub, dir.Join("old")));
    } else {
      ASSERT_TRUE(test::RemoveFile(sub + sep + "IMG.JPG"));
      ASSERT_TRUE(test::RemoveFile(sub + sep + "IMG.CR2"));
      ASSERT_TRUE(test::RemoveDir(sub));
    }
    ASSERT_TRUE(test::MakeDir(sub));
    test::WriteFile(sub + sep + "IMG.JPG", "x");
    test::WriteFile(sub + sep + "IMG.edit.CR2.txt", "x");
    EXPECT_EQ(Ask(sub + sep + "IMG.JPG"), 0);
    NextAnswers next(sub);
    next.BeforeChange();
    test::WriteFile(sub + sep + "IMG.edit.CR2", "x");
    next.AfterChange();
    next.Expect(sub + sep + "IMG.JPG", 1, "a twin created in the new folder");
    ASSERT_TRUE(test::RemoveFile(sub + sep + "IMG.JPG"));
    ASSERT_TRUE(test::RemoveFile(sub + sep + "IMG.edit.CR2"));
    ASSERT_TRUE(test::RemoveFile(sub + sep + "IMG.edit.CR2.txt"));
    ASSERT_TRUE(test::RemoveDir(sub));
  }
}

// One folder reached by two paths (a symbolic link in the path; or the two folders that
// PF_TWO_PATHS names, "first|second", such as a bind mount tests/fields/mounts.sh makes): a change
// made through either shows at the next call through the other, each path having its own kept
// listing.
TEST(RawCompanionChange, TheSameFolderByTwoPaths) {
  test::TempDir dir;
  const std::string sep(1, test::Separator());
  std::string paths[2];
  if (const char* given = std::getenv("PF_TWO_PATHS")) {
    const std::string text = given;
    const size_t bar = text.find('|');
    ASSERT_NE(bar, std::string::npos) << text;
    paths[0] = text.substr(0, bar) + sep;
    paths[1] = text.substr(bar + 1) + sep;
  } else {
    ASSERT_TRUE(test::MakeDir(dir.Join("real")));
    if (!test::MakeSymbolicLink(dir.Join("real"), dir.Join("link"), true)) GTEST_SKIP() << "no symbolic links here";
    paths[0] = dir.Join("real") + sep;
    paths[1] = dir.Join("link") + sep;
  }
  test::WriteFile(paths[0] + "IMG.JPG", "x");
  test::WriteFile(paths[0] + "IMG_2.JPG", "x");
  // One folder: its watch and its times are the same by either path.
  NextAnswers next(paths[0].substr(0, paths[0].size() - 1));
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const std::string& through = paths[round % 2];
    const std::string& other = paths[1 - round % 2];
    EXPECT_EQ(Ask(paths[0] + "IMG.JPG"), 0);
    EXPECT_EQ(Ask(paths[1] + "IMG.JPG"), 0);
    next.BeforeChange();
    test::WriteFile(through + "IMG.a.CR2", "x");
    next.AfterChange();
    next.Expect(other + "IMG.JPG", 1, "created, asked through the other path");
    next.Expect(through + "IMG.JPG", 1, "created, asked through its own path");
    next.BeforeChange();
    ASSERT_TRUE(test::Rename(through + "IMG.a.CR2", through + "IMG_2.a.CR2"));
    next.AfterChange();
    EXPECT_EQ(Ask(other + "IMG.JPG"), 0);
    next.Expect(other + "IMG_2.JPG", 1, "renamed, asked through the other path");
    EXPECT_EQ(Ask(through + "IMG.JPG"), 0);
    ASSERT_TRUE(test::RemoveFile(other + "IMG_2.a.CR2"));
    EXPECT_EQ(Ask(through + "IMG_2.JPG"), 0);
  }
  ASSERT_TRUE(test::RemoveFile(paths[0] + "IMG.JPG"));
  ASSERT_TRUE(test::RemoveFile(paths[0] + "IMG_2.JPG"));
}

// Where no watch can be added (the system's limit reached: tests/fields/mounts.sh sets PF_NO_WATCH
// in a user namespace that allows none): a twin removed shows at the next call, a twin added
// within the short time of an unwatched listing (a second). The test waits for the latter, ten
// seconds at most: the verdict is that it shows, not how soon.
TEST(RawCompanionChange, WhereNoWatchCanBeAdded) {
  if (std::getenv("PF_NO_WATCH") == nullptr) GTEST_SKIP() << "PF_NO_WATCH unset";
  test::TempDir dir;
  for (const char* name : {"IMG.JPG", "IMG.x.CR2", "IMG_2.JPG", "notes.txt"}) test::WriteFile(dir.Join(name), "x");
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(Ask(dir.Join("IMG.JPG")), 1);
    EXPECT_EQ(Ask(dir.Join("IMG_2.JPG")), 0);
    ASSERT_TRUE(test::Rename(dir.Join("IMG.x.CR2"), dir.Join("IMG_2.x.CR2")));
    EXPECT_EQ(Ask(dir.Join("IMG.JPG")), 0) << "a twin gone shows at once";
    const auto start = std::chrono::steady_clock::now();
    while (Ask(dir.Join("IMG_2.JPG")) != 1 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Ask(dir.Join("IMG_2.JPG")), 1) << "a twin added shows within the short time";
    ASSERT_TRUE(test::Rename(dir.Join("IMG_2.x.CR2"), dir.Join("IMG.x.CR2")));
    EXPECT_EQ(Ask(dir.Join("IMG_2.JPG")), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(round * 300));
  }
}

// A file system unmounted under a kept folder, and another mounted in its place, by the command
// that PF_REMOUNT names (tests/fields/mounts.sh), the folder being PF_REMOUNT_DIR: the next call
// answers for what is mounted now. The command finds IMG.JPG alone in the first and IMG.JPG with
// IMG.x.CR2 in the second.
TEST(RawCompanionChange, AFileSystemUnmountedUnderAKeptFolder) {
  const char* command = std::getenv("PF_REMOUNT");
  const char* folder = std::getenv("PF_REMOUNT_DIR");
  if (command == nullptr || folder == nullptr) GTEST_SKIP() << "PF_REMOUNT and PF_REMOUNT_DIR unset";
  const std::string asked = std::string(folder) + test::Separator() + "IMG.JPG";
  EXPECT_EQ(Ask(asked), 0);
  EXPECT_EQ(Ask(asked), 0);
  ASSERT_EQ(std::system(command), 0) << command;
  EXPECT_EQ(Ask(asked), 1);
}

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
