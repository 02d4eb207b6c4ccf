// Field 25's kept listings over the in-memory platform, whose clock, folder stamps and watch events
// the test sets: a watched listing answers whatever the clock says and learns each change from
// its watch, in place; one whose watch does not hear every change, or that has no watch, answers
// for a short time only; a moved stamp, a folder gone or lost events are never trusted; a folder
// that cannot be stamped or listed is probed and searched; folders are kept as their bytes fit
// the budget, the least recently used given up first, and their watches end with them.
#include "twin/snapshot_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_platform.h"
#include "persianfields.h"
#include "twin/photo_pair.h"

namespace pf {
namespace {

using fake::Op;
using platform::WatchEvent;
using platform::WatchReach;

fake::FakeEntry Entry(const std::u16string& path, bool folder = false) {
  fake::FakeEntry e;
  e.path = path;
  e.info.attributes = folder ? kAttrDirectory : kAttrArchive;
  e.info.last_write.ticks = 130'040'000'000'000'000;
  return e;
}

// -1 for anything but a Boolean.
int32_t Ask(const std::u16string& path) {
  alignas(4) unsigned char value[8] = {};
  if (ContentGetValueW(path.c_str(), 25, 0, value, sizeof value, 0) != Boolean) return -1;
  int32_t answer;
  std::memcpy(&answer, value, sizeof answer);
  return answer;
}

int Calls(Op op) { return fake::Count().calls[static_cast<int>(op)]; }

// A folder /d with IMG.JPG and a clock at `start` that only the test moves; its listings are
// watched with `reach`.
void Start(uint32_t start, WatchReach reach = WatchReach::kEvery) {
  fake::Reset();
  fake::SetClock(start, 0);
  fake::FakeEntry folder = Entry(u"/d", true);
  folder.reach = reach;
  fake::AddEntry(folder);
  fake::AddEntry(Entry(u"/d/IMG.JPG"));
  fake::AddEntry(Entry(u"/d/IMG_0002.JPG"));
}

// The twin has two extensions, so that no lookup finds it: only a listing or a search can.
const std::u16string kTwin = u"/d/IMG.edit.CR2";

// A file created in /d, its watch told.
void Create(const std::u16string& name) {
  fake::AddEntry(Entry(u"/d/" + name));
  fake::Notify(u"/d", WatchEvent::kNameAdded, name);
}
void Remove(const std::u16string& name) {
  fake::RemoveEntry(u"/d/" + name);
  fake::Notify(u"/d", WatchEvent::kNameRemoved, name);
}

TEST(FolderSnapshot, AListingThatCannotHearEveryChangeAnswersForAShortTimeOnly) {
  // Also across the wrap of the 32-bit millisecond clock.
  for (const WatchReach reach : {WatchReach::kThisMount, WatchReach::kNone}) {
    for (const uint32_t start : {1000u, 0xFFFFFE00u}) {
      SCOPED_TRACE(testing::Message() << "reach " << static_cast<int>(reach) << ", start " << start);
      Start(start, reach);
      EXPECT_EQ(Ask(u"/d/IMG.JPG"), 0);
      EXPECT_EQ(Calls(Op::kListFolder), 1);
      fake::AddEntry(Entry(kTwin));  // behind the mount: no event, the stamp does not move
      fake::SetClock(start + kUnheardLifetimeMs - 1, 0);
      EXPECT_EQ(Ask(u"/d/IMG.JPG"), 0) << "the kept listing answers while it is young";
      EXPECT_EQ(Calls(Op::kListFolder), 1);
      EXPECT_EQ(Calls(Op::kSearchFirst), 0);
      fake::SetClock(start + kUnheardLifetimeMs, 0);
      EXPECT_EQ(Ask(u"/d/IMG.JPG"), 1) << "an old listing is not used";
      EXPECT_EQ(Calls(Op::kListFolder), 2);
    }
  }
}

TEST(FolderSnapshot, AWatchedListingAnswersWhateverTheClockSays) {
  Start(1000);
  EXPECT_EQ(Ask(u"/d/IMG.JPG"), 0);
  for (const uint32_t later : {1001u, 3'000'000u, 500u, 0xFFFFFFF0u}) {
    fake::SetClock(later, 0);
    EXPECT_EQ(Ask(u"/d/IMG.JPG"), 0);
  }
  EXPECT_EQ(Calls(Op::kListFolder), 1);
}

TEST(FolderSnapshot, AKeptSnapshotAnswersWithOneStampReadAndNoLookup) {
  Start(1000);
  fake::AddEntry(Entry(kTwin));
  EXPECT_EQ(Ask(u"/d/IMG.JPG"), 1);
  EXPECT_EQ(Ask(u"/d/IMG_0002.JPG"), 0);
  const int lookups = Calls(Op::kFindEntry), stamps = Calls(Op::kFolderStamp);
  EXPECT_EQ(Ask(u"/d/IMG.JPG"), 1);
  EXPECT_EQ(Calls(Op::kFindEntry), lookups + 1) << "the asked file's own entry only";
  EXPECT_EQ(Calls(Op::kFolderStamp), stamps + 1);
  EXPECT_EQ(Calls(Op::kListFolder), 1);
  EXPECT_EQ(Calls(Op::kSearchFirst), 0);
}

// Each change told by the watch shows at the next call without listing the folder again: a twin
// added answers at once; a twin removed leaves the question to the search (another spelling may
// still be there), which finds what is there.
TEST(FolderSnapshot, ChangesHeardByTheWatchShowAtTheNextCallWithoutAListing) {
  Start(1000);
  fake::AddEntry(Entry(u"/d/B.CR2"));
  EXPECT_EQ(Ask(u"/d/IMG.JPG"), 0);
  EXPECT_EQ(Ask(u"/d/B.CR2"), 0);
  struct Step {
    bool add;
    const char16_t* name;
    const char16_t* asked;
    int32_t expected;
  };
  const Step steps[] = {
      {true, u"IMG.CR2", u"/d/IMG.JPG", 1},       {true, u"IMG.edit.CR2", u"/d/IMG.JPG", 1},
      {false, u"IMG.CR2", u"/d/IMG.JPG", 1},      {false, u"IMG.edit.CR2", u"/d/IMG.JPG", 0},
      {true, u"img.cr2", u"/d/IMG.JPG", 1},       {true, u"notes.txt", u"/d/IMG.JPG", 1},
      {false, u"img.cr2", u"/d/IMG.JPG", 0},      {true, u"IMG.x.RAW", u"/d/IMG.JPG", 1},
      {true, u"B.JPG", u"/d/B.CR2", 1},           {false, u"B.JPG", u"/d/B.CR2", 0},
      {true, u"b.jpg", u"/d/B.CR2", 1},           {false, u"b.jpg", u"/d/B.CR2", 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << (step.add ? "added " : "removed ") << std::string(step.name, step.name + std::u16string(step.name).size()));
    step.add ? Create(step.name) : Remove(step.name);
    EXPECT_EQ(Ask(step.asked), step.expected);
    EXPECT_EQ(Ask(step.asked), step.expected) << "asked again";
  }
  EXPECT_EQ(Calls(Op::kListFolder), 1);
}

// An import: a photo added between every two calls, each asked at once and the older ones again,
// every answer right, and the folder listed once: every new name is taken into the listing in
// place, however many come. Then twins removed (noted: only a search can tell) and added again in
// another letter case, and a listing that outgrows the budget by a name it takes is given up.
TEST(FolderSnapshot, AFolderThatKeepsChangingIsListedOnce) {
  Start(1000);
  constexpr int kPhotos = 1000;
  auto name = [](int i, const char16_t* extension) {
    const std::string number = std::to_string(i);
    return u"P" + std::u16string(number.begin(), number.end()) + extension;
  };
  for (int i = 0; i < kPhotos; ++i) {
    Create(name(i, u".JPG"));
    if (i % 3 == 0) Create(name(i, i % 2 == 0 ? u".CR2" : u".x.raw"));
    ASSERT_EQ(Ask(u"/d/" + name(i, u".JPG")), i % 3 == 0 ? 1 : 0) << i;
    ASSERT_EQ(Ask(u"/d/" + name(i / 2, u".JPG")), (i / 2) % 3 == 0 ? 1 : 0) << i;
  }
  EXPECT_EQ(Calls(Op::kListFolder), 1);
  EXPECT_EQ(Calls(Op::kSearchFirst), 0);

  for (int i = 0; i < 60; i += 6) {
    Remove(name(i, u".CR2"));
    EXPECT_EQ(Ask(u"/d/" + name(i, u".JPG")), 0) << i;
    if (i % 12 == 0) {
      Create(name(i, u".cr2"));
      EXPECT_EQ(Ask(u"/d/" + name(i, u".JPG")), 1) << i;
    }
  }
  EXPECT_EQ(Ask(u"/d/" + name(3, u".JPG")), 1) << "an untouched twin with two extensions";
  EXPECT_EQ(Calls(Op::kListFolder), 1);

  SetSnapshotBudget(KeptSnapshotBytes());
  for (int i = kPhotos; i < kPhotos + 100 && Calls(Op::kListFolder) == 1; ++i) {
    Create(name(i, u".CR2"));
    EXPECT_EQ(Ask(u"/d/IMG_0002.JPG"), 0);
  }
  EXPECT_EQ(Calls(Op::kListFolder), 2) << "a listing grown past the budget is given up, and listed anew";
  EXPECT_EQ(KeptSnapshotCount(), 1u) << "a listing larger than the budget is still kept, alone";
  EXPECT_EQ(Ask(u"/d/" + name(kPhotos, u".JPG")), -1) << "no such file";
  EXPECT_EQ(Ask(u"/d/IMG.JPG"), 0);
  SetSnapshotBudget(kSnapshotBudget);
}

TEST(FolderSnapshot, AFolderGoneOrLostEventsAreListedAgain) {
  for (const WatchEvent::Kind kind : {WatchEvent::kFolderGone, WatchEvent::kAllLost}) {
    Start(1000);
    EXPECT_EQ(Ask(u"/d/IMG.JPG"), 0);
    fake::AddEntry(Entry(kTwin));
    fake::Notify(u"/d", kind);
    EXPECT_EQ(Ask(u"/d/IMG.JPG"), 1);
    EXPECT_EQ(Calls(Op::kListFolder), 2);
    EXPECT_EQ(fake::Count().live_watches, 1) << "the old watch ended, the new one runs";
  }
}

// Without a watch (the system's limit reached), a twin added behind the stamp shows after the
// short time at the latest; a twin removed shows at once, since the listing's 1 is confirmed.
TEST(FolderSnapshot, AFolderThatCannotBeWatchedIsListedAgainAfterTheShortTime) {
  Start(1000);
  platform::RefuseWatchesForTest(true);
  EXPECT_EQ(Ask(u"/d/IMG.JPG"), 0);
  EXPECT_EQ(fake::Count().live_watches, 0);
  fake::AddEntry(Entry(kTwin));
  fake::SetClock(1000 + kUnheardLifetimeMs, 0);
  EXPECT_EQ(Ask(u"/d/IMG.JPG"), 1);
  EXPECT_EQ(Calls(Op::kListFolder), 2);
  fake::RemoveEntry(kTwin);
  EXPECT_EQ(Ask(u"/d/IMG.JPG"), 0) << "a 1 of the listing is confirmed";
  EXPECT_EQ(Calls(Op::kListFolder), 2);
}

// A moved stamp relists a listing without a watch at once; a watched listing asks its watch, not
// the stamp.
TEST(FolderSnapshot, AMovedStampIsListedAgainWhereNoWatchTells) {
  for (const WatchReach reach : {WatchReach::kNone, WatchReach::kEvery}) {
    SCOPED_TRACE(static_cast<int>(reach));
    Start(1000, reach);
    EXPECT_EQ(Ask(u"/d/IMG.JPG"), 0);
    fake::AddEntry(Entry(kTwin));
    fake::FakeEntry folder = *fake::FindFake(u"/d");
    folder.info.last_write.ticks += 1;
    fake::AddEntry(folder);
    if (reach == WatchReach::kEvery) fake::Notify(u"/d", WatchEvent::kNameAdded, kTwin.substr(3));
    EXPECT_EQ(Ask(u"/d/IMG.JPG"), 1);
    EXPECT_EQ(Calls(Op::kListFolder), reach == WatchReach::kNone ? 2 : 1);
  }
}

TEST(FolderSnapshot, AFolderThatCannotBeStampedOrListedIsProbedAndSearched) {
  for (const Op failing : {Op::kListFolder, Op::kFolderStamp}) {
    SCOPED_TRACE(fake::OpName(failing));
    Start(1000);
    fake::AddEntry(Entry(u"/d/IMG_0002.CR2"));
    fake::AddEntry(Entry(kTwin));
    fake::AddEntry(Entry(u"/d/IMG_0003.JPG"));
    fake::FailAlways(failing);
    EXPECT_EQ(Ask(u"/d/IMG_0002.JPG"), 1);  // a probe finds it
    EXPECT_EQ(Ask(u"/d/IMG.JPG"), 1);       // the search finds it
    EXPECT_EQ(Ask(u"/d/IMG_0003.JPG"), 0);
    EXPECT_GT(Calls(Op::kSearchFirst), 0);
  }
}

// Folders /d/a, /d/b, ... each with IMG.JPG, and `others` more names that are neither JPEG nor raw.
std::u16string AddFolder(int i, int others = 0) {
  const std::string number = std::to_string(i);
  const std::u16string folder = u"/d/f" + std::u16string(number.begin(), number.end());
  fake::FakeEntry entry = Entry(folder, true);
  entry.reach = WatchReach::kEvery;
  fake::AddEntry(entry);
  fake::AddEntry(Entry(folder + u"/IMG.JPG"));
  for (int k = 0; k < others; ++k) {
    const std::string number = std::to_string(k);
    fake::AddEntry(Entry(folder + u"/notes" + std::u16string(number.begin(), number.end()) + u".txt"));
  }
  return folder + u"/IMG.JPG";
}

// More folders than the cache once had slots: memory alone bounds them.
TEST(FolderSnapshot, KeepsEveryFolderOfARoundRobin) {
  Start(1000);
  constexpr int kFolders = 300;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < kFolders; ++i) EXPECT_EQ(Ask(AddFolder(i)), 0);
  }
  EXPECT_EQ(Calls(Op::kListFolder), kFolders) << "each folder listed once";
  EXPECT_EQ(KeptSnapshotCount(), static_cast<size_t>(kFolders));
  EXPECT_EQ(fake::Count().live_watches, kFolders);
  ForgetFolderSnapshots();
  EXPECT_EQ(KeptSnapshotCount(), 0u);
  EXPECT_EQ(KeptSnapshotBytes(), 0u);
  EXPECT_EQ(fake::Count().live_watches, 0);
  EXPECT_EQ(fake::Count().closes_of_unknown, 0);
}

// The user's watches are shared with every program the user runs: past kMaxWatchedFolders, a
// folder is kept without one and answers as an unwatched listing does (its 1 confirmed, listed
// again after the short time), while the watched ones keep theirs.
TEST(FolderSnapshot, KeepsNoMoreThanItsShareOfTheUsersWatches) {
  Start(1000);
  const int watched = static_cast<int>(kMaxWatchedFolders);
  const std::u16string first = AddFolder(0);
  ASSERT_EQ(Ask(first), 0);
  for (int i = 1; i < watched; ++i) ASSERT_EQ(Ask(AddFolder(i)), 0);
  EXPECT_EQ(fake::Count().live_watches, watched);
  const std::u16string last = AddFolder(watched);
  EXPECT_EQ(Ask(last), 0);
  EXPECT_EQ(KeptSnapshotCount(), static_cast<size_t>(watched + 1)) << "kept all the same";
  EXPECT_EQ(fake::Count().live_watches, watched) << "its watch ended at once";
  const int listings = Calls(Op::kListFolder);
  fake::SetClock(1000 + kUnheardLifetimeMs, 0);
  EXPECT_EQ(Ask(last), 0);
  EXPECT_EQ(Calls(Op::kListFolder), listings + 1) << "unwatched: listed again after the short time";
  EXPECT_EQ(Ask(first), 0);
  EXPECT_EQ(Calls(Op::kListFolder), listings + 1) << "a watched one answers whatever the clock says";
  ForgetFolderSnapshots();
  EXPECT_EQ(fake::Count().live_watches, 0);
  EXPECT_EQ(fake::Count().closes_of_unknown, 0);
}

TEST(FolderSnapshot, GivesUpTheLeastRecentlyUsedBeyondTheBudget) {
  Start(1000);
  EXPECT_EQ(Ask(AddFolder(0)), 0);
  const size_t one = KeptSnapshotBytes();
  ASSERT_GT(one, 0u);
  SetSnapshotBudget(3 * one);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(Ask(AddFolder(i)), 0);
  EXPECT_EQ(KeptSnapshotCount(), 3u);
  EXPECT_LE(KeptSnapshotBytes(), 3 * one);
  EXPECT_EQ(fake::Count().live_watches, 3) << "the watches of the folders given up ended";
  // The three most recent are kept; the first is listed again.
  int listings = Calls(Op::kListFolder);
  for (int i = 5; i >= 3; --i) EXPECT_EQ(Ask(AddFolder(i)), 0);
  EXPECT_EQ(Calls(Op::kListFolder), listings);
  EXPECT_EQ(Ask(AddFolder(0)), 0);
  EXPECT_EQ(Calls(Op::kListFolder), listings + 1);
  // A folder larger than the budget is still kept, alone.
  SetSnapshotBudget(1);
  EXPECT_EQ(Ask(AddFolder(1)), 0);
  EXPECT_EQ(KeptSnapshotCount(), 1u);
  listings = Calls(Op::kListFolder);
  EXPECT_EQ(Ask(AddFolder(1)), 0);
  EXPECT_EQ(Calls(Op::kListFolder), listings);
  SetSnapshotBudget(kSnapshotBudget);
}

// Only JPEG and raw names are kept: a folder of a thousand notes beside its JPEG holds what a folder
// with the JPEG alone holds.
TEST(FolderSnapshot, NamesOfOtherFilesCostNothing) {
  Start(1000);
  EXPECT_EQ(Ask(AddFolder(0)), 0);
  const size_t alone = KeptSnapshotBytes();
  ForgetFolderSnapshots();
  EXPECT_EQ(Ask(AddFolder(1, 1000)), 0);
  EXPECT_EQ(KeptSnapshotBytes(), alone);
}

// Today's pairs from the same kept listings (twin/photo_pair.h); these come last, since from the
// first pair question on, this process's listings build both indexes.
std::u16string PairOf(const std::u16string& path) {
  const PhotoPairAnswer a = AskPhotoPair(PhotoPairQuestion{path.c_str(), path.size()});
  if (a.presence == PairPresence::kUnknown) return u"?";
  return a.presence == PairPresence::kJpegAndRaw ? std::u16string(a.partner, a.partner_length) : u"-";
}

// A folder of a thousand JPEGs, half with a raw, is listed once for every pair question and field
// 25's: a listing made for one kind of question is made again for both, once.
TEST(FolderSnapshot, PairQuestionsListAFolderOnce) {
  Start(1000);
  for (int i = 0; i < 1000; ++i) {
    const std::string n = std::to_string(i);
    fake::AddEntry(Entry(u"/d/P" + std::u16string(n.begin(), n.end()) + u".jpg"));
    if (i % 2 == 0) fake::AddEntry(Entry(u"/d/P" + std::u16string(n.begin(), n.end()) + u".NEF"));
  }
  EXPECT_EQ(Ask(u"/d/IMG.JPG"), 0);
  EXPECT_EQ(PairOf(u"/d/P0.NEF"), u"P0.jpg");
  const int listings = Calls(Op::kListFolder);
  EXPECT_LE(listings, 2);
  for (int i = 0; i < 1000; ++i) {
    const std::string n = std::to_string(i);
    const std::u16string stem = u"/d/P" + std::u16string(n.begin(), n.end());
    ASSERT_EQ(PairOf(stem + u".jpg"), i % 2 == 0 ? stem.substr(3) + u".NEF" : u"-");
  }
  EXPECT_EQ(Ask(u"/d/IMG.JPG"), 0);
  EXPECT_EQ(Calls(Op::kListFolder), listings);
  EXPECT_EQ(Calls(Op::kSearchFirst), 0);
  // Changes heard by the watch: an added raw at once, a removed one by listing again.
  Create(u"P1.cr3");
  EXPECT_EQ(PairOf(u"/d/P1.jpg"), u"P1.cr3");
  EXPECT_EQ(Calls(Op::kListFolder), listings);
  Remove(u"P1.cr3");
  EXPECT_EQ(PairOf(u"/d/P1.jpg"), u"-");
  EXPECT_EQ(PairOf(u"/d/P3.jpg"), u"-");
  EXPECT_EQ(Calls(Op::kListFolder), listings + 1) << "listed again once for the name removed";
  ForgetFolderSnapshots();
}

// Without a watch (every Windows folder), a pair found is confirmed by a lookup of its name, so
// that a raw removed behind a stamp that did not move never shows; one added shows after the
// short time at most.
TEST(FolderSnapshot, APairWithoutAWatchIsConfirmedByALookup) {
  Start(1000, WatchReach::kNone);
  fake::AddEntry(Entry(u"/d/IMG.dng"));
  EXPECT_EQ(PairOf(u"/d/IMG.JPG"), u"IMG.dng");
  EXPECT_EQ(PairOf(u"/d/IMG.JPG"), u"IMG.dng");
  EXPECT_EQ(Calls(Op::kListFolder), 1);
  fake::RemoveEntry(u"/d/IMG.dng");  // no event, and the stamp stays
  EXPECT_EQ(PairOf(u"/d/IMG.JPG"), u"-");
  fake::AddEntry(Entry(u"/d/IMG_0002.ARW"));
  fake::SetClock(1000 + kUnheardLifetimeMs, 0);
  EXPECT_EQ(PairOf(u"/d/IMG_0002.JPG"), u"IMG_0002.ARW");
  ForgetFolderSnapshots();
}

}  // namespace
}  // namespace pf
