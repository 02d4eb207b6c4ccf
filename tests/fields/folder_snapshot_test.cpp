// Field 25's folder snapshots over the in-memory platform, whose clock and folder stamps the test
// sets: a folder whose stamp stays still (as on a file system with lazy stamps) is listed again
// once its snapshot is older than the lifetime; a moved or unsettled stamp is never trusted; a
// folder that cannot be stamped or listed is probed and searched; a few folders at most are kept.
#include "fields/folder_snapshot.h"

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

TEST(FolderSnapshot, KeepsAFewFoldersAndForgetsThem) {
  Start(1000);
  for (char16_t f = u'a'; f < u'a' + 6; ++f) {
    const std::u16string folder = std::u16string(u"/d/") + f;
    fake::AddEntry(Entry(folder, true));
    fake::AddEntry(Entry(folder + u"/IMG.JPG"));
    EXPECT_EQ(Ask(folder + u"/IMG.JPG"), 0);
  }
  EXPECT_EQ(KeptSnapshotCount(), kSnapshotSlots);
  // The most recent folders are the ones kept: asking the last again lists nothing.
  const int listings = Calls(Op::kListFolder);
  EXPECT_EQ(Ask(u"/d/f/IMG.JPG"), 0);
  EXPECT_EQ(Calls(Op::kListFolder), listings);
  EXPECT_EQ(Ask(u"/d/a/IMG.JPG"), 0);
  EXPECT_EQ(Calls(Op::kListFolder), listings + 1);
  ForgetFolderSnapshots();
  EXPECT_EQ(KeptSnapshotCount(), 0u);
}

}  // namespace
}  // namespace pf
