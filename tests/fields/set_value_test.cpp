// Changing a file's dates and times as a host does it: through the real export table of the
// loaded library (the DLL under Wine), in the zone CTest names in TZ.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "edit_support.h"
#include "persianfields.h"
#include "test_support.h"

namespace pf {
namespace {

using test::DescribeTicks;
using test::Plugin;
using test::Stamps;
using test::U16;

// Bytes with line ends and a zero in them: an edit must leave every one of them in place.
const std::string kBytes("Persian fields\r\nbytes that must stay\n\0and after a zero\r", 52);

// Stamps of the fixture file before an edit, each with ticks below the millisecond so that a
// stamp that was rewritten (which drops them) shows.
struct Ymdhms {
  int year, month, day, hour, minute, second, ms;
};
constexpr Ymdhms kCreationAt{2011, 5, 6, 7, 8, 9, 123};
constexpr Ymdhms kLastAccessAt{2012, 6, 7, 11, 12, 13, 789};
constexpr Ymdhms kLastWriteAt{2010, 2, 3, 4, 5, 6, 7};
constexpr uint64_t kSubMillisecond = 1234;  // ticks of 100 ns

// The host hands its record over wherever it likes: keep it at an odd address.
class OddlyPlaced {
 public:
  explicit OddlyPlaced(uint16_t a, uint16_t b, uint16_t c) {
    const uint16_t v[3] = {a, b, c};
    std::memcpy(bytes_ + 1, v, sizeof v);
  }
  const void* get() const { return bytes_ + 1; }

 private:
  alignas(8) unsigned char bytes_[16] = {};
};

int32_t Set(const std::u16string& path, int32_t index, const void* value, int32_t unit = 0,
            int32_t type = 0, int32_t flags = 0) {
  return Plugin().SetValueW(path.c_str(), index, unit, type, value, flags);
}

// A last access is moved to the present by any reader of the file, not only by the code under
// test: a stamp that differs from `want` and lies at or after `since` (the clock taken before the
// test's first look) may be a reader's and is not judged, with a note; any other differs.
void ExpectAccessIs(uint64_t got, uint64_t want, uint64_t since) {
  if (got == want) return;
  if (test::ReaderMayHaveMoved(got, since)) {
    std::printf("  last access %s, want %s: moved to the present by a reader, not judged\n",
                DescribeTicks(got).c_str(), DescribeTicks(want).c_str());
    return;
  }
  ADD_FAILURE() << "last access " << DescribeTicks(got) << ", want " << DescribeTicks(want);
}

void ExpectSameStamps(const Stamps& before, const Stamps& after, uint64_t since) {
  EXPECT_EQ(after.creation, before.creation) << "creation " << DescribeTicks(after.creation)
                                             << ", was " << DescribeTicks(before.creation);
  ExpectAccessIs(after.last_access, before.last_access, since);
  EXPECT_EQ(after.last_write, before.last_write) << "last write " << DescribeTicks(after.last_write)
                                                 << ", was " << DescribeTicks(before.last_write);
}

// A temporary folder with one file, "notes.txt", holding kBytes, its stamps set to the fixture's
// local times (the creation stamp only where the platform keeps it).
class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    since_ = test::NowTicks();
    if (!test::ZoneOffsetSeconds(&offset_))
      GTEST_SKIP() << "TZ names no zone these tests know; run them through CTest, which sets it";
    path_ = dir_.Join("notes.txt");
    wide_ = U16(path_);
    test::WriteFile(path_, kBytes);
    ASSERT_TRUE(test::SetStamps(path_, Local(kCreationAt) + kSubMillisecond,
                                Local(kLastAccessAt) + kSubMillisecond,
                                Local(kLastWriteAt) + kSubMillisecond));
  }

  uint64_t Local(const Ymdhms& t) const {
    return test::LocalTicks(offset_, t.year, t.month, t.day, t.hour, t.minute, t.second, t.ms);
  }
  uint64_t Local(int year, int month, int day, int hour, int minute, int second, int ms) const {
    return test::LocalTicks(offset_, year, month, day, hour, minute, second, ms);
  }

  Stamps StampsOf(const std::string& path) const {
    Stamps stamps{};
    EXPECT_TRUE(test::GetStamps(path, &stamps)) << path;
    return stamps;
  }

  // Read after the stamps: reading may move the last-access stamp on Linux.
  void ExpectBytesUnchanged() const { EXPECT_EQ(test::ReadFile(path_), kBytes); }

  // A leaked handle opened without sharing would make the next edit fail on Windows.
  void ExpectNextEditWorks() const {
    const OddlyPlaced date(2015, 6, 7);
    EXPECT_EQ(Set(wide_, 4, date.get()), ResultSetDone) << "the edit's handle was not closed";
  }

  uint64_t since_ = 0;  // the clock before the first look at a stamp
  int64_t offset_ = 0;
  test::TempDir dir_;
  std::string path_;
  std::u16string wide_;
};

// ---- The date and the time of each stamp --------------------------------------------------------

struct StampCase {
  const char* name;
  int32_t date_field;  // the time field is the next one
  uint64_t Stamps::*stamp;
};
const StampCase kStampCases[] = {
    {"Creation", 2, &Stamps::creation},
    {"LastWrite", 4, &Stamps::last_write},
    {"LastAccess", 6, &Stamps::last_access},
};

class EditOneStamp : public EditTest, public ::testing::WithParamInterface<StampCase> {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (GetParam().stamp == &Stamps::creation && !test::CreationStampSettable()) {
      if (test::UnderWine())
        GTEST_SKIP() << "Wine keeps no creation stamp that is set: SetFileTime answers success "
                        "and changes nothing, and the last-write stamp is reported as creation";
      GTEST_SKIP() << "Linux cannot set a creation stamp; CreationEditIsRefusedOnLinux covers it";
    }
    // The file was last written, accessed or created at 2013-01-09 10:20:30.456 local time.
    Stamps stamps = StampsOf(path_);
    stamps.*GetParam().stamp = Local(2013, 1, 9, 10, 20, 30, 456) + kSubMillisecond;
    ASSERT_TRUE(test::SetStamps(path_, stamps.creation, stamps.last_access, stamps.last_write));
    before_ = StampsOf(path_);
    ASSERT_EQ(before_.*GetParam().stamp, stamps.*GetParam().stamp) << "the fixture did not take";
  }

  // Only the chosen stamp moved, and to `expected`; the bytes are as they were.
  void ExpectOnlyChosenStampIs(uint64_t expected) {
    Stamps after = StampsOf(path_);
    if (GetParam().stamp == &Stamps::last_access) {
      ExpectAccessIs(after.last_access, expected, since_);
    } else {
      EXPECT_EQ(after.*GetParam().stamp, expected)
          << "got " << DescribeTicks(after.*GetParam().stamp) << ", want " << DescribeTicks(expected);
    }
    Stamps others = before_;
    others.*GetParam().stamp = after.*GetParam().stamp;
    // Wine reports the last-write stamp as the creation stamp, so that one follows it there.
    if (test::UnderWine() && GetParam().stamp == &Stamps::last_write) others.creation = after.creation;
    ExpectSameStamps(others, after, since_);
    ExpectBytesUnchanged();
  }

  Stamps before_{};
};

TEST_P(EditOneStamp, DateEditKeepsTheTimeOfDayToTheMillisecond) {
  const OddlyPlaced date(2014, 2, 3);
  ASSERT_EQ(Set(wide_, GetParam().date_field, date.get()), ResultSetDone);
  // The ticks below the millisecond are gone: the stamp went through a calendar record.
  ExpectOnlyChosenStampIs(Local(2014, 2, 3, 10, 20, 30, 456));
}

TEST_P(EditOneStamp, TimeEditKeepsTheDateAndZeroesTheMilliseconds) {
  const OddlyPlaced time(8, 9, 10);
  ASSERT_EQ(Set(wide_, GetParam().date_field + 1, time.get()), ResultSetDone);
  ExpectOnlyChosenStampIs(Local(2013, 1, 9, 8, 9, 10, 0));
}

TEST_P(EditOneStamp, DateThenTimeBothLand) {
  const OddlyPlaced date(2019, 12, 31);
  const OddlyPlaced time(23, 59, 59);
  ASSERT_EQ(Set(wide_, GetParam().date_field, date.get()), ResultSetDone);
  ASSERT_EQ(Set(wide_, GetParam().date_field + 1, time.get()), ResultSetDone);
  ExpectOnlyChosenStampIs(Local(2019, 12, 31, 23, 59, 59, 0));
}

INSTANTIATE_TEST_SUITE_P(Stamps, EditOneStamp, ::testing::ValuesIn(kStampCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Dates the file system cannot hold --------------------------------------------------------

// ext4 keeps stamps from 1901-12-13 20:45:52 to 2446-05-10 22:38:55 UTC (with 128-byte inodes up to
// 2038-01-19 03:14:07) and answers success for any other date, keeping the nearest end of its range
// instead. An edit reads its stamp back: such a date gives ResultFileError and every stamp stays as
// it was, while a file system that holds it (tmpfs) takes it. Whether the one under the test holds
// a stamp, the test learns by setting it itself on another file.
struct RangeCase {
  const char* name;
  DateValue typed;
  DateValue gregorian;
};
const RangeCase kRangeCases[] = {
    {"1850-06-15", {1850, 6, 15}, {1850, 6, 15}},
    {"Solar Hijri 979-10-12", {979, 10, 12}, {1601, 1, 1}},
    {"2500-01-01", {2500, 1, 1}, {2500, 1, 1}},
    {"2038-01-20", {2038, 1, 20}, {2038, 1, 20}},
};

TEST_F(EditTest, DatesTheFileSystemCannotHoldAreRefusedAndUndone) {
  const std::string scratch = dir_.Join("scratch.txt");
  test::WriteFile(scratch, "x");
  struct FieldCase {
    int32_t field;
    uint64_t Stamps::*stamp;
    Ymdhms fixture;
  };
  std::vector<FieldCase> fields = {{4, &Stamps::last_write, kLastWriteAt}, {6, &Stamps::last_access, kLastAccessAt}};
  if (test::CreationStampSettable()) fields.push_back({2, &Stamps::creation, kCreationAt});
  for (const FieldCase& f : fields) {
    for (const RangeCase& row : kRangeCases) {
      SCOPED_TRACE(testing::Message() << "field " << f.field << ", " << row.name);
      ASSERT_TRUE(test::SetStamps(path_, Local(kCreationAt) + kSubMillisecond, Local(kLastAccessAt) + kSubMillisecond,
                                  Local(kLastWriteAt) + kSubMillisecond));
      const Stamps before = StampsOf(path_);
      const uint64_t want = Local(row.gregorian.year, row.gregorian.month, row.gregorian.day, f.fixture.hour,
                                  f.fixture.minute, f.fixture.second, f.fixture.ms);
      const bool held = test::SetStamps(scratch, 0, 0, want) && StampsOf(scratch).last_write == want;
      const int32_t result = Set(wide_, f.field, &row.typed);
      const Stamps after = StampsOf(path_);
      std::printf("  field %d, %s: the file system %s it, the edit answers %d\n", f.field, row.name,
                  held ? "holds" : "does not hold", result);
      if (held) {
        EXPECT_EQ(result, ResultSetDone);
        if (f.stamp == &Stamps::last_access) {
          ExpectAccessIs(after.last_access, want, since_);
        } else {
          EXPECT_EQ(after.*f.stamp, want) << "got " << DescribeTicks(after.*f.stamp) << ", want " << DescribeTicks(want);
        }
      } else {
        EXPECT_EQ(result, ResultFileError);
        ExpectSameStamps(before, after, since_);
      }
    }
  }
  ExpectBytesUnchanged();
  ExpectNextEditWorks();
}

// The host's zone decides the date: shortly before UTC midnight is already the next day in
// Tehran, so a library converting in any other zone than TZ lands a day or hours off.
TEST_F(EditTest, ConvertsInTheZoneOfTheEnvironment) {
  ASSERT_TRUE(test::SetStamps(path_, 0, 0, test::UtcTicks(2013, 1, 8, 22, 0, 0)));
  const Ymdhms local = offset_ == 0 ? Ymdhms{2013, 1, 8, 22, 0, 0, 0} : Ymdhms{2013, 1, 9, 1, 30, 0, 0};
  ASSERT_EQ(Local(local), test::UtcTicks(2013, 1, 8, 22, 0, 0)) << "a zone this test does not know";

  const OddlyPlaced noon(12, 0, 0);
  ASSERT_EQ(Set(wide_, 5, noon.get()), ResultSetDone);
  EXPECT_EQ(StampsOf(path_).last_write, Local(local.year, local.month, local.day, 12, 0, 0, 0))
      << "TZ=" << std::getenv("TZ") << ": the library converted in another zone";

  const OddlyPlaced date(2014, 2, 3);
  ASSERT_EQ(Set(wide_, 4, date.get()), ResultSetDone);
  EXPECT_EQ(StampsOf(path_).last_write, Local(2014, 2, 3, 12, 0, 0, 0));
}

// Linux keeps a creation (birth) stamp but offers no way to set it: refused, nothing changed.
TEST_F(EditTest, CreationEditIsRefusedOnLinux) {
  if (test::IsWindows()) GTEST_SKIP() << "Windows sets creation stamps";
  const Stamps before = StampsOf(path_);
  const OddlyPlaced date(2014, 2, 3);
  const OddlyPlaced time(8, 9, 10);
  EXPECT_EQ(Set(wide_, 2, date.get()), ResultFileError);
  EXPECT_EQ(Set(wide_, 3, time.get()), ResultFileError);
  ExpectSameStamps(before, StampsOf(path_), since_);
  ExpectBytesUnchanged();
}

// Parameters 3, 4 and 6 are not read: junk in them changes neither result nor stamp.
TEST_F(EditTest, UnreadParametersHaveNoEffect) {
  const std::string twin = dir_.Join("twin.txt");
  test::WriteFile(twin, kBytes);
  const Stamps fixture = StampsOf(path_);
  ASSERT_TRUE(test::SetStamps(twin, fixture.creation, fixture.last_access, fixture.last_write));

  const OddlyPlaced date(2014, 2, 3);
  const OddlyPlaced time(8, 9, 10);
  EXPECT_EQ(Set(wide_, 4, date.get(), 0, 0, 0), ResultSetDone);
  EXPECT_EQ(Set(U16(twin), 4, date.get(), -1, 12345, INT32_MIN), ResultSetDone);
  EXPECT_EQ(Set(wide_, 7, time.get(), 0, 0, 0), ResultSetDone);
  EXPECT_EQ(Set(U16(twin), 7, time.get(), INT32_MAX, Time, -1), ResultSetDone);
  const Stamps a = StampsOf(path_), b = StampsOf(twin);
  EXPECT_EQ(a.last_write, b.last_write);
  if (!test::ReaderMayHaveMoved(a.last_access, since_) && !test::ReaderMayHaveMoved(b.last_access, since_))
    EXPECT_EQ(a.last_access, b.last_access) << DescribeTicks(a.last_access) << " and " << DescribeTicks(b.last_access);
}

// ---- Calls that must change nothing -----------------------------------------------------------

// clang-format off
enum class Target { kNull, kEmpty, kFile, kMissing, kFolder, kReadOnly, kHeldForRead, kHeldForWrite };
enum class Value { kNull, kDate, kTime };
// clang-format on

struct RefusalCase {
  const char* name;
  Target target;
  int32_t index;
  Value value;
  int32_t expected;
};
const RefusalCase kRefusalCases[] = {
    {"NullPathField2", Target::kNull, 2, Value::kDate, ResultNoSuchField},
    {"NullPathField26", Target::kNull, 26, Value::kDate, ResultNoSuchField},
    {"NullPathField0", Target::kNull, 0, Value::kNull, ResultNoSuchField},
    {"IndexMinus1", Target::kFile, -1, Value::kDate, ResultNoSuchField},
    {"Index26", Target::kFile, 26, Value::kDate, ResultNoSuchField},
    {"Index10000", Target::kFile, 10000, Value::kDate, ResultNoSuchField},
    {"IndexMostNegative", Target::kFile, INT32_MIN, Value::kDate, ResultNoSuchField},
    {"Field1Size", Target::kFile, 1, Value::kDate, ResultFileError},
    {"Field8ExistingFile", Target::kFile, 8, Value::kDate, ResultSetDone},
    {"Field0MissingNullValue", Target::kMissing, 0, Value::kNull, ResultSetDone},
    {"Field8MissingNullValue", Target::kMissing, 8, Value::kNull, ResultSetDone},
    {"Field25MissingNullValue", Target::kMissing, 25, Value::kNull, ResultSetDone},
    {"Field0EmptyPath", Target::kEmpty, 0, Value::kNull, ResultSetDone},
    {"Field1EmptyPath", Target::kEmpty, 1, Value::kNull, ResultFileError},
    {"Field4EmptyPath", Target::kEmpty, 4, Value::kDate, ResultFileError},
    {"Field7EmptyPath", Target::kEmpty, 7, Value::kTime, ResultFileError},
    {"NullValueField4", Target::kFile, 4, Value::kNull, ResultFileError},
    {"NullValueField7", Target::kFile, 7, Value::kNull, ResultFileError},
    {"FolderWriteDate", Target::kFolder, 4, Value::kDate, ResultFileError},
    {"FolderAccessTime", Target::kFolder, 7, Value::kTime, ResultFileError},
    {"MissingWriteDate", Target::kMissing, 4, Value::kDate, ResultFileError},
    {"MissingAccessTime", Target::kMissing, 7, Value::kTime, ResultFileError},
    {"ReadOnlyWriteDate", Target::kReadOnly, 4, Value::kDate, ResultFileError},
    {"ReadOnlyWriteTime", Target::kReadOnly, 5, Value::kTime, ResultFileError},
    {"ReadOnlyAccessDate", Target::kReadOnly, 6, Value::kDate, ResultFileError},
    {"HeldForReadWriteDate", Target::kHeldForRead, 4, Value::kDate, ResultFileError},
    {"HeldForReadAccessTime", Target::kHeldForRead, 7, Value::kTime, ResultFileError},
    {"HeldForWriteWriteTime", Target::kHeldForWrite, 5, Value::kTime, ResultFileError},
};

class Refusal : public EditTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, ChangesNothing) {
  const RefusalCase& row = GetParam();
  const std::string folder = dir_.Join("folder");
  ASSERT_TRUE(test::MakeDir(folder));
  const std::string missing = dir_.Join("missing.txt");
  const Stamps file_before = StampsOf(path_);
  const Stamps folder_before = StampsOf(folder);

  std::u16string path;
  const char16_t* path_arg = nullptr;
  switch (row.target) {
    case Target::kNull: break;
    case Target::kEmpty: path_arg = u""; break;
    case Target::kFile:
    case Target::kReadOnly:
    case Target::kHeldForRead:
    case Target::kHeldForWrite: path = wide_; break;
    case Target::kMissing: path = U16(missing); break;
    case Target::kFolder: path = U16(folder); break;
  }
  if (!path.empty()) path_arg = path.c_str();

  const OddlyPlaced date(2014, 2, 3);
  const OddlyPlaced time(8, 9, 10);
  // clang-format off
  const void* value = row.value == Value::kDate ? date.get() : row.value == Value::kTime ? time.get() : nullptr;
  // clang-format on

  if (row.target == Target::kReadOnly) ASSERT_TRUE(test::SetReadOnly(path_, true));
  {
    test::HeldOpen holder(path_, row.target == Target::kHeldForWrite ? test::HeldOpen::Access::kWrite
                                                                     : test::HeldOpen::Access::kRead);
    const bool needs_holder = row.target == Target::kHeldForRead || row.target == Target::kHeldForWrite;
    if (needs_holder && !test::IsWindows())
      GTEST_SKIP() << "Linux has no sharing modes: an opener cannot keep others out";
    if (needs_holder) ASSERT_TRUE(holder.held());
    EXPECT_EQ(Plugin().SetValueW(path_arg, row.index, 0, 0, value, 0), row.expected);
  }

  ExpectSameStamps(file_before, StampsOf(path_), since_);
  ExpectSameStamps(folder_before, StampsOf(folder), since_);
  EXPECT_FALSE(test::Exists(missing)) << "a missing file was created";
  if (row.target == Target::kReadOnly) ASSERT_TRUE(test::SetReadOnly(path_, false));
  ExpectBytesUnchanged();
  ExpectNextEditWorks();
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusal, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Values that make no calendar time --------------------------------------------------------

// Each one is refused with ResultFileError and the stamp stays: none can become a stamp, and
// reporting success for an edit that did nothing would mislead the user.
struct CalendarCase {
  const char* name;
  int32_t index;
  uint16_t a, b, c;  // year, month, day or hour, minute, second
  bool valid;
};
const CalendarCase kCalendarCases[] = {
    // Years up to 1600 are Solar Hijri, where no month has 31 days after the sixth.
    {"Year1600", 4, 1600, 12, 31, false},
    {"YearZero", 6, 0, 1, 1, false},
    {"Year30828", 4, 30828, 1, 1, false},
    {"Year65535", 6, 65535, 12, 31, false},
    {"MonthZero", 4, 2013, 0, 10, false},
    {"Month13", 6, 2013, 13, 10, false},
    {"DayZero", 4, 2013, 1, 0, false},
    {"Day32", 4, 2013, 1, 32, false},
    {"February29CommonYear", 4, 2013, 2, 29, false},  // some conversions make it 1 March
    {"February29Year2100", 6, 2100, 2, 29, false},    // divisible by 100, not by 400
    {"April31", 4, 2013, 4, 31, false},
    {"November31", 6, 2013, 11, 31, false},
    {"Hour24", 5, 24, 0, 0, false},
    {"Minute60", 7, 23, 60, 0, false},
    {"Second60", 5, 23, 59, 60, false},
    {"Hour65535", 7, 65535, 0, 0, false},
    {"CreationTimeHour25", 3, 25, 0, 0, false},
    // Just inside: these must go through.
    {"February29Year2000", 4, 2000, 2, 29, true},
    {"February29Year2024", 6, 2024, 2, 29, true},
    {"December31", 4, 2013, 12, 31, true},
    {"April30", 6, 2013, 4, 30, true},
    {"LastSecondOfTheDay", 5, 23, 59, 59, true},
    {"Midnight", 7, 0, 0, 0, true},
};

class CalendarValue : public EditTest, public ::testing::WithParamInterface<CalendarCase> {};

TEST_P(CalendarValue, RefusedUnlessItIsACalendarTime) {
  const CalendarCase& row = GetParam();
  const bool creation = row.index == 2 || row.index == 3;
  if (row.valid && creation && !test::CreationStampSettable())
    GTEST_SKIP() << "the platform keeps no creation stamp that is set";
  const Stamps before = StampsOf(path_);
  const OddlyPlaced value(row.a, row.b, row.c);
  const int32_t result = Set(wide_, row.index, value.get());
  Stamps after = StampsOf(path_);
  if (!row.valid) {
    EXPECT_EQ(result, ResultFileError);
    ExpectSameStamps(before, after, since_);
  } else {
    ASSERT_EQ(result, ResultSetDone);
    const bool date = row.index % 2 == 0;
    const Ymdhms was = row.index <= 5 ? kLastWriteAt : kLastAccessAt;
    const uint64_t expected = date ? Local(row.a, row.b, row.c, was.hour, was.minute, was.second, was.ms)
                                   : Local(was.year, was.month, was.day, row.a, row.b, row.c, 0);
    Stamps want = before;
    (row.index <= 5 ? want.last_write : want.last_access) = expected;
    if (test::UnderWine() && row.index <= 5) want.creation = after.creation;  // mirrors last write
    ExpectSameStamps(want, after, since_);
  }
  ExpectBytesUnchanged();
  ExpectNextEditWorks();
}

INSTANTIATE_TEST_SUITE_P(Cases, CalendarValue, ::testing::ValuesIn(kCalendarCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Solar Hijri dates -------------------------------------------------------------------------

// The date fields show Solar Hijri dates; a date of year 1600 or less is taken as one and written
// as its Gregorian equivalent with the time of day kept. No Gregorian year below 1601 is a stamp,
// so nothing that worked before changes meaning.
struct SolarHijriCase {
  const char* name;
  int32_t index;
  uint16_t year, month, day;                           // typed, Solar Hijri
  int gregorian_year, gregorian_month, gregorian_day;  // 0: refused, nothing changes
};
const SolarHijriCase kSolarHijriCases[] = {
    {"Dey20Of1391", 4, 1391, 10, 20, 2013, 1, 9},
    {"Esfand30OfLeapYear1403", 4, 1403, 12, 30, 2025, 3, 20},
    {"Nowruz1404", 6, 1404, 1, 1, 2025, 3, 21},
    {"Ordibehesht31NoGregorianDate", 4, 1403, 2, 31, 2024, 5, 20},
    {"FirstDayAStampHolds", 4, 979, 10, 12, 1601, 1, 1},
    {"LastDayOfYear1600", 6, 1600, 12, 29, 2222, 3, 20},
    {"CreationDate", 2, 1403, 12, 30, 2025, 3, 20},
    {"Esfand30OfCommonYear1404", 4, 1404, 12, 30, 0, 0, 0},
    {"Mehr31", 6, 1403, 7, 31, 0, 0, 0},
    {"DayBefore1601", 4, 979, 10, 11, 0, 0, 0},
    {"MonthZero", 4, 1403, 0, 1, 0, 0, 0},
    {"Month13", 6, 1403, 13, 1, 0, 0, 0},
    {"DayZero", 4, 1403, 1, 0, 0, 0, 0},
    {"YearZero", 4, 0, 1, 1, 0, 0, 0},
    {"Year978", 6, 978, 12, 29, 0, 0, 0},
    {"CreationEsfand30OfCommonYear", 2, 1404, 12, 30, 0, 0, 0},
};

class SolarHijriValue : public EditTest, public ::testing::WithParamInterface<SolarHijriCase> {};

TEST_P(SolarHijriValue, WrittenAsItsGregorianDateOrRefused) {
  const SolarHijriCase& row = GetParam();
  const bool valid = row.gregorian_year != 0;
  if (valid && row.index == 2 && !test::CreationStampSettable())
    GTEST_SKIP() << "the platform keeps no creation stamp that is set";
  // clang-format off
  const Ymdhms was = row.index == 2 ? kCreationAt : row.index == 4 ? kLastWriteAt : kLastAccessAt;
  // clang-format on
  const uint64_t expected = Local(Ymdhms{row.gregorian_year, row.gregorian_month, row.gregorian_day,
                                         was.hour, was.minute, was.second, was.ms});
  if (valid) {
    // ext4 keeps stamps from 1901 on: a date the file system cannot hold cannot be read back.
    const std::string probe = dir_.Join("probe");
    test::WriteFile(probe, "");
    Stamps held{};
    if (!test::SetStamps(probe, expected, expected, expected) || !test::GetStamps(probe, &held) ||
        held.last_write != expected)
      GTEST_SKIP() << "the file system here cannot hold " << DescribeTicks(expected)
                   << "; the conversion itself is checked apart from the file system";
  }
  const Stamps before = StampsOf(path_);
  const OddlyPlaced value(row.year, row.month, row.day);
  const int32_t result = Set(wide_, row.index, value.get());
  Stamps after = StampsOf(path_);
  if (!valid) {
    EXPECT_EQ(result, ResultFileError);
    ExpectSameStamps(before, after, since_);
  } else {
    ASSERT_EQ(result, ResultSetDone);
    Stamps want = before;
    // clang-format off
    (row.index == 2 ? want.creation : row.index == 4 ? want.last_write : want.last_access) = expected;
    // clang-format on
    if (test::UnderWine() && row.index == 4) want.creation = after.creation;  // mirrors last write
    ExpectSameStamps(want, after, since_);
  }
  ExpectBytesUnchanged();
  ExpectNextEditWorks();
}

INSTANTIATE_TEST_SUITE_P(Cases, SolarHijriValue, ::testing::ValuesIn(kSolarHijriCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Two editors of one file at once ----------------------------------------------------------

// Two threads that meet here before each step, so that their edits start together.
class Meeting {
 public:
  void Wait() {
    const int round = round_.load();
    if (arrived_.fetch_add(1) == 1) {
      arrived_.store(0);
      round_.fetch_add(1);
    } else {
      // A spin, not a yield: woken late, this thread would start its edit after the other's end.
      while (round_.load() == round) continue;
    }
  }

 private:
  std::atomic<int> arrived_{0};
  std::atomic<int> round_{0};
};

// One thread edits the date of the last-write stamp and the other its time of day, 1,000 times,
// both let go at the same moment each time. An editor that meets the other may be refused, but
// each round's stamp must hold every edit that answered ResultSetDone, and a refused edit must
// have changed nothing. An edit whose read, merge and write overlapped the other's would write
// back the part it read, and so lose the other's edit.
TEST_F(EditTest, ConcurrentDateAndTimeEditsLoseNothing) {
  constexpr int kRounds = 1000;
  // Round i sets a date and a time that no other round sets: day number d runs through 28-day
  // months of 2001 on, the time through i * 37 seconds, which repeats only after a day.
  auto date_of = [](int round, uint16_t out[3]) {
    const int d = round + 1;
    out[0] = static_cast<uint16_t>(2001 + d / 336), out[1] = static_cast<uint16_t>(1 + d / 28 % 12);
    out[2] = static_cast<uint16_t>(1 + d % 28);
  };
  auto time_of = [](int round, uint16_t out[3]) {
    const int s = (round + 1) * 37 % 86400;
    out[0] = static_cast<uint16_t>(s / 3600), out[1] = static_cast<uint16_t>(s / 60 % 60);
    out[2] = static_cast<uint16_t>(s % 60);
  };
  ASSERT_TRUE(test::SetStamps(path_, 0, 0, Local(2001, 1, 1, 0, 0, 0, 0)));

  std::vector<int32_t> date_results(kRounds), time_results(kRounds);
  std::vector<uint64_t> stamps(kRounds);
  Meeting meeting;
  std::thread time_editor([&] {
    for (int i = 0; i < kRounds; ++i) {
      uint16_t t[3];
      time_of(i, t);
      const OddlyPlaced time(t[0], t[1], t[2]);
      meeting.Wait();
      time_results[static_cast<size_t>(i)] = Set(wide_, 5, time.get());
      meeting.Wait();
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    uint16_t d[3];
    date_of(i, d);
    const OddlyPlaced date(d[0], d[1], d[2]);
    meeting.Wait();
    date_results[static_cast<size_t>(i)] = Set(wide_, 4, date.get());
    meeting.Wait();  // the other editor waits at the next round's start while the stamp is read
    Stamps now{};
    test::GetStamps(path_, &now);
    stamps[static_cast<size_t>(i)] = now.last_write;
  }
  time_editor.join();

  uint16_t date[3] = {2001, 1, 1}, time[3] = {0, 0, 0};  // what the stamp must hold
  int dates_done = 0, times_done = 0;
  for (int i = 0; i < kRounds; ++i) {
    const size_t at = static_cast<size_t>(i);
    ASSERT_TRUE(date_results[at] == ResultSetDone || date_results[at] == ResultFileError) << date_results[at];
    ASSERT_TRUE(time_results[at] == ResultSetDone || time_results[at] == ResultFileError) << time_results[at];
    if (date_results[at] == ResultSetDone) date_of(i, date), ++dates_done;
    if (time_results[at] == ResultSetDone) time_of(i, time), ++times_done;
    const uint64_t want = Local(date[0], date[1], date[2], time[0], time[1], time[2], 0);
    if (stamps[at] != want) {
      // Every later round's expectation builds on this one: report the first loss only.
      ADD_FAILURE() << "round " << i << ": date " << (date_results[at] == ResultSetDone ? "done" : "refused")
                    << ", time " << (time_results[at] == ResultSetDone ? "done" : "refused") << ": stamp "
                    << DescribeTicks(stamps[at]) << ", want " << DescribeTicks(want);
      break;
    }
  }
  // An editor refused every time would show nothing.
  EXPECT_GT(dates_done, 0);
  EXPECT_GT(times_done, 0);
  std::printf("concurrent edits: %d rounds, %d dates and %d times done\n", kRounds, dates_done, times_done);
}

// ---- Another program writing the file during an edit -----------------------------------------

// Another program appends a byte at a random moment during each of 20,000 edits of the last-write
// time. An append after the edit's write stamps the file anew (the last write and the change time,
// with one reading of the file system's clock); the edit, reading its stamp back, must leave that
// stamp, not put the stamp read before the edit back over it, and answer that its own stamp is not
// there. Whatever the
// moments, after each round the stamp is the edit's own (its time of day the one written) or the
// append's (equal to the change time), and a refused edit is one whose stamp is the append's.
TEST_F(EditTest, AnAppendDuringAnEditIsNeverUndone) {
  if (test::IsWindows())
    GTEST_SKIP() << "an edit holds the file without sharing: no other Windows program writes it meanwhile "
                    "(the edit seam's race test covers the rule on both platforms)";
  constexpr int kEdits = 20'000;
  const uint64_t fixture = Local(2013, 1, 9, 10, 20, 30, 456);

  // How many turns of the spin below an edit takes, so that the append's moment is drawn from the
  // whole edit and a little around it. It only spreads the moments; no verdict depends on it.
  auto spin = [](uint32_t turns) {
    std::atomic<uint32_t> k{0};
    while (k.fetch_add(1, std::memory_order_relaxed) < turns) continue;
  };
  const auto spin_start = std::chrono::steady_clock::now();
  spin(1'000'000);
  const double turns_per_ns =
      1e6 / static_cast<double>(std::max<int64_t>(1, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                         std::chrono::steady_clock::now() - spin_start)
                                                         .count()));
  const auto edit_start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i) {
    const OddlyPlaced time(8, 9, 10);
    ASSERT_EQ(Set(wide_, 5, time.get()), ResultSetDone);
  }
  const double edit_ns = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                 std::chrono::steady_clock::now() - edit_start)
                                                 .count()) /
                         100;
  const uint32_t spread = std::max<uint32_t>(1, static_cast<uint32_t>(edit_ns * 1.5 * turns_per_ns));

  std::atomic<int> go{-1};
  std::atomic<int> appended{-1};
  std::atomic<bool> append_failed{false};
  std::thread other([&] {
    std::mt19937 draw(20'231'213);
    for (int i = 0; i < kEdits; ++i) {
      // A spin, not a yield, while the edit is near: woken late, the append would always follow it.
      for (uint32_t turn = 0; go.load() < i; ++turn) {
        if (turn > 100'000) std::this_thread::yield();
      }
      spin(draw() % spread);
      if (!test::AppendToFile(path_, "x")) append_failed = true;
      appended.store(i);
    }
  });

  int refused = 0, appends_left = 0;
  for (int i = 0; i < kEdits; ++i) {
    ASSERT_TRUE(test::SetStamps(path_, 0, 0, fixture));
    const TimeValue value{static_cast<uint16_t>(i % 24), static_cast<uint16_t>(i / 24 % 60), 7};
    const OddlyPlaced time(value.hour, value.minute, value.second);
    go.store(i);
    const int32_t result = Set(wide_, 5, time.get());
    uint64_t changed = 0, last_write = 0;
    // Already the append's stamp as the edit returns: the append came after the edit's write.
    if (result == ResultSetDone && test::GetChangeAndLastWrite(path_, &changed, &last_write) && changed == last_write)
      ++appends_left;
    while (appended.load() < i) std::this_thread::yield();
    ASSERT_TRUE(test::GetChangeAndLastWrite(path_, &changed, &last_write));
    unsigned char shown[8] = {};
    ASSERT_EQ(Plugin().GetValueW(wide_.c_str(), 5, 0, shown, sizeof shown, 0), Time);
    TimeValue now;
    std::memcpy(&now, shown, sizeof now);
    const bool edit_is_there = now.hour == value.hour && now.minute == value.minute && now.second == value.second;
    const bool append_is_there = last_write == changed;
    if (result == ResultFileError) {
      ++refused;
      ASSERT_TRUE(append_is_there) << "round " << i << ": refused, and the stamp is " << DescribeTicks(last_write)
                                   << ", not the append's " << DescribeTicks(changed);
    } else {
      ASSERT_EQ(result, ResultSetDone) << "round " << i;
      ASSERT_TRUE(edit_is_there || append_is_there)
          << "round " << i << ": done, and the stamp " << DescribeTicks(last_write) << " is neither the edit's "
          << "nor the append's " << DescribeTicks(changed);
    }
  }
  other.join();
  EXPECT_FALSE(append_failed.load());
  std::printf("edit race: %d edits, %d refused, %d done with an append after their write left in place\n",
              kEdits, refused, appends_left);
}

}  // namespace
}  // namespace pf
