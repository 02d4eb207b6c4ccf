// The photo plug-in through its real export table (the native library, and the DLL under Wine):
// its catalogue, its values of hand-built photos, the slow fields under DelayIfSlow, and bad
// input. Every buffer has guard bytes behind the capacity the plug-in is given.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "photo_fixtures.h"
#include "photo_plugin_loader.h"
#include "test_support.h"

namespace pf {

namespace {

using test::U16;

// Every buffer starts filled with this byte, so a byte the plug-in writes shows as a change unless
// it happens to write this same value.
constexpr unsigned char kFill = 0xA5;
constexpr size_t kGuardBytes = 32;

using test::Photos;

// A value buffer of `capacity` bytes followed by guard bytes, all filled with kFill.
struct Buffer {
  // The vector holds the capacity plus the guard bytes, but only `capacity` is what the plug-in is
  // told it may use.
  explicit Buffer(size_t capacity) : bytes(capacity + kGuardBytes, kFill), capacity(capacity) {}
  std::vector<unsigned char> bytes;
  size_t capacity;
  void* data() { return bytes.data(); }
  // Checks only the bytes past the capacity, for calls that may legitimately write inside it.
  bool GuardsIntact() const {
    for (size_t i = capacity; i < bytes.size(); ++i)
      if (bytes[i] != kFill) return false;
    return true;
  }
  // Checks the whole buffer, capacity included, for calls whose result says no value was written.
  bool Untouched() const {
    for (unsigned char b : bytes)
      if (b != kFill) return false;
    return true;
  }
  // Reads up to the first zero byte, the terminator the plug-in writes inside the capacity.
  std::string Narrow() const { return std::string(reinterpret_cast<const char*>(bytes.data())); }
  std::u16string Wide() const {
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      // Units are read low byte first, so the bytes 0x33 0x06 give U+0633; the text ends at the
      // first zero unit.
      const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
      if (unit == 0) break;
      text += unit;
    }
    return text;
  }
};

// What GetSupportedField must report for one index; `units` is the '|'-separated choice list, used
// only by the MultipleChoice field.
struct CatalogueRow {
  const char* name;
  int32_t type;
  const char* units;
};
// clang-format off
const CatalogueRow kCatalogue[] = {
    {"taken", String, ""},          {"takendate", Date, ""},       {"takentime", Time, ""},
    {"takenyear", Numeric32, ""},   {"takenmonth", WideString, ""}, {"takenweekday", WideString, ""},
    {"takenoffset", String, ""},    {"rawpair", MultipleChoice, "JPEG and raw|JPEG only|raw only"},
    {"pairname", WideString, ""},
};
// clang-format on

TEST(PhotoCatalogue, NineRowsThenNoMore) {
  const host::PluginApi& api = Photos();
  for (int32_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    char name[64], units[64];
    // The call returns the field's type and copies its name and units into the two buffers.
    EXPECT_EQ(api.GetSupportedField(i, name, units, sizeof name), kCatalogue[i].type);
    EXPECT_STREQ(name, kCatalogue[i].name);
    EXPECT_STREQ(units, kCatalogue[i].units);
  }
  // Past the last field, negative, the compare index and both extremes all give NoMoreFields and
  // leave both buffers as they were filled.
  for (int32_t index : std::initializer_list<int32_t>{9, -1, 10, TextCompareIndex, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(index);
    char name[8], units[8];
    std::memset(name, 'A', sizeof name);
    std::memset(units, 'A', sizeof units);
    EXPECT_EQ(api.GetSupportedField(index, name, units, sizeof name), NoMoreFields);
    EXPECT_EQ(std::string(name, sizeof name), std::string(sizeof name, 'A'));
    EXPECT_EQ(std::string(units, sizeof units), std::string(sizeof units, 'A'));
    EXPECT_EQ(api.GetSupportedFieldFlags(index), 0);  // no field has a flag, so -1 (their OR) is 0 too
    EXPECT_EQ(api.GetDefaultSortOrder(index), 1);
  }
}

TEST(PhotoCatalogue, CopiesStopAtTheBufferSize) {
  const host::PluginApi& api = Photos();
  char name[16], units[16];
  std::memset(name, 'A', sizeof name);
  std::memset(units, 'A', sizeof units);
  // With a size of 5 each copy keeps four characters and a terminator, and nothing past the fifth
  // byte is written.
  EXPECT_EQ(api.GetSupportedField(7, name, units, 5), MultipleChoice);
  EXPECT_EQ(std::string(name, 8), std::string("rawp\0AAA", 8));
  EXPECT_EQ(std::string(units, 8), std::string("JPEG\0AAA", 8));
  // A size of 1 leaves room only for the terminator, so "taken" is cut to nothing.
  EXPECT_EQ(api.GetSupportedField(0, name, units, 1), String);
  EXPECT_EQ(name[0], '\0');
  EXPECT_EQ(units[0], '\0');
  EXPECT_EQ(name[1], 'a');  // left from the call before
}

TEST(PhotoCatalogue, DetectStringNamesThePhotoFormats) {
  const host::PluginApi& api = Photos();
  char detect[1024];
  std::memset(detect, 'A', sizeof detect);
  // Each photo extension must appear in the form EXT="..." somewhere in the returned text.
  EXPECT_EQ(api.GetDetectString(detect, sizeof detect), 0);
  const std::string text = detect;
  for (const char* ext : {"JPG", "JPEG", "HEIC", "CR2", "CR3", "NEF", "ARW", "DNG", "ORF", "RW2", "RAF", "PEF", "TIF"})
    EXPECT_NE(text.find(std::string("EXT=\"") + ext + "\""), std::string::npos) << ext;
  std::memset(detect, 'A', sizeof detect);
  // A size of 8 keeps the seven characters `EXT="JP` and a terminator, and the bytes after it stay
  // 'A'.
  EXPECT_EQ(api.GetDetectString(detect, 8), 0);
  EXPECT_EQ(std::string(detect, 10), std::string("EXT=\"JP\0AA", 10));
}

// A folder of photos built by hand.
class PhotoValues : public ::testing::Test {
 protected:
  // Builds three dated photos, one JPEG-wrapped TIFF with an offset, one big-endian TIFF without,
  // and one with a negative offset, plus an undated photo, a text file and a folder whose name
  // looks like a photo.
  void SetUp() override {
    using namespace taken::fixtures;
    with_offset_ = dir_.Join("offset.jpg");
    test::WriteFile(with_offset_, Jpeg(Tiff({.texts = {.date = "2021:07:01 10:00:05", .offset = "+04:30"}})).bytes);
    without_offset_ = dir_.Join("plain.tif");
    test::WriteFile(without_offset_, Tiff({.big_endian = true, .texts = {.date = "2020:03:20 07:08:09"}}).bytes);
    west_ = dir_.Join("west.jpg");
    test::WriteFile(west_, Jpeg(Tiff({.texts = {.date = "2024:03:19 23:59:59", .offset = "-09:30"}})).bytes);
    undated_ = dir_.Join("undated.jpg");
    test::WriteFile(undated_, Jpeg(Tiff({.texts = {.date = ""}})).bytes);
    text_ = dir_.Join("notes.txt");
    test::WriteFile(text_, "not a photo\n");
    folder_ = dir_.Join("folder.jpg");
    test::MakeDir(folder_);
  }

  // Field `index` of `path` into a buffer of `capacity` bytes; the guard bytes must hold.
  int32_t Get(const std::string& path, int32_t index, Buffer* buffer, int32_t flags = 0) {
    // The plug-in receives the path in UTF-16 and the buffer's capacity, never its guard bytes.
    const std::u16string wide = U16(path);
    const int32_t result = Photos().GetValueW(wide.c_str(), index, 0, buffer->data(),
                                              static_cast<int32_t>(buffer->capacity), flags);
    EXPECT_TRUE(buffer->GuardsIntact()) << path << " field " << index;
    // A result of zero or below (an error, a delay or no such field) must leave the whole buffer
    // untouched.
    if (result <= 0) EXPECT_TRUE(buffer->Untouched()) << path << " field " << index;
    return result;
  }

  test::TempDir dir_;
  std::string with_offset_, without_offset_, west_, undated_, text_, folder_;
};

// Solar Hijri 1400/04/10 is Gregorian 2021-07-01, a Thursday; 1399/01/01 is 2020-03-20, a Friday;
// 1402/12/29 is 2024-03-19, a Tuesday, the day before a Nowruz.
TEST_F(PhotoValues, EveryFieldOfADatedPhoto) {
  // One photo's expected answers for fields 0 to 6; an empty `offset` means field 6 must report
  // ResultFileError.
  struct Case {
    std::string* path;
    std::string taken, offset;
    DateValue date;
    TimeValue time;
    std::u16string month, weekday;
  };
  // clang-format off
  const Case cases[] = {
      {&with_offset_, "1400/04/10 10:00:05", "+04:30", {1400, 4, 10}, {10, 0, 5}, u"\u062A\u06CC\u0631",
       u"\u067E\u0646\u062C\u0634\u0646\u0628\u0647"},
      {&without_offset_, "1399/01/01 07:08:09", "", {1399, 1, 1}, {7, 8, 9}, u"\u0641\u0631\u0648\u0631\u062F\u06CC\u0646",
       u"\u062C\u0645\u0639\u0647"},
      {&west_, "1402/12/29 23:59:59", "-09:30", {1402, 12, 29}, {23, 59, 59}, u"\u0627\u0633\u0641\u0646\u062F",
       u"\u0633\u0647\u200F\u0634\u0646\u0628\u0647"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.path);
    // The date and time get 6-byte buffers and the year 4, so a value larger than expected would
    // land in the guard bytes.
    Buffer taken(64), date(6), time(6), year(4), month(64), weekday(64), offset(64);
    EXPECT_EQ(Get(*c.path, 0, &taken), String);
    EXPECT_EQ(taken.Narrow(), c.taken);
    EXPECT_EQ(Get(*c.path, 1, &date), Date);
    // The bytes written must equal the expected struct byte for byte.
    EXPECT_EQ(std::memcmp(date.data(), &c.date, sizeof c.date), 0);
    EXPECT_EQ(Get(*c.path, 2, &time), Time);
    EXPECT_EQ(std::memcmp(time.data(), &c.time, sizeof c.time), 0);
    EXPECT_EQ(Get(*c.path, 3, &year), Numeric32);
    int32_t y = 0;
    std::memcpy(&y, year.data(), 4);
    EXPECT_EQ(y, c.date.year);
    EXPECT_EQ(Get(*c.path, 4, &month), WideString);
    EXPECT_EQ(month.Wide(), c.month);
    EXPECT_EQ(Get(*c.path, 5, &weekday), WideString);
    EXPECT_EQ(weekday.Wide(), c.weekday);
    // A photo with a date but no offset answers every other field and refuses only the offset.
    if (c.offset.empty()) {
      EXPECT_EQ(Get(*c.path, 6, &offset), ResultFileError);
    } else {
      EXPECT_EQ(Get(*c.path, 6, &offset), String);
      EXPECT_EQ(offset.Narrow(), c.offset);
    }
  }
}

// An undated photo, a text file and a folder named like a photo give ResultFileError for fields 0
// to 6, and a missing file does the same for field 0.
TEST_F(PhotoValues, NoDateIsAFileError) {
  for (const std::string* path : {&undated_, &text_, &folder_}) {
    for (int32_t index = 0; index <= 6; ++index) {
      SCOPED_TRACE(*path + " field " + std::to_string(index));
      Buffer buffer(64);
      EXPECT_EQ(Get(*path, index, &buffer), ResultFileError);
    }
  }
  Buffer buffer(64);
  EXPECT_EQ(Get(dir_.Join("missing.jpg"), 0, &buffer), ResultFileError);
}

// Under DelayIfSlow fields 0 to 6 answer ResultDelayed at once, and Get checks that the buffer
// stays untouched.
TEST_F(PhotoValues, SlowFieldsAreDelayedWithoutTouchingTheFile) {
  for (int32_t index = 0; index <= 6; ++index) {
    SCOPED_TRACE(index);
    Buffer buffer(64);
    EXPECT_EQ(Get(with_offset_, index, &buffer, DelayIfSlow), ResultDelayed);
    // Not even a missing file is looked at: the host asks again without the flag.
    EXPECT_EQ(Get(dir_.Join("missing.jpg"), index, &buffer, DelayIfSlow), ResultDelayed);
  }
}

TEST_F(PhotoValues, BadRequests) {
  const host::PluginApi& api = Photos();
  Buffer buffer(64);
  // A null path and a path to a file that does not exist are both file errors.
  EXPECT_EQ(api.GetValueW(nullptr, 0, 0, buffer.data(), 64, 0), ResultFileError);
  EXPECT_EQ(api.GetValueW(u"a.j", 0, 0, buffer.data(), 64, 0), ResultFileError);
  // Indexes outside 0 to 8 give ResultNoSuchField, and so does the PassThrough flag on a real
  // field; none of them writes to the buffer.
  for (int32_t index : std::initializer_list<int32_t>{9, -1, TextCompareIndex, INT_MIN, INT_MAX}) EXPECT_EQ(Get(with_offset_, index, &buffer), ResultNoSuchField);
  EXPECT_EQ(Get(with_offset_, 0, &buffer, PassThrough), ResultNoSuchField);
  EXPECT_TRUE(buffer.Untouched());
  const std::u16string path = U16(with_offset_);
  // A null value buffer is a file error, not a crash.
  EXPECT_EQ(api.GetValueW(path.c_str(), 0, 0, nullptr, 64, 0), ResultFileError);
  // SetValueW answers ResultNoSuchField for both of these calls.
  EXPECT_EQ(api.SetValueW(path.c_str(), 0, 0, 0, buffer.data(), 0), ResultNoSuchField);
  EXPECT_EQ(api.SetValueW(nullptr, 1, 0, 0, nullptr, 0), ResultNoSuchField);
  // Text comparison is not offered: CompareFilesW gives CompareUnsupported.
  EXPECT_EQ(api.CompareFilesW(nullptr, TextCompareIndex, path.c_str(), path.c_str(), nullptr), CompareUnsupported);
  api.SetDefaultParams(nullptr);
  // A stop before a value call changes nothing: the call lowers it first.
  api.StopGetValueW(nullptr);
  // The stop before this call must not make it fail.
  EXPECT_EQ(Get(with_offset_, 3, &buffer), Numeric32);
}

// Every capacity from 0 to 48 (and negative ones): a value fits or the call gives
// ResultFileError, texts are cut to the capacity and always terminated inside it.
TEST_F(PhotoValues, NothingPastTheCapacity) {
  // Every field from 0 to 8 is tried with every capacity from -2 to 48 on the photo with an
  // offset.
  for (int32_t index = 0; index < 9; ++index) {
    for (int32_t capacity = -2; capacity <= 48; ++capacity) {
      SCOPED_TRACE("field " + std::to_string(index) + " capacity " + std::to_string(capacity));
      // A negative capacity gets a zero-byte buffer, so any write at all would reach the guard
      // bytes.
      Buffer buffer(capacity < 0 ? 0 : static_cast<size_t>(capacity));
      const std::u16string path = U16(with_offset_);
      const int32_t result = Photos().GetValueW(path.c_str(), index, 0, buffer.data(), capacity, 0);
      EXPECT_TRUE(buffer.GuardsIntact());
      if (result <= 0) {
        EXPECT_TRUE(buffer.Untouched());
      } else if (result == String) {
        // A narrow text must be shorter than the capacity, leaving room for its terminator.
        EXPECT_LT(buffer.Narrow().size(), static_cast<size_t>(capacity));
      } else if (result == WideString) {
        // A wide text and its two-byte terminator must fit: with a capacity of 10, at most four
        // units pass, since 4 * 2 + 1 = 9 < 10.
        EXPECT_LT(buffer.Wide().size() * 2 + 1, static_cast<size_t>(capacity));
      }
    }
  }
  // Twelve bytes cut "1400/04/10 10:00:05" to its first eleven characters and a terminator.
  Buffer small(12);
  EXPECT_EQ(Get(with_offset_, 0, &small), String);
  EXPECT_EQ(small.Narrow(), "1400/04/10 ");
}

}  // namespace

}  // namespace pf
