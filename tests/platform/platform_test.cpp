// The platform seam on each side: local time, directory entries, folder searches, folder stamps
// and listings, narrow lengths and sequential reads. (Stamps to calendar records and back:
// tests/calendar/file_time_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "calendar/file_time.h"
#include "platform/platform.h"
#include "platform/stamp_tick.h"
#include "test_support.h"

namespace pf {
namespace {

using test::U16;

// The offset this process runs under today: Tehran keeps +03:30 all year since 2023, UTC none.
int64_t ExpectedOffsetMinutes() {
  const char* tz = std::getenv("TZ");
  return tz != nullptr && std::strcmp(tz, "Asia/Tehran") == 0 ? 210 : 0;
}

TEST(LocalTime, ShiftsByTheZonesOffsetBothWays) {
  const int64_t offset = ExpectedOffsetMinutes();
  const uint64_t utc = test::UtcTicks(2025, 3, 20, 20, 30, 0, 123) + 4567;  // sub-millisecond ticks too
  SYSTEMTIME local{};
  ASSERT_TRUE(platform::StampToLocalTime(FileStamp{utc}, &local));
  uint64_t local_ticks = 0;
  ASSERT_TRUE(SystemTimeToTicks(local, &local_ticks));
  EXPECT_EQ(static_cast<int64_t>(local_ticks) - static_cast<int64_t>(utc - 4567), offset * 60 * kTicksPerSecond)
      << "local " << local.wYear << "-" << local.wMonth << "-" << local.wDay << " " << local.wHour << ":" << local.wMinute;
  FileStamp back{};
  ASSERT_TRUE(platform::LocalTimeToStamp(local, FileStamp{utc}, &back));
  EXPECT_EQ(back.ticks, utc - 4567) << "a stamp read and written back must come back to the millisecond";
}

// A summer stamp of Tehran's last years of summer time: the Linux library shows it by the rules
// of its date (+04:30, as ls does), the DLL by the offset of today (+03:30, as Windows' own file
// lists do). Either way it comes back exactly.
TEST(LocalTime, SummerStampOfTehranByTheRuleOfEachSystem) {
  const int64_t offset = ExpectedOffsetMinutes();
  const uint64_t utc = test::UtcTicks(2021, 7, 1, 5, 30, 0, 250);
  SYSTEMTIME local{};
  ASSERT_TRUE(platform::StampToLocalTime(FileStamp{utc}, &local));
  const int summer = offset != 0 && !test::IsWindows() ? 60 : 0;
  const int64_t minutes = 5 * 60 + 30 + offset + summer;
  EXPECT_EQ(local.wHour, minutes / 60);
  EXPECT_EQ(local.wMinute, minutes % 60);
  EXPECT_EQ(local.wMilliseconds, 250);
  FileStamp back{};
  ASSERT_TRUE(platform::LocalTimeToStamp(local, FileStamp{utc}, &back));
  EXPECT_EQ(back.ticks, utc);
}

// The Linux rule in zones and years chosen for their rules, with the zone set in this process.
// Each stamp's local time is the one `TZ=zone date -d @seconds` shows, worked out by hand from
// the zones' published rules, and comes back to the stamp.
struct ZoneCase {
  const char* name;
  const char* zone;
  int year, month, day, hour, minute;  // UTC
  int local_day, local_hour, local_minute;
};
const ZoneCase kZoneCases[] = {
    {"TehranSummer2021", "Asia/Tehran", 2021, 7, 1, 5, 30, 1, 10, 0},           // +04:30
    {"TehranWinter2021", "Asia/Tehran", 2021, 1, 1, 6, 30, 1, 10, 0},           // +03:30
    {"TehranSummer2022", "Asia/Tehran", 2022, 7, 1, 5, 30, 1, 10, 0},           // the last summer time
    {"TehranSummer2023", "Asia/Tehran", 2023, 7, 1, 6, 30, 1, 10, 0},           // none since
    {"TehranAfterMidnightInSummer", "Asia/Tehran", 2021, 5, 5, 20, 0, 6, 0, 30},  // the next day
    {"BerlinSummer", "Europe/Berlin", 2021, 7, 1, 8, 0, 1, 10, 0},              // +02:00
    {"BerlinWinter", "Europe/Berlin", 2021, 12, 1, 9, 0, 1, 10, 0},             // +01:00
    {"BerlinRepeatedHourFirst", "Europe/Berlin", 2021, 10, 31, 0, 30, 31, 2, 30},
    {"BerlinRepeatedHourSecond", "Europe/Berlin", 2021, 10, 31, 1, 30, 31, 2, 30},
};

// Sets TZ for one test and puts the one CTest gave back afterwards.
class ZoneRules : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::IsWindows()) GTEST_SKIP() << "the DLL shifts every stamp by the present offset";
    const char* tz = std::getenv("TZ");
    saved_ = tz != nullptr ? tz : "UTC";
  }
  void TearDown() override {
    if (!test::IsWindows()) test::SetTimeZone(saved_);
  }
  std::string saved_;
};

TEST_F(ZoneRules, StampsShowByTheRulesOfTheirDateAndComeBack) {
  for (const ZoneCase& row : kZoneCases) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(test::SetTimeZone(row.zone));
    const uint64_t utc = test::UtcTicks(row.year, row.month, row.day, row.hour, row.minute, 45, 678) + 9;
    SYSTEMTIME local{};
    ASSERT_TRUE(platform::StampToLocalTime(FileStamp{utc}, &local));
    EXPECT_EQ(local.wDay, row.local_day);
    EXPECT_EQ(local.wHour, row.local_hour);
    EXPECT_EQ(local.wMinute, row.local_minute);
    EXPECT_EQ(local.wSecond, 45);
    EXPECT_EQ(local.wMilliseconds, 678);
    FileStamp back{};
    ASSERT_TRUE(platform::LocalTimeToStamp(local, FileStamp{utc}, &back));
    EXPECT_EQ(back.ticks, utc - 9) << "written back unchanged, the stamp must not move";
  }
}

// 02:30 on 2021-10-31 happens twice in Berlin: the stamp read decides which, by its offset (a
// summer stamp moved to that day stays on summer time), else by nearness.
TEST_F(ZoneRules, TheRepeatedHourFollowsTheStampItWasReadFrom) {
  ASSERT_TRUE(test::SetTimeZone("Europe/Berlin"));
  const SYSTEMTIME repeated{2021, 10, 0, 31, 2, 30, 0, 0};
  const uint64_t first = test::UtcTicks(2021, 10, 31, 0, 30, 0);   // summer time, +02:00
  const uint64_t second = test::UtcTicks(2021, 10, 31, 1, 30, 0);  // winter time, +01:00
  struct {
    const char* name;
    uint64_t near;
    uint64_t expected;
  } const rows[] = {
      {"the first itself", first, first},
      {"the second itself", second, second},
      {"a summer stamp", test::UtcTicks(2021, 7, 1, 8, 0, 0), first},
      {"a winter stamp", test::UtcTicks(2021, 12, 1, 9, 0, 0), second},
      {"a summer stamp of another year", test::UtcTicks(2019, 6, 1, 8, 0, 0), first},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FileStamp stamp{};
    ASSERT_TRUE(platform::LocalTimeToStamp(repeated, FileStamp{row.near}, &stamp));
    EXPECT_EQ(stamp.ticks, row.expected);
  }
}

// A local time the clocks skip never happens: no stamp stands for it.
TEST_F(ZoneRules, TheSkippedHourHasNoStamp) {
  struct {
    const char* zone;
    SYSTEMTIME skipped;
    SYSTEMTIME just_before;
    uint64_t just_before_utc;
  } const rows[] = {
      {"Europe/Berlin", {2021, 3, 0, 28, 2, 30, 0, 0}, {2021, 3, 0, 28, 1, 59, 59, 0},
       test::UtcTicks(2021, 3, 28, 0, 59, 59)},
      {"Asia/Tehran", {2021, 3, 0, 22, 0, 30, 0, 0}, {2021, 3, 0, 21, 23, 59, 59, 0},
       test::UtcTicks(2021, 3, 21, 20, 29, 59)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.zone);
    ASSERT_TRUE(test::SetTimeZone(row.zone));
    FileStamp stamp{12345};
    EXPECT_FALSE(platform::LocalTimeToStamp(row.skipped, FileStamp{row.just_before_utc}, &stamp));
    EXPECT_EQ(stamp.ticks, 12345u) << "nothing written on failure";
    ASSERT_TRUE(platform::LocalTimeToStamp(row.just_before, FileStamp{row.just_before_utc}, &stamp));
    EXPECT_EQ(stamp.ticks, row.just_before_utc);
  }
}

class PlatformFiles : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::u16string P(const std::string& name) { return U16(dir.Join(name)); }
};

TEST_F(PlatformFiles, EntryOfFileAndFolder) {
  const uint64_t since = test::NowTicks();
  test::WriteFile(dir.Join("plain.txt"), std::string(1500, 'x'));
  ASSERT_TRUE(test::MakeDir(dir.Join("sub")));
  const uint64_t written = test::UtcTicks(2013, 1, 9, 10, 20, 30, 456);
  ASSERT_TRUE(test::SetStamps(dir.Join("plain.txt"), 0, test::UtcTicks(2014, 2, 3, 1, 2, 3), written));

  EntryInfo entry{};
  ASSERT_TRUE(platform::FindEntry(P("plain.txt").c_str(), &entry));
  EXPECT_EQ(entry.size, 1500u);
  EXPECT_EQ(entry.last_write.ticks, written);
  // Any reader moves the last access to the present, where it shows nothing of the listing.
  if (!test::ReaderMayHaveMoved(entry.last_access.ticks, since))
    EXPECT_EQ(entry.last_access.ticks, test::UtcTicks(2014, 2, 3, 1, 2, 3)) << entry.last_access.ticks;
  EXPECT_EQ(entry.attributes & (kAttrDirectory | kAttrReadOnly), 0u);
  EXPECT_NE(entry.attributes & kAttrArchive, 0u);

  ASSERT_TRUE(platform::FindEntry(P("sub").c_str(), &entry));
  EXPECT_NE(entry.attributes & kAttrDirectory, 0u);
  EXPECT_EQ(entry.attributes & kAttrArchive, 0u);

  ASSERT_TRUE(test::SetReadOnly(dir.Join("plain.txt"), true));
  ASSERT_TRUE(platform::FindEntry(P("plain.txt").c_str(), &entry));
  EXPECT_NE(entry.attributes & kAttrReadOnly, 0u);
  ASSERT_TRUE(test::SetReadOnly(dir.Join("plain.txt"), false));

  EXPECT_FALSE(platform::FindEntry(P("missing").c_str(), &entry));
  EXPECT_FALSE(platform::FindEntry(u"", &entry));
}

// A path given as bytes (UTF-8 here, which both systems take) finds what its UTF-16 form finds;
// bytes no path can be are refused before the system is asked.
TEST_F(PlatformFiles, EntryOfAPathGivenAsBytes) {
  const std::string name = "\u0633\u0641\u0631 \u0646\u0648\u0631\u0648\u0632.txt";  // "safar-e nowruz.txt"
  test::WriteFile(dir.Join(name), std::string(700, 'x'));
  const uint64_t written = test::UtcTicks(2021, 7, 1, 5, 30, 0);
  ASSERT_TRUE(test::SetStamps(dir.Join(name), 0, written, written));
  const std::string path = dir.Join(name);

  EntryInfo by_bytes{}, by_units{};
  ASSERT_TRUE(platform::FindEntryOfBytes(path.data(), path.size(), &by_bytes));
  ASSERT_TRUE(platform::FindEntry(P(name).c_str(), &by_units));
  EXPECT_EQ(by_bytes.size, 700u);
  EXPECT_EQ(by_bytes.size, by_units.size);
  EXPECT_EQ(by_bytes.last_write.ticks, by_units.last_write.ticks);
  EXPECT_EQ(by_bytes.attributes, by_units.attributes);

  const std::string missing = dir.Join("missing.txt");
  const std::string with_zero = path + std::string(1, '\0') + "x";
  EXPECT_FALSE(platform::FindEntryOfBytes(missing.data(), missing.size(), &by_bytes));
  EXPECT_FALSE(platform::FindEntryOfBytes(with_zero.data(), with_zero.size(), &by_bytes));
  EXPECT_FALSE(platform::FindEntryOfBytes(path.data(), 0, &by_bytes));
}

TEST_F(PlatformFiles, WildcardsInAPathNameNothing) {
  // On Windows '*' and '?' cannot stand in a name; a lookup must not turn into a search.
  test::WriteFile(dir.Join("a.txt"), "a");
  EntryInfo entry{};
  EXPECT_FALSE(platform::FindEntry(P("*.txt").c_str(), &entry));
  EXPECT_FALSE(platform::FindEntry(P("?.txt").c_str(), &entry));
}

std::vector<std::string> Matches(const std::u16string& pattern) {
  std::vector<std::string> names;
  platform::MatchName name{};
  platform::Search* search = platform::SearchFirst(pattern.c_str(), &name);
  if (search == nullptr) return names;
  do names.push_back(test::U8(name.units));
  while (platform::SearchNext(search, &name));
  platform::SearchClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(PlatformFiles, StemSearchMatchesStemAndDotNamesWithoutCase) {
  for (const char* name : {"IMG_0001.JPG", "img_0001.cr2", "IMG_0001", "IMG_00011.CR2", "IMG_0001X.RAW", "other.CR2"})
    test::WriteFile(dir.Join(name), "x");
  ASSERT_TRUE(test::MakeDir(dir.Join("IMG_0001.RAW")));
  EXPECT_EQ(Matches(P("IMG_0001.*")),
            (std::vector<std::string>{"IMG_0001", "IMG_0001.JPG", "IMG_0001.RAW", "img_0001.cr2"}));
  EXPECT_EQ(Matches(P("img_0001.jpg")), (std::vector<std::string>{"IMG_0001.JPG"}));
  EXPECT_TRUE(Matches(P("IMG_0002.*")).empty());
  EXPECT_TRUE(Matches(P("nofolder") + u"/x.*").empty());
}

TEST_F(PlatformFiles, SearchReadsNoGlobCharacters) {
  if (test::IsWindows()) GTEST_SKIP() << "Windows names cannot hold '*', '?' or '['";
  for (const char* name : {"a*b.JPG", "a*b.CR2", "aXb.CR2", "a?c.CR2", "abc.CR2", "[x].CR2", "x.CR2"})
    test::WriteFile(dir.Join(name), "x");
  EXPECT_EQ(Matches(P("a*b.*")), (std::vector<std::string>{"a*b.CR2", "a*b.JPG"}));
  EXPECT_EQ(Matches(P("a?c.*")), (std::vector<std::string>{"a?c.CR2"}));
  EXPECT_EQ(Matches(P("[x].*")), (std::vector<std::string>{"[x].CR2"}));
  EXPECT_EQ(Matches(P("a*b.jpg")), (std::vector<std::string>{"a*b.JPG"}));
}

TEST_F(PlatformFiles, PosixAttributes) {
  if (test::IsWindows()) GTEST_SKIP() << "the attribute mapping of the Linux side";
  test::WriteFile(dir.Join(".hidden"), "x");
  test::WriteFile(dir.Join("target.txt"), "x");
  ASSERT_TRUE(test::MakeDir(dir.Join("folder")));
  // clang-format off
  ASSERT_EQ(std::system(("ln -s target.txt " + dir.Join("file-link") + " && ln -s folder " + dir.Join("dir-link") +
                         " && truncate -s 10M " + dir.Join("sparse")).c_str()), 0);
  struct Case { const char* name; uint32_t set; uint32_t clear; };
  // clang-format on
  const Case cases[] = {
      {".hidden", kAttrHidden | kAttrArchive, kAttrDirectory},
      {"target.txt", kAttrArchive, kAttrHidden | kAttrSparse | kAttrReparsePoint},
      {"folder", kAttrDirectory, kAttrArchive | kAttrReparsePoint},
      {"file-link", kAttrReparsePoint, kAttrDirectory | kAttrArchive},
      {"dir-link", kAttrReparsePoint | kAttrDirectory, kAttrArchive},
      {"sparse", kAttrSparse | kAttrArchive, kAttrDirectory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryInfo entry{};
    ASSERT_TRUE(platform::FindEntry(P(c.name).c_str(), &entry));
    EXPECT_EQ(entry.attributes & c.set, c.set);
    EXPECT_EQ(entry.attributes & c.clear, 0u);
  }
}

// What an edit reads beside a stamp: the change time, which every write moves, its own stamp
// writes included, and which a write of the bytes sets to the same reading of the clock as the
// last write (Linux's ctime; under Wine the ChangeTime of the basic information is that ctime).
TEST_F(PlatformFiles, ChangeTimeMovesWithStampWritesAndWithTheLastWriteOfBytes) {
  const std::string path = dir.Join("changed.txt");
  test::WriteFile(path, "x");
  const uint64_t old_stamp = test::UtcTicks(2013, 1, 9, 10, 20, 30, 456);
  ASSERT_TRUE(test::SetStamps(path, 0, 0, old_stamp));
  platform::File* file = platform::OpenForStampEdit(P("changed.txt").c_str());
  ASSERT_NE(file, nullptr);
  FileStamp stamp{}, changed{}, changed_before{};
  ASSERT_TRUE(platform::ReadStamp(file, platform::StampKind::kLastWrite, &stamp, &changed_before));
  EXPECT_EQ(stamp.ticks, old_stamp);
  EXPECT_GT(changed_before.ticks, old_stamp) << "the change time is the time of our own stamp write";
  const uint64_t new_stamp = test::UtcTicks(2014, 2, 3, 1, 2, 3);
  ASSERT_TRUE(platform::WriteStamp(file, platform::StampKind::kLastWrite, FileStamp{new_stamp}));
  ASSERT_TRUE(platform::ReadStamp(file, platform::StampKind::kLastWrite, &stamp, &changed));
  EXPECT_EQ(stamp.ticks, new_stamp);
  EXPECT_GE(changed.ticks, changed_before.ticks);
  EXPECT_GT(changed.ticks, new_stamp);
  platform::CloseFile(file);

  // Looked at from outside: opening the file for an edit can itself move the change time under
  // Wine, which puts back a last access its own open moved.
  ASSERT_TRUE(test::AppendToFile(path, "y"));
  uint64_t changed_by_append = 0, appended = 0;
  ASSERT_TRUE(test::GetChangeAndLastWrite(path, &changed_by_append, &appended));
  EXPECT_EQ(appended, changed_by_append) << "one reading of the clock for both";
  EXPECT_GE(changed_by_append, changed.ticks);
}

TEST(NarrowLength, CountsBytesOfTheNarrowCodePage) {
  EXPECT_EQ(platform::NarrowLength(u"C:\\abc.txt"), 10);
  EXPECT_EQ(platform::NarrowLength(u""), 0);
  if (!test::IsWindows()) {
    // clang-format off
    EXPECT_EQ(platform::NarrowLength(u"/\u062f\u06cc"), 5);        // two 2-byte letters
    EXPECT_EQ(platform::NarrowLength(u"\U0001F600"), 4);           // a surrogate pair is one code point
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(platform::NarrowLength(lone), 5);                    // counted as U+FFFD
    // clang-format on
  }
}

TEST_F(PlatformFiles, SequentialReadRefusesFolders) {
  ASSERT_TRUE(test::MakeDir(dir.Join("folder")));
  EXPECT_EQ(platform::OpenForSequentialRead(P("folder").c_str()), nullptr);
  EXPECT_EQ(platform::OpenForSequentialRead(P("missing").c_str()), nullptr);
  test::WriteFile(dir.Join("data"), "hello");
  platform::File* file = platform::OpenForSequentialRead(P("data").c_str());
  ASSERT_NE(file, nullptr);
  char buffer[16];
  uint32_t count = 99;
  ASSERT_EQ(platform::ReadBytes(file, buffer, sizeof buffer, &count), platform::ReadStatus::kRead);
  EXPECT_EQ(std::string(buffer, count), "hello");
  ASSERT_EQ(platform::ReadBytes(file, buffer, sizeof buffer, &count), platform::ReadStatus::kRead);
  EXPECT_EQ(count, 0u);
  platform::CloseFile(file);
}

}  // namespace
}  // namespace pf

// ---- Folder stamps and listings (the folder snapshots of field 25) -----------------------------

namespace pf {
namespace {

bool Collect(void* context, const platform::ListedName& entry) {
  static_cast<std::vector<std::u16string>*>(context)->emplace_back(entry.name, entry.name_length);
  return true;
}

TEST(FolderListing, NamesEveryEntryButTheDotsAndStampsBeforeThem) {
  test::TempDir dir;
  for (const char* name : {"a.JPG", "Éé.CR2", "b"}) test::WriteFile(dir.Join(name), "x");
  ASSERT_TRUE(test::MakeDir(dir.Join("sub")));
  const std::u16string folder = U16(dir.path() + test::Separator());
  std::vector<std::u16string> names;
  platform::FolderStamp listed{}, read{};
  ASSERT_TRUE(platform::ListFolder(folder.c_str(), folder.size(), &listed, nullptr, Collect, &names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"a.JPG", u"b", u"sub", u"Éé.CR2"}));
  ASSERT_TRUE(platform::ReadFolderStamp(folder.c_str(), folder.size(), &read));
  EXPECT_TRUE(platform::SameFolder(listed, read));
  // A refusing sink stops the listing, which then reports failure.
  EXPECT_FALSE(platform::ListFolder(
      folder.c_str(), folder.size(), &listed, nullptr, [](void*, const platform::ListedName&) { return false; },
      nullptr));
}

struct Heard {
  platform::WatchEvent::Kind kind;
  int32_t watch;
  std::u16string name;
  bool operator==(const Heard&) const = default;
};
std::vector<Heard> ReadHeard() {
  std::vector<Heard> heard;
  platform::ReadWatchEvents(
      [](void* context, const platform::WatchEvent& e) {
        static_cast<std::vector<Heard>*>(context)->push_back({e.kind, e.watch, std::u16string(e.name, e.name_length)});
      },
      &heard);
  return heard;
}

// The watch a listing starts hears each name created, renamed or removed in the folder, by name,
// at once, and the folder's removal. Windows starts none. Nor does Linux when the kernel refuses
// the process a watch (the user's inotify instances or watches, shared by every program of the
// user, all taken): the listing is then made without one, and the test says so and stops there.
TEST(FolderListing, ItsWatchHearsEveryNameCreatedRenamedOrRemoved) {
  test::TempDir dir;
  ASSERT_TRUE(test::MakeDir(dir.Join("w")));
  const std::u16string folder = U16(dir.Join("w") + test::Separator());
  std::vector<std::u16string> names;
  platform::FolderStamp stamp{};
  platform::FolderWatch watch;
  ReadHeard();
  ASSERT_TRUE(platform::ListFolder(folder.c_str(), folder.size(), &stamp, &watch, Collect, &names));
  if (test::IsWindows()) {
    EXPECT_EQ(watch.id, -1);
    EXPECT_EQ(watch.reach, platform::WatchReach::kNone);
    return;
  }
  // A watch refused at the listing may be free again by now: the listing is made again then.
  for (int again = 0; watch.id < 0 && again < 20 && !test::WatchRefusedNow(dir.Join("w")); ++again)
    ASSERT_TRUE(platform::ListFolder(folder.c_str(), folder.size(), &stamp, &watch, Collect, &names));
  if (watch.id < 0) {
    EXPECT_EQ(watch.reach, platform::WatchReach::kNone);
    EXPECT_TRUE(test::WatchRefusedNow(dir.Join("w"))) << "no watch, though one could be had";
    GTEST_SKIP() << "the kernel refuses this process an inotify watch now (all taken by other programs)";
  }
  ASSERT_GE(watch.id, 0);
  EXPECT_EQ(watch.reach, platform::WatchReach::kEvery) << "a local folder";
  using K = platform::WatchEvent;
  const int32_t id = watch.id;
  const struct {
    std::function<bool()> change;
    std::vector<Heard> heard;
  } changes[] = {
      {[&] {
         test::WriteFile(dir.Join("w/IMG.CR2"), "x");
         return true;
       },
       {{K::kNameAdded, id, u"IMG.CR2"}}},
      {[&] { return test::Rename(dir.Join("w/IMG.CR2"), dir.Join("w/OTHER.cr2")); },
       {{K::kNameRemoved, id, u"IMG.CR2"}, {K::kNameAdded, id, u"OTHER.cr2"}}},
      {[&] { return test::RemoveFile(dir.Join("w/OTHER.cr2")); }, {{K::kNameRemoved, id, u"OTHER.cr2"}}},
      {[&] { return test::MakeDir(dir.Join("w/IMG.RAW")); }, {{K::kNameAdded, id, u"IMG.RAW"}}},
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(changes[i].change());
    EXPECT_EQ(ReadHeard(), changes[i].heard);
  }
  ASSERT_TRUE(test::RemoveDir(dir.Join("w/IMG.RAW")));
  ASSERT_TRUE(test::RemoveDir(dir.Join("w")));
  const std::vector<Heard> heard = ReadHeard();
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[0], (Heard{K::kNameRemoved, id, u"IMG.RAW"}));
  EXPECT_EQ(heard[1].kind, K::kFolderGone);
  platform::EndWatch(watch.id);
}

TEST(FolderListing, WhatIsNoFolderHasNoStampAndNoListing) {
  test::TempDir dir;
  test::WriteFile(dir.Join("file.JPG"), "x");
  std::vector<std::u16string> names;
  platform::FolderStamp stamp{};
  for (const std::string& path : {dir.Join("file.JPG"), dir.Join("missing") + test::Separator()}) {
    SCOPED_TRACE(path);
    const std::u16string text = U16(path);
    EXPECT_FALSE(platform::ReadFolderStamp(text.c_str(), text.size(), &stamp));
    platform::FolderWatch watch;
    EXPECT_FALSE(platform::ListFolder(text.c_str(), text.size(), &stamp, &watch, Collect, &names));
    EXPECT_EQ(watch.id, -1);
  }
}

TEST(FolderListing, FolderPartsAndLetterCaseAsTheSearchesTakeThem) {
  struct Case {
    const char16_t* path;
    size_t windows, linux;
  };
  for (const Case& c : {Case{u"/a/b.JPG", 3, 3}, Case{u"b.JPG", 0, 0}, Case{u"C:\\a\\b.JPG", 5, 0},
                        Case{u"C:\\a/b.JPG", 5, 5}, Case{u"/x/a\\b.JPG", 5, 3}}) {
    SCOPED_TRACE(test::U8(c.path));
    const std::u16string path = c.path;
    EXPECT_EQ(platform::FolderPartLength(path.c_str(), path.size()), test::IsWindows() ? c.windows : c.linux);
  }
  EXPECT_EQ(platform::FoldNameUnit(u'a'), u'A');
  EXPECT_EQ(platform::FoldNameUnit(u'Z'), u'Z');
  EXPECT_EQ(platform::FoldNameUnit(u'.'), u'.');
  // Beyond ASCII the Windows searches ignore letter case, the Linux ones do not.
  EXPECT_EQ(platform::FoldNameUnit(u'é'), test::IsWindows() ? u'É' : u'é');
  EXPECT_EQ(platform::FoldNameUnit(u'ж'), test::IsWindows() ? u'Ж' : u'ж');
}

}  // namespace
}  // namespace pf
