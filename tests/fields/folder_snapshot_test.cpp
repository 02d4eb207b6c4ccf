// Field 25's folder snapshots over the in-memory platform, whose clock and folder stamps the test
// sets: a folder whose stamp stays still (as on a file system with lazy stamps) is listed again
// once its snapshot is older than the lifetime; a moved or unsettled stamp is never trusted; a
// folder that cannot be stamped or listed is probed and searched; folders are kept as their bytes
// fit the budget, the least recently used given up first.
#include "fields/snapshot_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_platform.h"
#include "persianfields.h"

namespace pf {
namespace {

using fake::Op;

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

// A folder /d with IMG.JPG and a clock at `start` that only the test moves.
void Start(uint32_t start, bool settled = true) {
  fake::Reset();
  fake::SetClock(start, 0);
  fake::FakeEntry folder = Entry(u"/d", true);
  folder.settled = settled;
  fake::AddEntry(folder);
  fake::AddEntry(Entry(u"/d/IMG.JPG"));
  fake::AddEntry(Entry(u"/d/IMG_0002.JPG"));
}

// The twin has two extensions, so that no lookup finds it: only a listing or a search can.
const std::u16string kTwin = u"/d/IMG.edit.CR2";

TEST(FolderSnapshot, OlderThanItsLifetimeIsListedAgainThoughTheStampStayedStill) {
  // Also across the wrap of the 32-bit millisecond clock.
  for (const uint32_t start : {1000u, 0xFFFFF000u}) {
    SCOPED_TRACE(start);
    Start(start);
    EXPECT_EQ(Ask(u"/d/IMG.JPG"), 0);
    EXPECT_EQ(Calls(Op::kListFolder), 1);
    fake::AddEntry(Entry(kTwin));  // the folder's stamp does not move
    fake::SetClock(start + kSnapshotLifetimeMs - 1, 0);
    EXPECT_EQ(Ask(u"/d/IMG.JPG"), 0) << "the kept snapshot answers while it is young";
    EXPECT_EQ(Calls(Op::kListFolder), 1);
    EXPECT_EQ(Calls(Op::kSearchFirst), 0);
    fake::SetClock(start + kSnapshotLifetimeMs, 0);
    EXPECT_EQ(Ask(u"/d/IMG.JPG"), 1) << "an old snapshot is not used";
    EXPECT_EQ(Calls(Op::kListFolder), 2);
  }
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

TEST(FolderSnapshot, AMovedStampIsListedAgainAtOnce) {
  Start(1000);
  EXPECT_EQ(Ask(u"/d/IMG.JPG"), 0);
  fake::AddEntry(Entry(kTwin));
  fake::FakeEntry folder = *fake::FindFake(u"/d");
  folder.info.last_write.ticks += 1;
  fake::AddEntry(folder);
  EXPECT_EQ(Ask(u"/d/IMG.JPG"), 1);
  EXPECT_EQ(Calls(Op::kListFolder), 2);
}

TEST(FolderSnapshot, AnUnsettledStampIsNeverTrusted) {
  Start(1000, /*settled=*/false);
  EXPECT_EQ(Ask(u"/d/IMG.JPG"), 0);
  fake::AddEntry(Entry(kTwin));
  EXPECT_EQ(Ask(u"/d/IMG.JPG"), 1);
  EXPECT_EQ(Calls(Op::kListFolder), 2);
}

// A folder stamped just ahead of the clock is settled when it is listed, but the present reaches
// it while the snapshot is young: from then on a change may keep the stamp, so the kept snapshot
// must not answer although the stamp stayed still.
TEST(FolderSnapshot, AStampThatBecameUnsettledIsNotTrusted) {
  Start(1000);
  EXPECT_EQ(Ask(u"/d/IMG.JPG"), 0);
  fake::FakeEntry folder = *fake::FindFake(u"/d");
  folder.settled = false;  // the same stamp, now within a tick of the present
  fake::AddEntry(folder);
  fake::AddEntry(Entry(kTwin));
  EXPECT_EQ(Ask(u"/d/IMG.JPG"), 1);
  EXPECT_EQ(Calls(Op::kListFolder), 2);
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
  const std::u16string folder = u"/d/" + std::u16string(1, static_cast<char16_t>(u'a' + i));
  fake::AddEntry(Entry(folder, true));
  fake::AddEntry(Entry(folder + u"/IMG.JPG"));
  for (int k = 0; k < others; ++k) {
    const std::string number = std::to_string(k);
    fake::AddEntry(Entry(folder + u"/notes" + std::u16string(number.begin(), number.end()) + u".txt"));
  }
  return folder + u"/IMG.JPG";
}

TEST(FolderSnapshot, KeepsEveryFolderOfARoundRobin) {
  Start(1000);
  constexpr int kFolders = 12;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < kFolders; ++i) EXPECT_EQ(Ask(AddFolder(i)), 0);
  }
  EXPECT_EQ(Calls(Op::kListFolder), kFolders) << "each folder listed once";
  EXPECT_EQ(KeptSnapshotCount(), static_cast<size_t>(kFolders));
  ForgetFolderSnapshots();
  EXPECT_EQ(KeptSnapshotCount(), 0u);
  EXPECT_EQ(KeptSnapshotBytes(), 0u);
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

}  // namespace
}  // namespace pf
