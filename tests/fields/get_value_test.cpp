// Every field of ContentGetValueW through the real export table, on files whose stamps, sizes and
// attributes the tests set: entry checks and their order, dates around Nowruz, times, Persian
// names, sizes, attribute bits, file types, version resources, path lengths, the flags, and the
// untouched buffer of every result code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "calendar/solar_hijri.h"
#include "field_test_util.h"
#include "fixture_files.h"
#include "calendar/file_time.h"
#include "test_support.h"

namespace pf {
namespace {

using test::GetValue;
using test::U16;
using test::ValueBuffer;

// A tick is 100 ns, so a minute is 60 × 10⁷ ticks; LocalOf multiplies the offset in minutes, 210
// in Tehran, by this.
constexpr int64_t kTicksPerMinute = 60LL * 10'000'000;

// The Persian names by code point: weekdays from Sunday, months from Farvardin.
const std::u16string kWeekdayNames[7] = {
    u"\u06CC\u06A9\u0634\u0646\u0628\u0647",              // yekshanbe
    u"\u062F\u0648\u0634\u0646\u0628\u0647",              // doshanbe
    u"\u0633\u0647\u200F\u0634\u0646\u0628\u0647",        // seshanbe, with its right-to-left mark
    u"\u0686\u0647\u0627\u0631\u0634\u0646\u0628\u0647",  // chaharshanbe
    u"\u067E\u0646\u062C\u0634\u0646\u0628\u0647",        // panjshanbe
    u"\u062C\u0645\u0639\u0647",                          // jome
    u"\u0634\u0646\u0628\u0647",                          // shanbe
};
// The month table is indexed by the Solar Hijri month minus one; the weekday table is indexed by
// wDayOfWeek, which counts from Sunday as 0.
const std::u16string kMonthNames[12] = {
    u"\u0641\u0631\u0648\u0631\u062F\u06CC\u0646",        // farvardin
    u"\u0627\u0631\u062F\u06CC\u0628\u0647\u0634\u062A",  // ordibehesht
    u"\u062E\u0631\u062F\u0627\u062F",                    // khordad
    u"\u062A\u06CC\u0631",                                // tir
    u"\u0645\u0631\u062F\u0627\u062F",                    // mordad
    u"\u0634\u0647\u0631\u06CC\u0648\u0631",              // shahrivar
    u"\u0645\u0647\u0631",                                // mehr
    u"\u0622\u0628\u0627\u0646",                          // aban
    u"\u0622\u0630\u0631",                                // azar
    u"\u062F\u06CC",                                      // dey
    u"\u0628\u0647\u0645\u0646",                          // bahman
    u"\u0627\u0633\u0641\u0646\u062F",                    // esfand
};

// Each test gets a fresh TempDir. Make writes a file holding `bytes`, one "x" by default, and
// Folder creates a directory, failing the test through EXPECT when it cannot.
class FieldValues : public ::testing::Test {
 protected:
  std::string Make(const std::string& name, const std::string& bytes = "x") {
    const std::string path = dir_.Join(name);
    test::WriteFile(path, bytes);
    return path;
  }
  std::string Folder(const std::string& name) {
    const std::string path = dir_.Join(name);
    EXPECT_TRUE(test::MakeDir(path));
    return path;
  }
  test::TempDir dir_;
};

// ---- Entry checks ---------------------------------------------------------------------------

TEST_F(FieldValues, ThreeUnitsOrFewerFailForEveryFieldAndFlag) {
  // Paths of three UTF-16 units or fewer, the empty path among them, fail for every index from -1
  // to 26 and every flag word, before any field is looked at, and no byte may change.
  for (const char* path : {"C:\\", "abc", "/", ""}) {
    for (int32_t index = -1; index <= 26; ++index) {
      for (int32_t flags : {0, 1, 2, 3}) {
        ValueBuffer buffer;
        EXPECT_EQ(GetValue(path, index, &buffer, 0, flags), ResultFileError) << path << " field " << index;
        EXPECT_TRUE(buffer.Untouched());
      }
    }
  }
  ValueBuffer buffer;
  // A null path fails in the same way and leaves the buffer untouched.
  EXPECT_EQ(test::Plugin().GetValueW(nullptr, 24, 0, buffer.bytes, 512, 0), ResultFileError);
  EXPECT_TRUE(buffer.Untouched());
}

TEST_F(FieldValues, PathThatNamesNothing) {
  const std::string path = dir_.Join("nothing-here.JPG");
  for (int32_t index = -1; index <= 26; ++index) {
    // Fields 20, 23 and 24 need no file, so they answer even for a missing path; every other
    // index, including the out-of-range -1 and 26, fails on the lookup first.
    if (index == 20 || index == 23 || index == 24) continue;
    ValueBuffer buffer;
    EXPECT_EQ(GetValue(path, index, &buffer), ResultFileError) << "field " << index;
    EXPECT_TRUE(buffer.Untouched());
  }
  ValueBuffer length, random;
  ASSERT_EQ(GetValue(path, 24, &length), Numeric32);
  // Field 24 counts the UTF-16 units of the path as given.
  EXPECT_EQ(length.As<int32_t>(), static_cast<int32_t>(U16(path).size()));
  ASSERT_EQ(GetValue(path, 20, &random), Numeric32);
  EXPECT_GE(random.As<int32_t>(), 0);
  EXPECT_LE(random.As<int32_t>(), 32767);
}

TEST_F(FieldValues, IndexOutsideTheCatalogueAfterTheLookup) {
  const std::string file = Make("plain.txt");
  for (int32_t index : {26, -1, 27, 10000, std::numeric_limits<int32_t>::min()}) {
    ValueBuffer buffer;
    // On a file that exists, an index outside the catalogue gives ResultNoSuchField rather than
    // ResultFileError, so the lookup comes before the index check.
    EXPECT_EQ(GetValue(file, index, &buffer), ResultNoSuchField) << index;
    EXPECT_TRUE(buffer.Untouched());
  }
}

TEST_F(FieldValues, StopRequestBeforeACallChangesNothing) {
  const std::string file = Make("plain.txt", std::string(1500, 'x'));
  // A stop request made before a call does not affect that call: the size of 1500 still comes
  // back.
  test::Plugin().StopGetValueW(nullptr);
  ValueBuffer buffer;
  ASSERT_EQ(GetValue(file, 1, &buffer), Numeric64);
  EXPECT_EQ(buffer.As<int64_t>(), 1500);
}

// ---- Flags ------------------------------------------------------------------------------------

TEST_F(FieldValues, DelayIfSlowPostponesOnlyTheVersionFields) {
  const std::string missing = dir_.Join("missing.dll");
  ValueBuffer a, b;
  // DelayIfSlow answers the version text with ResultDelayed and the version number with
  // ResultOnDemand, both before any lookup, because the missing file would otherwise give
  // ResultFileError.
  EXPECT_EQ(GetValue(missing, 17, &a, 0, DelayIfSlow), ResultDelayed);
  EXPECT_EQ(GetValue(missing, 18, &b, 0, DelayIfSlow), ResultOnDemand);
  EXPECT_TRUE(a.Untouched());
  EXPECT_TRUE(b.Untouched());

  const std::string file = Make("dated.txt");
  ASSERT_TRUE(test::SetStamps(file, 0, 0, test::UtcTicks(2013, 1, 9, 12, 0, 0)));
  // The date field answers the same under each of these flag words, DelayIfSlow among them.
  for (int32_t flags : {int32_t{DelayIfSlow}, int32_t{DelayIfSlow | 0x100}, int32_t{0x40}}) {
    ValueBuffer date;
    ASSERT_EQ(GetValue(file, 4, &date, 0, flags), Date);
    const DateValue d = date.As<DateValue>();
    // 12:00 UTC on 2013-01-09 is 15:30 in Tehran on the same day, so the date is 1391-10-20 under
    // either offset.
    EXPECT_EQ(d.year, 1391);
    EXPECT_EQ(d.month, 10);
    EXPECT_EQ(d.day, 20);
  }
}

TEST_F(FieldValues, PassThroughConvertsTheHostsSize) {
  struct Case {
    double given;
    int32_t unit;
    double expected;
    std::u16string text;
  };
  // Worked: 3221225472 is exactly 3 × 1024³, so one byte less gives 2 in unit 3; -2048.5 in KiB
  // truncates toward zero to -2; unit 7 lies outside 0..3 and counts bytes.
  const Case cases[] = {
      {1536.9, 1, 1.0, u"1"},
      {3221225472.0, 0, 3221225472.0, u"3221225472"},
      {3221225472.0, 3, 3.0, u"3"},
      {3221225471.0, 3, 2.0, u"2"},
      {1023.0, 1, 0.0, u"0"},
      {-2048.5, 1, -2.0, u"-2"},
      {5e18, 7, 5e18, u"5000000000000000000"},
      {-9223372036854775808.0, 0, -9223372036854775808.0, u"-9223372036854775808"},
  };
  const std::string missing = dir_.Join("not-looked-up.bin");  // the file is not looked up
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    ValueBuffer buffer;
    // The host's size goes in the first 8 bytes, and the same bytes carry the converted double
    // back.
    std::memcpy(buffer.bytes, &c.given, sizeof c.given);
    ASSERT_EQ(GetValue(missing, 1, &buffer, c.unit, PassThrough), NumericFloat);
    EXPECT_EQ(buffer.As<double>(), c.expected);
    EXPECT_EQ(buffer.Wide(8), c.text);
    // The terminator ends at byte 8 + 2 × length + 1, so the byte at + 2 is the first one after it
    // and must keep the fill.
    EXPECT_EQ(buffer.bytes[8 + 2 * c.text.size() + 2], test::kFill);  // nothing after the terminator
  }
  // Floats without a 64-bit integer part, and every other field, leave the buffer alone.
  for (double odd : {std::nan(""), 1e19, -1e19, std::numeric_limits<double>::infinity()}) {
    ValueBuffer buffer;
    std::memcpy(buffer.bytes, &odd, sizeof odd);
    const ValueBuffer before = buffer;
    // NaN, the infinities and magnitudes of 1e19 have no 64-bit integer part, so the call fails
    // and the given double stays byte for byte.
    EXPECT_EQ(GetValue(missing, 1, &buffer, 0, PassThrough), ResultFileError);
    EXPECT_EQ(std::memcmp(buffer.bytes, before.bytes, sizeof buffer.bytes), 0);
  }
  // PassThrough serves only field 1; every other index gets ResultNoSuchField and leaves the
  // buffer untouched.
  for (int32_t index : {0, 2, 4, 17, 18, 20, 24, 25}) {
    ValueBuffer buffer;
    EXPECT_EQ(GetValue(missing, index, &buffer, 0, PassThrough), ResultNoSuchField) << index;
    EXPECT_TRUE(buffer.Untouched());
  }
}

// ---- Dates, times, day of year ----------------------------------------------------------------

struct StampCase {
  const char* name;
  int year, month, day, hour, minute, second;  // UTC
  // The utc_ values are expected when the process runs at offset 0 and the tehran_ values at
  // +03:30; the tests pick one set with InTehran().
  DateValue utc_date;
  DateValue tehran_date;
  int32_t utc_day_of_year;
  int32_t tehran_day_of_year;
};

// Each row's Solar Hijri dates were worked by hand from the 33-year arithmetic; Tehran is 03:30
// ahead, which moves the late rows into the next day.
const StampCase kStampCases[] = {
    {"LastDayOfLeapYear1403", 2025, 3, 20, 12, 0, 0, {1403, 12, 30}, {1403, 12, 30}, 79, 79},
    {"NowruzOnlyInTehran1404", 2025, 3, 20, 22, 15, 7, {1403, 12, 30}, {1404, 1, 1}, 79, 80},
    {"LastDayOfCommonYear1402", 2024, 3, 19, 12, 0, 0, {1402, 12, 29}, {1402, 12, 29}, 79, 79},
    {"NowruzOnlyInTehran1403", 2024, 3, 19, 21, 0, 0, {1402, 12, 29}, {1403, 1, 1}, 79, 80},
    {"Nowruz1395", 2016, 3, 20, 12, 0, 0, {1395, 1, 1}, {1395, 1, 1}, 80, 80},
    {"GregorianLeapDay", 2012, 2, 29, 12, 0, 0, {1390, 12, 10}, {1390, 12, 10}, 60, 60},
    {"YearEndInUtcOnly", 1999, 12, 31, 23, 59, 59, {1378, 10, 10}, {1378, 10, 11}, 365, 1},
    {"MarchFirstOf2000", 2000, 3, 1, 12, 0, 0, {1378, 12, 11}, {1378, 12, 11}, 61, 61},
    {"MarchFirstOf2100", 2100, 3, 1, 12, 0, 0, {1478, 12, 11}, {1478, 12, 11}, 60, 60},
    {"LastDayOfLeap2024", 2024, 12, 31, 12, 0, 0, {1403, 10, 11}, {1403, 10, 11}, 366, 366},
    {"LastDayOf2025", 2025, 12, 31, 12, 0, 0, {1404, 10, 10}, {1404, 10, 10}, 365, 365},
};

// Local time is the UTC tick count plus the offset in ticks, turned into calendar fields; it is
// the reference that the time and weekday fields must match.
SYSTEMTIME LocalOf(uint64_t utc_ticks) {
  SYSTEMTIME local{};
  EXPECT_TRUE(TicksToSystemTime(utc_ticks + static_cast<uint64_t>(test::OffsetMinutes() * kTicksPerMinute), &local));
  return local;
}

// Only year, month and day are compared.
void ExpectDate(const ValueBuffer& buffer, const DateValue& expected) {
  const DateValue got = buffer.As<DateValue>();
  EXPECT_EQ(got.year, expected.year);
  EXPECT_EQ(got.month, expected.month);
  EXPECT_EQ(got.day, expected.day);
}

// The stamps carry 250 and 750 milliseconds; the six-byte time has no place for them, so they are
// not compared.
void ExpectTime(const ValueBuffer& buffer, const SYSTEMTIME& local) {
  const TimeValue got = buffer.As<TimeValue>();
  EXPECT_EQ(got.hour, local.wHour);
  EXPECT_EQ(got.minute, local.wMinute);
  EXPECT_EQ(got.second, local.wSecond);
  EXPECT_EQ(buffer.bytes[6], test::kFill);  // six bytes and no more
}

TEST_F(FieldValues, WriteAndAccessStampsAroundNowruz) {
  // Taken before the file is made, so that a last access at or after this moment can be judged as
  // moved by a reader.
  const uint64_t since = test::NowTicks();
  const std::string file = Make("stamped.txt");
  // Pair each row's stamp as last write with the next row's as last access, so that a field
  // reading the wrong stamp shows.
  const size_t count = std::size(kStampCases);
  for (size_t i = 0; i < count; ++i) {
    const StampCase& w = kStampCases[i];
    // The last row wraps round to the first row for its access stamp.
    const StampCase& a = kStampCases[(i + 1) % count];
    SCOPED_TRACE(w.name);
    const uint64_t write = test::UtcTicks(w.year, w.month, w.day, w.hour, w.minute, w.second, 250);
    const uint64_t access = test::UtcTicks(a.year, a.month, a.day, a.hour, a.minute, a.second, 750);
    // The creation stamp is passed as 0; this test reads only the write and access stamps.
    ASSERT_TRUE(test::SetStamps(file, 0, access, write));

    ValueBuffer write_date, write_time, access_date, access_time, day_of_year;
    ASSERT_EQ(GetValue(file, 4, &write_date), Date);
    ASSERT_EQ(GetValue(file, 5, &write_time), Time);
    ASSERT_EQ(GetValue(file, 6, &access_date), Date);
    ASSERT_EQ(GetValue(file, 7, &access_time), Time);
    ASSERT_EQ(GetValue(file, 22, &day_of_year), Numeric32);
    // Worked: NowruzOnlyInTehran1404 at 22:15:07 UTC is 01:45:07 the next day in Tehran, already
    // 1404-01-01.
    ExpectDate(write_date, test::InTehran() ? w.tehran_date : w.utc_date);
    // A date takes six bytes; the seventh must keep the fill.
    EXPECT_EQ(write_date.bytes[6], test::kFill);
    ExpectTime(write_time, LocalOf(write));
    // Any reader of the file moves its last access to the present; once one has, the access
    // fields show that, and this row tells nothing about them.
    test::Stamps now{};
    if (test::GetStamps(file, &now) && test::ReaderMayHaveMoved(now.last_access, since)) {
      std::printf("  %s: the last access was moved to the present by a reader, not judged\n", w.name);
    } else {
      ExpectDate(access_date, test::InTehran() ? a.tehran_date : a.utc_date);
      ExpectTime(access_time, LocalOf(access));
    }
    // Worked: 1999-12-31 23:59:59 UTC is 2000-01-01 03:29:59 in Tehran, so the day of the year
    // falls from 365 to 1.
    EXPECT_EQ(day_of_year.As<int32_t>(), test::InTehran() ? w.tehran_day_of_year : w.utc_day_of_year);
  }
}

TEST_F(FieldValues, TehranTimesAreThreeAndAHalfHoursAhead) {
  const std::string file = Make("clock.txt");
  ASSERT_TRUE(test::SetStamps(file, 0, 0, test::UtcTicks(2025, 3, 20, 22, 15, 7)));
  ValueBuffer time;
  ASSERT_EQ(GetValue(file, 5, &time), Time);
  const TimeValue t = time.As<TimeValue>();
  // 22:15:07 UTC plus 03:30 is 01:45:07 on the next day.
  EXPECT_EQ(t.hour, test::InTehran() ? 1 : 22);
  EXPECT_EQ(t.minute, test::InTehran() ? 45 : 15);
  EXPECT_EQ(t.second, 7);
}

// The creation stamp feeds fields 0, 2, 3, 9 and 21. Linux keeps the birth time, which nobody can
// set, so the expected values are worked from the stamp the file has.
TEST_F(FieldValues, CreationDateTimeAndNames) {
  const std::string file = Make("born.txt");
  if (test::UnderWine()) {
    // Types and the sameness of fields 0 and 21 hold whatever the stamp is.
    ValueBuffer weekday, weekday_again, month;
    ASSERT_EQ(GetValue(file, 0, &weekday), WideString);
    ASSERT_EQ(GetValue(file, 21, &weekday_again), WideString);
    ASSERT_EQ(GetValue(file, 9, &month), WideString);
    EXPECT_EQ(weekday.Wide(), weekday_again.Wide());
    GTEST_SKIP() << "Wine keeps no creation stamp that SetFileTime sets";
  }
  const uint64_t wanted = test::UtcTicks(2012, 3, 20, 12, 0, 0);  // a Tuesday, 1391-01-01
  test::SetStamps(file, wanted, 0, 0);                            // takes where the platform can
  test::Stamps stamps{};
  ASSERT_TRUE(test::GetStamps(file, &stamps));
  // The expected values are worked from the stamp the file actually keeps, so the checks below
  // hold even where the birth time could not be set.
  const SYSTEMTIME local = LocalOf(stamps.creation);
  const SolarHijriDate solar = GregorianToSolarHijri(local);
  if (stamps.creation == wanted) {  // the hand-worked values, where the stamp could be set
    EXPECT_EQ(local.wDayOfWeek, 2);
    EXPECT_EQ(solar.year, 1391);
    EXPECT_EQ(solar.month, 1);
    EXPECT_EQ(solar.day, 1);
  }

  ValueBuffer date, time, weekday, month, weekday_again;
  ASSERT_EQ(GetValue(file, 2, &date), Date);
  ASSERT_EQ(GetValue(file, 3, &time), Time);
  ASSERT_EQ(GetValue(file, 0, &weekday), WideString);
  ASSERT_EQ(GetValue(file, 9, &month), WideString);
  ASSERT_EQ(GetValue(file, 21, &weekday_again, 13), WideString);  // its unit changes nothing
  ExpectDate(date, DateValue{solar.year, solar.month, solar.day});
  ExpectTime(time, local);
  // The bounds are asserted before they index the name tables below.
  ASSERT_LT(local.wDayOfWeek, 7);
  ASSERT_GE(solar.month, 1);
  ASSERT_LE(solar.month, 12);
  // Codes prints the code points, so a mismatch in Persian text can be read in the log.
  EXPECT_EQ(weekday.Wide(), kWeekdayNames[local.wDayOfWeek]) << test::Codes(weekday.Wide());
  EXPECT_EQ(weekday_again.Wide(), weekday.Wide());
  EXPECT_EQ(month.Wide(), kMonthNames[solar.month - 1]) << test::Codes(month.Wide());
}

// ---- Size -------------------------------------------------------------------------------------

TEST_F(FieldValues, SizeInTheFourUnits) {
  struct Case {
    const char* name;
    uint64_t size;
    int64_t in_unit[4];
  };
  // Worked: 3 × 1048576 - 1 bytes is just under 3072 KiB and 3 MiB, truncating to 3071 and 2; five
  // GiB and one byte gives 5120 MiB and 5 GiB.
  const Case cases[] = {
      {"empty", 0, {0, 0, 0, 0}},
      {"kilo-less-one", 1023, {1023, 0, 0, 0}},
      {"one-kilo", 1024, {1024, 1, 0, 0}},
      {"three-mega-less-one", 3 * 1048576 - 1, {3 * 1048576 - 1, 3071, 2, 0}},
      {"five-giga-and-one", 5ULL * 1073741824 + 1, {5368709121LL, 5242880, 5120, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each file starts empty and SetFileSize grows it without writing, so the five-GiB case writes
    // no data.
    const std::string file = Make(c.name, "");
    ASSERT_TRUE(test::SetFileSize(file, c.size));
    for (int32_t unit = 0; unit < 4; ++unit) {
      ValueBuffer buffer;
      ASSERT_EQ(GetValue(file, 1, &buffer, unit), Numeric64);
      EXPECT_EQ(buffer.As<int64_t>(), c.in_unit[unit]) << "unit " << unit;
      // The size is an eight-byte integer; byte 8 keeps the fill.
      EXPECT_EQ(buffer.bytes[8], test::kFill);
    }
    for (int32_t unit : {-1, 4, 1000}) {  // any other index counts bytes
      ValueBuffer buffer;
      ASSERT_EQ(GetValue(file, 1, &buffer, unit), Numeric64);
      EXPECT_EQ(buffer.As<int64_t>(), c.in_unit[0]);
    }
  }
}

// ---- Attributes and file types ----------------------------------------------------------------

TEST_F(FieldValues, AttributeFlagsWriteTheBitItself) {
  const std::string plain = Make("plain.txt");
  const std::string hidden = Make(".hidden.txt");
  test::AddAttributeBits(hidden, 0x2);  // Linux: the leading dot is what hides it
  const std::string read_only = Make("locked.txt");
  ASSERT_TRUE(test::SetReadOnly(read_only, true));
  const std::string folder = Folder("folder");

  // Each Boolean attribute field writes the bit's own value rather than 1: 0x20 for field 10 on a
  // plain file, 2 for field 12 on the hidden one, 1 for field 11 on the read-only one; a bit that
  // is not set gives 0.
  struct Case {
    const std::string* path;
    int32_t field;
    int32_t expected;
  };
  // clang-format off
  const Case cases[] = {
      {&plain, 10, 0x20},  {&plain, 11, 0},   {&plain, 12, 0},  {&plain, 13, 0},
      {&plain, 14, 0},     {&plain, 15, 0},   {&plain, 16, 0},  {&hidden, 12, 2},
      {&read_only, 11, 1}, {&hidden, 11, 0},  {&folder, 14, 0}, {&folder, 12, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.path + " field " + std::to_string(c.field));
    ValueBuffer buffer;
    // Every case must answer Boolean, including the folder.
    ASSERT_EQ(GetValue(*c.path, c.field, &buffer), Boolean);
    EXPECT_EQ(buffer.As<int32_t>(), c.expected);
    // Four bytes only.
    EXPECT_EQ(buffer.bytes[4], test::kFill);
  }
  ValueBuffer word, folder_word;
  ASSERT_EQ(GetValue(read_only, 8, &word), Numeric32);
  EXPECT_EQ(word.As<int32_t>() & 0x31, 0x21);  // read-only and archive, no directory bit
  ASSERT_EQ(GetValue(folder, 8, &folder_word), Numeric32);
  EXPECT_EQ(folder_word.As<int32_t>() & 0x10, 0x10);
  // Off Windows the whole word is compared, not only the masked bits.
  if (!test::IsWindows()) {
    EXPECT_EQ(word.As<int32_t>(), 0x21);
    EXPECT_EQ(folder_word.As<int32_t>(), 0x10);
  }
}

TEST_F(FieldValues, AttributeBitsOnlyWindowsKeeps) {
  if (!test::IsWindows()) GTEST_SKIP() << "Linux keeps no system or archive bit to set";
  const std::string system = Make("system.txt");
  ASSERT_TRUE(test::AddAttributeBits(system, 0x4));
  ValueBuffer sys, word;
  ASSERT_EQ(GetValue(system, 13, &sys), Boolean);
  EXPECT_EQ(sys.As<int32_t>(), 4);
  ASSERT_EQ(GetValue(system, 8, &word), Numeric32);
  EXPECT_EQ(word.As<int32_t>() & 0x4, 0x4);
  const std::string unarchived = Make("unarchived.txt");
  // ClearArchiveBit reads the attributes back, so on a file system that keeps no archive bit it
  // reports false and the test is skipped.
  if (!test::ClearArchiveBit(unarchived)) GTEST_SKIP() << "the archive bit cannot be cleared on this file system";
  ValueBuffer arc;
  ASSERT_EQ(GetValue(unarchived, 10, &arc), Boolean);
  EXPECT_EQ(arc.As<int32_t>(), 0);
}

TEST_F(FieldValues, SparseFileOnLinux) {
  if (test::IsWindows()) GTEST_SKIP() << "a file grown with SetEndOfFile is not marked sparse";
  const std::string file = Make("sparse.bin", "");
  // The file is grown to 64 MiB without writing; field 16 writes the bit itself, 0x200.
  ASSERT_TRUE(test::SetFileSize(file, 64ULL << 20));
  ValueBuffer buffer;
  ASSERT_EQ(GetValue(file, 16, &buffer), Boolean);
  EXPECT_EQ(buffer.As<int32_t>(), 0x200);
}

TEST_F(FieldValues, FileTypeWords) {
  const std::string file = Make("file.txt");
  const std::string folder = Folder("folder");
  struct Case {
    std::string path;
    std::string word;
  };
  std::vector<Case> cases = {{file, "file"}, {folder, "folder"}};
  // A link to a folder answers "reparse point", while a link to a file answers "file".
  if (test::MakeSymbolicLink(folder, dir_.Join("folder-link"), true))
    cases.push_back({dir_.Join("folder-link"), "reparse point"});
  if (test::MakeSymbolicLink(file, dir_.Join("file-link"), false))
    cases.push_back({dir_.Join("file-link"), "file"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ValueBuffer buffer;
    ASSERT_EQ(GetValue(c.path, 19, &buffer), MultipleChoice);
    EXPECT_EQ(buffer.Narrow(), c.word);
    // The word and its terminator only; the next byte keeps the fill.
    EXPECT_EQ(buffer.bytes[c.word.size() + 1], test::kFill);
  }
  // The skip comes after the loop, so file and folder have already been checked.
  if (cases.size() < 4) GTEST_SKIP() << "symbolic links cannot be made here; only file and folder checked";
}

// ---- Version ----------------------------------------------------------------------------------

TEST_F(FieldValues, VersionResourceOfFixtureLibraries) {
  struct Case {
    const char* file;
    std::u16string text;
    double number;
  };
  const Case cases[] = {
      {"version_6_10_0_0.dll", u"6.10.0.0", 6.1},
      {"version_1_2_3_4.dll", u"1.2.3.4", 1.2},
      {"version_6_65535_7_8.dll", u"6.65535.7.8", 6.65535},
  };
  if (!test::Exists(test::PeFixtureFolder() + cases[0].file))
    GTEST_SKIP() << "no PE fixtures: the build found no mingw windres and gcc";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = test::PeFixtureFolder() + c.file;
    ValueBuffer text, number, short_text;
    ASSERT_EQ(GetValue(path, 17, &text), WideString);
    EXPECT_EQ(text.Wide(), c.text);
    ASSERT_EQ(GetValue(path, 18, &number), NumericFloat);
    EXPECT_DOUBLE_EQ(number.As<double>(), c.number);
    EXPECT_EQ(number.bytes[8], test::kFill);
    ASSERT_EQ(GetValue(path, 17, &short_text, 0, 0, 8), WideString);  // 8 bytes: three units
    EXPECT_EQ(short_text.Wide(), c.text.substr(0, 3));
  }
  // 6.10 and 6.1 give the same number.
  ValueBuffer ten;
  ASSERT_EQ(GetValue(test::PeFixtureFolder() + "version_6_10_0_0.dll", 18, &ten), NumericFloat);
  // Compared exactly: version 6.10 must give the very double that 6.0 + 0.1 gives.
  EXPECT_EQ(ten.As<double>(), 6.0 + 0.1);
}

// The version resource that the build makes from the project's version, read by our own version
// fields: through GetFileVersionInfoW in the Windows build, through the PE reader in the Linux one.
TEST_F(FieldValues, OwnLibraryCarriesTheProjectVersion) {
  const std::string dll = test::OwnWindowsLibrary();
  if (dll.empty()) GTEST_SKIP() << "no Windows build of the plug-in named (configure with -DPF_WINDOWS_DLL=.../persianfields.dll)";
  if (!test::Exists(dll)) GTEST_SKIP() << "no Windows build of the plug-in at " << dll << " (build the mingw-release preset)";
  // The expected text is the project's major.minor.patch with 0 as the fourth part; the expected
  // number is major.minor read as a decimal.
  const std::string numbers = PF_PROJECT_VERSION_MAJOR "." PF_PROJECT_VERSION_MINOR "." PF_PROJECT_VERSION_PATCH ".0";
  ValueBuffer text, number;
  ASSERT_EQ(GetValue(dll, 17, &text), WideString);
  EXPECT_EQ(text.Wide(), U16(numbers));
  ASSERT_EQ(GetValue(dll, 18, &number), NumericFloat);
  EXPECT_DOUBLE_EQ(number.As<double>(), std::stod(PF_PROJECT_VERSION_MAJOR "." PF_PROJECT_VERSION_MINOR));
}

TEST_F(FieldValues, NoVersionResourceLeavesTheBufferAlone) {
  const std::string no_version = test::PeFixtureFolder() + "no_version.dll";
  if (!test::Exists(no_version)) GTEST_SKIP() << "no PE fixtures: the build found no mingw windres and gcc";
  const std::string image = test::ReadFile(test::PeFixtureFolder() + "version_1_2_3_4.dll");
  // The cuts of image.size() - 200 and - 1 below rely on the image being this long.
  ASSERT_GT(image.size(), 1024u);
  // A text file, a folder named .dll and an empty file: none of them holds a PE image.
  std::vector<std::string> paths = {no_version, Make("text.txt", "MZ but no image"), Folder("folder.dll"),
                                    Make("empty.dll", "")};
  // Copies of a good image cut short: before its headers end, and inside its resources.
  for (size_t cut : {size_t{64}, size_t{512}, image.size() - 200, image.size() - 1}) {
    paths.push_back(Make("cut" + std::to_string(cut) + ".dll", image.substr(0, cut)));
  }
  for (const std::string& path : paths) {
    for (int32_t field : {17, 18}) {
      ValueBuffer buffer;
      const int32_t result = GetValue(path, field, &buffer);
      // A cut copy may fail or still answer; a failure must leave the buffer untouched, and an
      // answer must be the whole 1.2.3.4.
      if (result == ResultFileError) {
        EXPECT_TRUE(buffer.Untouched()) << path;
      } else {
        // A cut that leaves the whole resource in place still names the version.
        EXPECT_EQ(result, field == 17 ? WideString : NumericFloat) << path;
        if (field == 17) EXPECT_EQ(buffer.Wide(), u"1.2.3.4") << path;
      }
    }
  }
  // These four must fail outright: no_version, the text file, the folder, and paths[4], the copy
  // cut at 64 bytes.
  for (const std::string& path : {no_version, paths[1], paths[2], paths[4]}) {
    ValueBuffer buffer;
    EXPECT_EQ(GetValue(path, 17, &buffer), ResultFileError) << path;
  }
}

// ---- Path lengths and the random number -------------------------------------------------------

TEST_F(FieldValues, PathLengthsNeedNoLookup) {
  struct Case {
    std::u16string path;
    int32_t units;
    int32_t utf8_bytes;
  };
  // Worked: "/no/such/" is 9 units, plus four letters and ".txt" makes 17; each Persian letter is
  // two UTF-8 bytes, so 21. The emoji takes 2 units but 4 bytes, giving 15 and 17.
  const Case cases[] = {
      {u"C:\\a.txt", 8, 8},
      {u"/no/such/\u0641\u0627\u06CC\u0644.txt", 17, 21},  // four Persian letters, two bytes each
      {u"/no/such/\U0001F600.txt", 15, 17},                // a surrogate pair: 2 units, 4 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::U8(c.path));
    ValueBuffer wide, narrow;
    // Both lengths answer for paths that do not exist, so neither field looks the file up.
    ASSERT_EQ(test::Plugin().GetValueW(c.path.c_str(), 24, 0, wide.bytes, 512, 0), Numeric32);
    EXPECT_EQ(wide.As<int32_t>(), c.units);
    ASSERT_EQ(test::Plugin().GetValueW(c.path.c_str(), 23, 0, narrow.bytes, 512, 0), Numeric32);
    EXPECT_EQ(narrow.bytes[4], test::kFill);
    EXPECT_NE(narrow.As<uint32_t>(), 0xABABABABu);  // a value is written
    // Windows counts the ANSI code page, whose bytes per letter depend on the machine.
    if (!test::IsWindows() || c.units == c.utf8_bytes) EXPECT_EQ(narrow.As<int32_t>(), c.utf8_bytes);
  }
}

TEST_F(FieldValues, RandomNumbersStayInRange) {
  for (int i = 0; i < 200; ++i) {
    ValueBuffer buffer;
    // Field 20 needs no file; 200 draws check the range 0..32767 and that only four bytes are
    // written.
    ASSERT_EQ(GetValue("no-file-needed", 20, &buffer), Numeric32);
    EXPECT_GE(buffer.As<int32_t>(), 0);
    EXPECT_LE(buffer.As<int32_t>(), 32767);
    EXPECT_EQ(buffer.bytes[4], test::kFill);
  }
}

}  // namespace
}  // namespace pf
