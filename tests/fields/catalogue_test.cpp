// The catalogue as a host reads it: through the real export table of the loaded library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "fields/catalogue.h"
#include "fields/text_copy.h"
#include "test_support.h"

namespace pf {
namespace {

using test::Plugin;

// One catalogue entry as the host should get it: the name and units GetSupportedField writes, the
// type it returns, the flag word, and the default sort order. Units are a '|'-separated list, or
// empty.
struct Row {
  const char* name;
  int32_t type;
  const char* units;
  int32_t flags;
  int32_t sort_order;
};

// The catalogue as the host must see it, written out independently of the table in the library.
const Row kExpected[FieldCount] = {
    {"name", 8, "", 0, 1},
    {"size", 2, "bytes|kbytes|Mbytes|Gbytes", 15, -1},
    {"creationdate", 4, "", 1, -1},
    {"creationtime", 5, "", 1, -1},
    {"writedate", 4, "", 7, -1},
    {"writetime", 5, "", 9, -1},
    {"accessdate", 4, "", 1, -1},
    {"accesstime", 5, "", 1, -1},
    {"attributes", 1, "", 10, 1},
    {"Fa, Month", 8, "", 12, 1},
    {"archive", 6, "", 0, 1},
    {"read only", 6, "", 0, 1},
    {"hidden", 6, "", 0, 1},
    {"system", 6, "", 0, 1},
    {"compressed", 6, "", 0, 1},
    {"encrypted", 6, "", 0, 1},
    {"sparse", 6, "", 0, 1},
    {"versionstring", 8, "", 0, 1},
    {"versionnr", 3, "", 0, 1},
    {"file type", 7, "file|folder|reparse point", 0, 1},
    {"random nr", 1, "", 0, 1},
    {"Fa, Day of the Week", 8, "0|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20", 0, 1},
    {"DayOfYear", 1, "", 0, 1},
    {"PathLenAnsi", 1, "", 0, 1},
    {"PathLenUnicode", 1, "", 0, 1},
    {"JPG+RAW present", 6, "", 0, 0},
};

// A buffer of `size` bytes inside guard bytes; everything but the first `size` must stay 'G',
// and bytes of the buffer after the terminator must keep their 'A'.
struct Guarded {
  // Sixteen 'G' bytes on each side catch any write outside the buffer.
  static constexpr int kGuard = 16;
  explicit Guarded(int size) : size(size), bytes(static_cast<size_t>(size + 2 * kGuard), 'G') {
    std::fill_n(data(), size, 'A');
  }
  char* data() { return bytes.data() + kGuard; }
  std::string Text() const { return std::string(bytes.data() + kGuard); }
  // Checks the text is `expected` cut to size - 1 bytes, that the rest is untouched.
  void Expect(const std::string& full) const {
    // The library may write at most size - 1 characters plus a terminator. With size 10, "Compare
    // as text" must come back as "Compare a"; with size 1 only the terminator fits, so the text is
    // "".
    const std::string want = full.substr(0, static_cast<size_t>(size - 1));
    EXPECT_EQ(Text(), want);
    for (int i = 0; i < kGuard; ++i) {
      EXPECT_EQ(bytes[static_cast<size_t>(i)], 'G') << "guard before the buffer written";
      EXPECT_EQ(bytes[static_cast<size_t>(kGuard + size + i)], 'G') << "guard after the buffer written";
    }
    // Starts one past the terminator, so only the bytes after it are checked.
    for (int i = static_cast<int>(want.size()) + 1; i < size; ++i)
      EXPECT_EQ(bytes[static_cast<size_t>(kGuard + i)], 'A') << "byte after the terminator touched";
  }
  int size;
  std::string bytes;
};

// The sizes include 1 (terminator only), 16 (exactly "Compare as text" plus its terminator) and 53
// and 64. Together they cut most names and unit lists at some point and leave them whole at
// others.
TEST(Catalogue, EveryRowAtEveryBufferSize) {
  for (int size : {1, 10, 16, 53, 64}) {
    for (int i = 0; i < FieldCount; ++i) {
      SCOPED_TRACE("field " + std::to_string(i) + ", buffer size " + std::to_string(size));
      Guarded name(size), units(size);
      EXPECT_EQ(Plugin().GetSupportedField(i, name.data(), units.data(), size), kExpected[i].type);
      name.Expect(kExpected[i].name);
      units.Expect(kExpected[i].units);
      EXPECT_EQ(Plugin().GetSupportedFieldFlags(i), kExpected[i].flags);
      EXPECT_EQ(Plugin().GetDefaultSortOrder(i), kExpected[i].sort_order);
    }
  }
}

TEST(Catalogue, CompareEntry) {
  for (int size : {1, 10, 16, 53}) {
    SCOPED_TRACE("buffer size " + std::to_string(size));
    Guarded name(size), units(size);
    // The compare entry sits outside the 0..FieldCount-1 rows but answers like them, with
    // CompareContent as its type.
    EXPECT_EQ(Plugin().GetSupportedField(TextCompareIndex, name.data(), units.data(), size), CompareContent);
    name.Expect("Compare as text");
    units.Expect("");
  }
  Guarded name(10), units(10);
  Plugin().GetSupportedField(TextCompareIndex, name.data(), units.data(), 10);
  EXPECT_EQ(name.Text(), "Compare a");  // the first nine characters
  EXPECT_EQ(Plugin().GetSupportedFieldFlags(TextCompareIndex), 0);
  EXPECT_EQ(Plugin().GetDefaultSortOrder(TextCompareIndex), 1);
}

TEST(Catalogue, IndicesThatNameNoFieldTouchNothing) {
  // The table has 26 rows, so index 26 is the first past it. The rest are negatives, values around
  // other indices and the int32 extremes.
  for (int index : {-1, -2, 26, 27, 9999, 10001, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(index);
    Guarded name(64), units(64);
    EXPECT_EQ(Plugin().GetSupportedField(index, name.data(), units.data(), 64), NoMoreFields);
    EXPECT_EQ(name.bytes, Guarded(64).bytes);
    EXPECT_EQ(units.bytes, Guarded(64).bytes);
    // Index -1 answers with the union of every row's flags, 15, which FlagWordsCombineToFifteen
    // derives. Every other unknown index gives 0. The sort order is 1 for all of them.
    EXPECT_EQ(Plugin().GetSupportedFieldFlags(index), index == -1 ? 15 : 0);
    EXPECT_EQ(Plugin().GetDefaultSortOrder(index), 1);
  }
}

TEST(Catalogue, FlagWordsCombineToFifteen) {
  int32_t all = 0;
  for (int i = 0; i < FieldCount; ++i) all |= Plugin().GetSupportedFieldFlags(i);
  EXPECT_EQ(all, 15);
  // Editable exactly on fields 1 to 7.
  for (int i = 0; i < FieldCount; ++i) EXPECT_EQ(Plugin().GetSupportedFieldFlags(i) & Editable, i >= 1 && i <= 7) << i;
}

TEST(Catalogue, ZeroOrNegativeSizeWritesNothing) {
  // A zero or negative size still yields the field's type, but not even a terminator may be
  // written. The detect string also reports 0 and writes nothing.
  for (int size : {0, -1, INT32_MIN}) {
    Guarded name(1), units(1);
    const std::string before = name.bytes;
    EXPECT_EQ(Plugin().GetSupportedField(1, name.data(), units.data(), size), Numeric64);
    EXPECT_EQ(Plugin().GetSupportedField(TextCompareIndex, name.data(), units.data(), size), CompareContent);
    EXPECT_EQ(name.bytes, before);
    EXPECT_EQ(units.bytes, before);
    EXPECT_EQ(Plugin().GetDetectString(name.data(), size), 0);
    EXPECT_EQ(name.bytes, before);
  }
}

TEST(Catalogue, DetectStringIsEmpty) {
  std::string buffer(100, 'A');
  // With room available, only the terminator is written: byte 0 becomes '\0' and the other 99 keep
  // their 'A'.
  EXPECT_EQ(Plugin().GetDetectString(buffer.data(), 100), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer.substr(1), std::string(99, 'A'));
}

TEST(Catalogue, StopAndDefaultsTouchNothing) {
  // Both accept null. The catalogue must still answer normally after they run.
  Plugin().SetDefaultParams(nullptr);
  Plugin().StopGetValueW(nullptr);
  Guarded name(64), units(64);
  EXPECT_EQ(Plugin().GetSupportedField(0, name.data(), units.data(), 64), String);
}

TEST(CopyNarrowBounded, CopiesPrefixAndTerminatorOnly) {
  // clang-format off
  struct Case { const char* source; int32_t count; const char* expected; };
  // count is the most characters of source to copy, not counting the terminator. For {"abc", 2},
  // "ab" goes to bytes 0 and 1 and '\0' to byte 2. Bytes 3 to 7 stay 'X'.
  const Case cases[] = {{"abc", 5, "abc"}, {"abc", 3, "abc"}, {"abc", 2, "ab"}, {"abc", 0, ""}, {"", 4, ""}};
  // clang-format on
  for (const Case& c : cases) {
    char buffer[8];
    std::memset(buffer, 'X', sizeof buffer);
    CopyNarrowBounded(buffer, c.source, c.count);
    EXPECT_STREQ(buffer, c.expected);
    for (size_t i = std::strlen(c.expected) + 1; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 'X');
  }
}

}  // namespace
}  // namespace pf
