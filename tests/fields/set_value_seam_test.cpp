// The edit's failure paths that a real file system will not produce on demand: a stamp that
// cannot be read, a conversion that fails, a write that fails, another program's write at any
// chosen moment of an edit. The edit is linked here against a
// scripted stand-in for the platform's file and time services, which records every call.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "calendar/file_time.h"
#include "fake_platform.h"
#include "fields/catalogue.h"
#include "fields/set_value.h"
#include "persianfields.h"
#include "scripted_platform.h"
#include "test_support.h"

namespace pf {
namespace {

using test::Script;

// Wednesday 2013-01-09 10:20:30.456 and 1234 ticks, in the stand-in's zone (UTC).
const FileStamp kStamp{test::UtcTicks(2013, 1, 9, 10, 20, 30, 456) + 1234};

struct SeamCase {
  const char* name;
  Script script;
  int32_t index;
  bool null_path;
  DateValue date;  // for the even fields
  TimeValue time;  // for the odd fields
  bool null_value;
  int32_t expected;
  const char* calls;  // O open, R read (again after W: read back), L to local, S to stamp, W write, C close,
                      // Y yield
};

Script Fails(bool Script::*step) {
  Script script;
  script.stamp = kStamp;
  script.*step = false;
  return script;
}
Script AllWell() {
  Script script;
  script.stamp = kStamp;
  return script;
}

// A file system that keeps the written stamp cut to `tick`, or keeps `instead` whatever is written.
Script Keeps(uint64_t tick, FileStamp instead = FileStamp{0}) {
  Script script = AllWell();
  script.tick = tick;
  script.kept_instead = instead;
  return script;
}

// ext4 cuts a stamp before 1901-12-13 20:45:52 UTC to that moment.
constexpr FileStamp kExt4First{94'969'899'520'000'000};

const SeamCase kSeamCases[] = {
    {"AllWell", AllWell(), 4, false, {2014, 2, 3}, {}, false, ResultSetDone, "ORLSWRC"},
    {"OpenFails", Fails(&Script::open), 4, false, {2014, 2, 3}, {}, false, ResultFileError, "O"},
    // Nothing to merge into: the edit writes nothing and still closes.
    {"ReadFails", Fails(&Script::read), 5, false, {}, {8, 9, 10}, false, ResultFileError, "ORC"},
    {"ToLocalFails", Fails(&Script::to_local), 6, false, {2014, 2, 3}, {}, false, ResultFileError, "ORLC"},
    {"ToStampFails", Fails(&Script::to_stamp), 7, false, {}, {8, 9, 10}, false, ResultFileError, "ORLSC"},
    {"WriteFails", Fails(&Script::write), 2, false, {2014, 2, 3}, {}, false, ResultFileError, "ORLSWC"},
    // A read-back that fails shows no stamp of anyone: the stamp read first goes back.
    {"ReadBackFails", Fails(&Script::read_back), 4, false, {2014, 2, 3}, {}, false, ResultFileError, "ORLSWRWC"},
    // The stamp read back is the file system's cut of the one written: looked at again, after a
    // yield, until two looks agree, then the stamp read first goes back.
    {"CutToItsRange", Keeps(1, kExt4First), 4, false, {1850, 6, 15}, {}, false, ResultFileError, "ORLSWRLYRWC"},
    {"CutToItsRangeAccess", Keeps(1, kExt4First), 6, false, {1850, 6, 15}, {}, false, ResultFileError, "ORLSWRLYRWC"},
    // FAT keeps 1980-01-01 00:00:00 local time for an earlier date (the stand-in's zone is UTC).
    {"CutToFatRange", Keeps(1, FileStamp{test::UtcTicks(1980, 1, 1, 0, 0, 0)}), 4, false, {1700, 1, 1}, {}, false,
     ResultFileError, "ORLSWRLYRWC"},
    // A stamp read back that is no cut of ours is another program's: refused, and left as it is.
    {"NotACut", Keeps(1, FileStamp{test::UtcTicks(2015, 6, 1, 12, 0, 0, 123)}), 4, false, {1850, 6, 15}, {}, false,
     ResultFileError, "ORLSWRLC"},
    // Coarse stamps are no failure: FAT keeps two seconds, ext4 with 128-byte inodes one.
    {"KeptToTwoSeconds", Keeps(20'000'000), 4, false, {2014, 2, 3}, {}, false, ResultSetDone, "ORLSWRC"},
    {"KeptToOneSecond", Keeps(10'000'000), 7, false, {}, {8, 9, 10}, false, ResultSetDone, "ORLSWRC"},
    // FAT keeps a last access as a date: the start of the local day (the stand-in's zone is UTC).
    {"AccessKeptAsADay", Keeps(864'000'000'000), 6, false, {2014, 2, 3}, {}, false, ResultSetDone, "ORLSWRLC"},
    {"WriteKeptAsADay", Keeps(864'000'000'000), 4, false, {2014, 2, 3}, {}, false, ResultFileError, "ORLSWRLYRWC"},
    // The edit rule of dates refuses it before the file is opened; our own check of the merged
    // time refuses an hour before the platform's conversion is asked to judge.
    {"NoSuchDay", AllWell(), 4, false, {2013, 2, 29}, {}, false, ResultFileError, ""},
    {"NoSuchHour", AllWell(), 3, false, {}, {24, 0, 0}, false, ResultFileError, "ORLC"},
    {"NullValue", AllWell(), 4, false, {}, {}, true, ResultFileError, ""},
    {"Field1", AllWell(), 1, false, {2014, 2, 3}, {}, false, ResultFileError, ""},
    {"Field0", AllWell(), 0, false, {}, {}, true, ResultSetDone, ""},
    {"Field25", AllWell(), 25, false, {}, {}, true, ResultSetDone, ""},
    {"Field26", AllWell(), 26, false, {2014, 2, 3}, {}, false, ResultNoSuchField, ""},
    {"NullPath", AllWell(), 4, true, {2014, 2, 3}, {}, false, ResultNoSuchField, ""},
};

class Seam : public ::testing::TestWithParam<SeamCase> {};

TEST_P(Seam, CallsAndResult) {
  const SeamCase& row = GetParam();
  test::Expect(row.script);
  const void* value = row.null_value       ? nullptr
                      : row.index % 2 == 0 ? static_cast<const void*>(&row.date)
                                           : static_cast<const void*>(&row.time);
  EXPECT_EQ(SetFieldValue(row.null_path ? nullptr : u"C:\\a.txt", row.index, value), row.expected);
  EXPECT_EQ(test::Recorded().calls, row.calls);
  EXPECT_EQ(test::Recorded().open_files, 0) << "a file was left open";
  // Written, read back as cut and written again: the last write puts back the stamp read before.
  const std::string calls = row.calls;
  if (calls.find("WR") != std::string::npos && calls.find('W', calls.find("WR") + 1) != std::string::npos)
    EXPECT_EQ(test::Recorded().written.ticks, kStamp.ticks);
}

INSTANTIATE_TEST_SUITE_P(Cases, Seam, ::testing::ValuesIn(kSeamCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What goes back to the platform: the record as read, with the value merged in.
TEST(SeamMerge, DateKeepsTimeOfDayAndWeekdayTimeZeroesMilliseconds) {
  test::Expect(AllWell());
  const DateValue date{2014, 2, 3};
  ASSERT_EQ(SetFieldValue(u"C:\\a.txt", 4, &date), ResultSetDone);
  SYSTEMTIME sent = test::Recorded().to_stamp_arg;
  EXPECT_EQ(sent.wYear, 2014);
  EXPECT_EQ(sent.wMonth, 2);
  EXPECT_EQ(sent.wDay, 3);
  EXPECT_EQ(sent.wDayOfWeek, 3) << "the weekday read (Wednesday) is passed on, not recomputed";
  EXPECT_EQ(sent.wHour, 10);
  EXPECT_EQ(sent.wMinute, 20);
  EXPECT_EQ(sent.wSecond, 30);
  EXPECT_EQ(sent.wMilliseconds, 456);
  EXPECT_EQ(test::Recorded().written.ticks, test::UtcTicks(2014, 2, 3, 10, 20, 30, 456));

  test::Expect(AllWell());
  const TimeValue time{8, 9, 10};
  ASSERT_EQ(SetFieldValue(u"C:\\a.txt", 5, &time), ResultSetDone);
  sent = test::Recorded().to_stamp_arg;
  EXPECT_EQ(sent.wYear, 2013);
  EXPECT_EQ(sent.wMonth, 1);
  EXPECT_EQ(sent.wDay, 9);
  EXPECT_EQ(sent.wHour, 8);
  EXPECT_EQ(sent.wMinute, 9);
  EXPECT_EQ(sent.wSecond, 10);
  EXPECT_EQ(sent.wMilliseconds, 0);
  EXPECT_EQ(test::Recorded().written.ticks, test::UtcTicks(2013, 1, 9, 8, 9, 10));
}

// A date of year 1600 or less is Solar Hijri: what reaches the conversion is its Gregorian date,
// with the time of day read; one that does not exist, or lies before the first day a stamp can
// hold, opens nothing. Apart from the file system, so that dates ext4 cannot keep are seen too.
struct SolarHijriSeamCase {
  DateValue typed;
  DateValue sent;  // year 0: refused before the file is opened
};
// clang-format off
const SolarHijriSeamCase kSolarHijriSeamCases[] = {
    {{1391, 10, 20}, {2013, 1, 9}},   {{1403, 12, 30}, {2025, 3, 20}}, {{1404, 1, 1}, {2025, 3, 21}},
    {{1403, 2, 31}, {2024, 5, 20}},   {{979, 10, 12}, {1601, 1, 1}},   {{1600, 12, 29}, {2222, 3, 20}},
    {{1600, 12, 30}, {0, 0, 0}},      {{1404, 12, 30}, {0, 0, 0}},     {{1403, 7, 31}, {0, 0, 0}},
    {{979, 10, 11}, {0, 0, 0}},       {{1403, 0, 1}, {0, 0, 0}},       {{1403, 13, 1}, {0, 0, 0}},
    {{1403, 1, 0}, {0, 0, 0}},        {{0, 1, 1}, {0, 0, 0}},          {{978, 1, 1}, {0, 0, 0}},
    {{1601, 1, 1}, {1601, 1, 1}},  // from 1601 on, Gregorian as it stands
};
// clang-format on

TEST(EditSeam, SolarHijriDateBecomesItsGregorianDate) {
  for (const SolarHijriSeamCase& row : kSolarHijriSeamCases) {
    SCOPED_TRACE(std::to_string(row.typed.year) + "-" + std::to_string(row.typed.month) + "-" +
                 std::to_string(row.typed.day));
    test::Expect(AllWell());
    const int32_t result = SetFieldValue(u"C:\\a.txt", 6, &row.typed);
    if (row.sent.year == 0) {
      EXPECT_EQ(result, ResultFileError);
      EXPECT_EQ(test::Recorded().calls, "");
      continue;
    }
    ASSERT_EQ(result, ResultSetDone);
    const SYSTEMTIME sent = test::Recorded().to_stamp_arg;
    EXPECT_EQ(sent.wYear, row.sent.year);
    EXPECT_EQ(sent.wMonth, row.sent.month);
    EXPECT_EQ(sent.wDay, row.sent.day);
    EXPECT_EQ(sent.wHour, 10);
    EXPECT_EQ(sent.wMinute, 20);
    EXPECT_EQ(sent.wSecond, 30);
    EXPECT_EQ(sent.wMilliseconds, 456);
    EXPECT_EQ(test::Recorded().written.ticks,
              test::UtcTicks(row.sent.year, row.sent.month, row.sent.day, 10, 20, 30, 456));
  }
}

// ---- Another program's write during an edit --------------------------------------------------

// The present, by the stand-in's clock (CurrentTimeSeconds) and by its file system's clock alike.
constexpr uint64_t kFilePresent = (1'700'000'000 + kUnixEpochSeconds) * kTicksPerSecond;
const std::u16string kRacePath = u"/race/a.txt";

// A file last written (and changed) an hour before the present, with a file system that keeps
// every stamp from 1901-12-13 on (before it, that end: ext4), and a clock that stamps changes.
void RaceFixture() {
  fake::Reset();
  fake::FakeEntry file;
  file.path = kRacePath;
  file.info.creation = file.info.last_access = file.info.last_write = FileStamp{kFilePresent - 36'000'000'000};
  file.changed = file.info.last_write;
  fake::AddEntry(file);
  fake::SetFileClock(kFilePresent);
  fake::SetStampKeeper([](FileStamp written) { return written.ticks < kExt4First.ticks ? kExt4First : written; });
}

// Another program appends to the file at the start of the `at`-th call of the seam (0-based; past
// the edit's last call: after the edit): its last write and its change time take the present.
// Returns the stamp it wrote, and in `before` whether that was before the edit's first write.
struct OtherWrite {
  int at;
  FileStamp stamp{0};
  bool before_our_write = false;
  bool happened = false;
};
void ArmOtherWrite(OtherWrite* other) {
  auto calls = std::make_shared<int>(0);
  auto writes = std::make_shared<int>(0);
  fake::SetCallHook([other, calls, writes](std::string_view function) {
    if (function == "WriteStamp") ++*writes;
    if ((*calls)++ != other->at || other->happened) return;
    other->happened = true;
    other->before_our_write = function != "WriteStamp" ? *writes == 0 : *writes == 1;
    other->stamp = fake::TickFileClock();
    fake::FakeEntry file = *fake::FindFake(kRacePath);
    file.info.last_write = file.changed = other->stamp;
    fake::AddEntry(file);
  });
}

FileStamp LastWriteNow() { return fake::FindFake(kRacePath)->info.last_write; }

// 20,000 edits of a last-write date or time the file system holds, each with one append of
// another program at a moment drawn from a fixed seed: before the edit's first call, at the start
// of any one of its calls, or after it. The stamp after it is the later of the two writes: the
// edit's own where the append came before the edit wrote, the append's where it came after (it is
// never undone, nor put back under an older stamp). The edit is done unless its read-back (call 5)
// saw the append: then its own stamp is not there, and it says so.
TEST(EditRace, AnotherProgramsLaterWriteStays) {
  std::mt19937 draw(20'230'509);
  int after_ours = 0, seen = 0;
  for (int i = 0; i < 20'000; ++i) {
    SCOPED_TRACE(i);
    RaceFixture();
    OtherWrite other{static_cast<int>(draw() % 9)};
    ArmOtherWrite(&other);
    const bool date_edit = i % 2 == 0;
    const DateValue date{static_cast<uint16_t>(2001 + i % 20), static_cast<uint16_t>(1 + i % 12), 9};
    const TimeValue time{static_cast<uint16_t>(i % 24), static_cast<uint16_t>(i % 60), 7};
    const void* value = date_edit ? static_cast<const void*>(&date) : static_cast<const void*>(&time);
    const bool read_back_sees_it = other.at == 5;
    seen += read_back_sees_it;
    ASSERT_EQ(SetFieldValue(kRacePath.c_str(), date_edit ? kWriteDate : kWriteTime, value),
              read_back_sees_it ? ResultFileError : ResultSetDone)
        << "the append came at call " << other.at;
    const FileStamp now = LastWriteNow();
    if (other.happened && !other.before_our_write) {
      ++after_ours;
      ASSERT_EQ(now.ticks, other.stamp.ticks) << "the append after the edit's write was not left";
    } else {
      ASSERT_EQ(now.ticks, fake::Log().last_written.ticks) << "the edit's own write is not the stamp";
      SYSTEMTIME kept{};
      ASSERT_TRUE(TicksToSystemTime(now.ticks, &kept));
      if (date_edit) EXPECT_EQ(kept.wYear, date.year);
      if (!date_edit) EXPECT_EQ(kept.wHour, time.hour);
    }
    ASSERT_EQ(fake::Count().open_files, 0);
  }
  // The draw must put appends between the edit's write and its read-back: 1 in 9.
  EXPECT_GT(seen, 1000);
  EXPECT_GT(after_ours, seen);
}

// Another program sets the stamp to a time of its own choosing (cp -p, rsync -t) or appends
// (stamping the file system's present), between the edit's write and its read-back, whatever our
// clock says of the file system's: the stamp stays, and the edit, whose stamp is not there, is
// refused. Our clock is never asked.
TEST(EditRace, AnotherProgramsStampStaysWhateverOurClockSays) {
  constexpr uint64_t kTwoDays = 2 * 864'000'000'000;
  // The file system's clock as ours, two days ahead of it and two days behind.
  for (const uint64_t file_present : {kFilePresent, kFilePresent + kTwoDays, kFilePresent - kTwoDays}) {
    for (const bool append : {false, true}) {
      SCOPED_TRACE(testing::Message() << (append ? "append" : "stamp set") << ", file clock " << file_present);
      RaceFixture();
      fake::SetFileClock(file_present);
      auto calls = std::make_shared<int>(0);
      auto theirs = std::make_shared<FileStamp>();
      fake::SetCallHook([append, calls, theirs](std::string_view) {
        if ((*calls)++ != 5) return;  // the read-back
        fake::FakeEntry file = *fake::FindFake(kRacePath);
        file.changed = fake::TickFileClock();
        *theirs = append ? file.changed : FileStamp{test::UtcTicks(2015, 6, 1, 12, 0, 0, 123)};
        file.info.last_write = *theirs;
        fake::AddEntry(file);
      });
      const TimeValue time{8, 9, 10};
      EXPECT_EQ(SetFieldValue(kRacePath.c_str(), kWriteTime, &time), ResultFileError);
      EXPECT_EQ(LastWriteNow().ticks, theirs->ticks);
      EXPECT_EQ(test::Recorded().calls, "ORLSWRLC") << "nothing written back, our clock not asked";
    }
  }
}

// A date the file system cuts (1850 on ext4), with the append at each moment of the edit: the
// edit is refused and its own write undone, but an append the read-back shows stays. What no
// edit can see is an append just before one of its own writes, which that write replaces, as any
// later edit would; the stamp read first then goes back.
struct CutRaceCase {
  int at;            // the call of the seam the append comes before
  const char* call;  // which call that is
  int32_t expected;
  bool appended_stamp_stays;  // else the stamp read first is there
};
// The edit's calls: open, read, to local, to stamp, write, read back, to local (the read-back
// judged), yield, look again, put back, close.
const CutRaceCase kCutRaceCases[] = {
    {0, "OpenForStampEdit", ResultFileError, true},  // read first, then put back
    {1, "ReadStamp", ResultFileError, true},
    {2, "StampToLocalTime", ResultFileError, false},  // replaced by the edit's write
    {3, "LocalTimeToStamp", ResultFileError, false},
    {4, "WriteStamp", ResultFileError, false},
    {5, "ReadStamp back", ResultFileError, true},  // between the write and the read-back: left
    {6, "StampToLocalTime of the read-back", ResultFileError, true},  // the second look sees it: left
    {7, "YieldThread", ResultFileError, true},
    {8, "ReadStamp again", ResultFileError, true},
    {9, "WriteStamp putting back", ResultFileError, false},  // replaced by the putting back
    {10, "CloseFile", ResultFileError, true},                // after the edit was undone
};

TEST(EditRace, CutDateIsUndoneUnlessAnotherProgramWroteSince) {
  for (const CutRaceCase& row : kCutRaceCases) {
    SCOPED_TRACE(row.call);
    RaceFixture();
    const FileStamp first = LastWriteNow();
    OtherWrite other{row.at};
    ArmOtherWrite(&other);
    const DateValue date{1850, 6, 15};
    EXPECT_EQ(SetFieldValue(kRacePath.c_str(), kWriteDate, &date), row.expected);
    ASSERT_TRUE(other.happened);
    EXPECT_EQ(LastWriteNow().ticks, row.appended_stamp_stays ? other.stamp.ticks : first.ticks);
    EXPECT_EQ(fake::Count().open_files, 0);
  }
}

// Where the file system reports the last write as the change time too (sshfs), a date cut to the
// upper end of its range is still the end of that range: undone. And a file system that answers
// success and keeps nothing moves nothing: refused, nothing written back.
TEST(EditRace, CutsThatLookLikeAnotherWriteAreUndone) {
  RaceFixture();
  const FileStamp first = LastWriteNow();
  const FileStamp ext4_last{test::UtcTicks(2446, 5, 10, 22, 38, 55)};
  fake::SetStampKeeper([ext4_last](FileStamp written) { return written.ticks > ext4_last.ticks ? ext4_last : written; });
  fake::SetCallHook([](std::string_view function) {
    if (function != "ReadStamp") return;
    fake::FakeEntry file = *fake::FindFake(kRacePath);
    file.changed = file.info.last_write;  // the change time mirrors the last write
    fake::AddEntry(file);
  });
  const DateValue date{2500, 1, 1};
  EXPECT_EQ(SetFieldValue(kRacePath.c_str(), kWriteDate, &date), ResultFileError);
  EXPECT_EQ(LastWriteNow().ticks, first.ticks);

  RaceFixture();
  fake::SetStampKeeper([first](FileStamp) { return first; });
  fake::SetFileClock(0);  // nothing moves, not even the change time
  const TimeValue time{8, 9, 10};
  EXPECT_EQ(SetFieldValue(kRacePath.c_str(), kWriteTime, &time), ResultFileError);
  EXPECT_EQ(test::Recorded().calls, "ORLSWRLC") << "nothing to put back";
  EXPECT_EQ(LastWriteNow().ticks, first.ticks);
}

}  // namespace
}  // namespace pf
