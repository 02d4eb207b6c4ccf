// The plain computations behind the fields: the version number and text, the size units and the
// bounded UTF-16 copy. (The day of the year: tests/calendar/gregorian_test.cpp.)
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fields/get_value.h"
#include "fields/text_copy.h"

namespace pf {
namespace {

// The minor number becomes the digits after the point as decimal text, so trailing zeros vanish:
// 6.10 and 6.100 both give 6.1, and minor 65535 gives 6.65535.
TEST(VersionAsNumber, MinorBecomesAFractionBelowOne) {
  struct Case {
    uint16_t major, minor;
    double expected;
  };
  // clang-format off
  const Case cases[] = {{6, 0, 6.0},    {6, 1, 6.1},    {6, 5, 6.5},   {6, 10, 6.1},       {6, 12, 6.12},
                        {6, 100, 6.1},  {6, 65535, 6.65535}, {0, 9, 0.9}, {65535, 1, 65535.1}};
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(VersionAsNumber(c.major, c.minor), c.expected) << c.major << "." << c.minor;
  }
  EXPECT_EQ(VersionAsNumber(6, 10), VersionAsNumber(6, 1));
  EXPECT_EQ(VersionAsNumber(6, 100), VersionAsNumber(6, 1));
}

TEST(FormatVersion, PlainDecimalWithoutLeadingZeros) {
  struct Case {
    FileVersion version;
    std::u16string text;
  };
  const Case cases[] = {{{6, 10, 0, 0}, u"6.10.0.0"},
                        {{0, 0, 0, 0}, u"0.0.0.0"},
                        {{1, 2, 3, 4}, u"1.2.3.4"},
                        {{65535, 65535, 65535, 65535}, u"65535.65535.65535.65535"}};
  for (const Case& c : cases) {
    char16_t out[24];
    // 24 units hold the longest text, 23 units, and its terminator; the 0x7F fill makes a missing
    // terminator show, because std::u16string(out) reads up to the first zero.
    std::memset(out, 0x7F, sizeof out);
    EXPECT_EQ(FormatVersion(c.version, out), static_cast<int32_t>(c.text.size()));
    EXPECT_EQ(std::u16string(out), c.text);
  }
}

// Unit 0 counts bytes and units 1 to 3 divide by 1024, 1024² and 1024³, truncating toward zero, so
// -1025 gives -1; units outside 0..3, such as 4 or -1, count bytes.
TEST(SizeInUnit, TruncatesTowardZero) {
  EXPECT_EQ(SizeInUnit(1023, 1), 0);
  EXPECT_EQ(SizeInUnit(1024, 1), 1);
  EXPECT_EQ(SizeInUnit(3 * 1048576 - 1, 2), 2);
  EXPECT_EQ(SizeInUnit(-1023, 1), 0);
  EXPECT_EQ(SizeInUnit(-1025, 1), -1);
  EXPECT_EQ(SizeInUnit(INT64_MAX, 3), INT64_MAX / 1073741824);
  EXPECT_EQ(SizeInUnit(INT64_MIN, 0), INT64_MIN);
  EXPECT_EQ(SizeInUnit(5000, 4), 5000);
  EXPECT_EQ(SizeInUnit(5000, -1), 5000);
}

TEST(CopyWideBounded, WritesThePrefixAndOneTerminatorOnly) {
  const std::u16string source = u"abcdef";
  // A negative count writes nothing; otherwise at most min(count, 6) units and one terminator, so
  // count 8 copies all six letters and leaves out[8] onward as '#'. out[0], just before the
  // destination, must never change.
  for (int32_t count = -2; count <= 8; ++count) {
    SCOPED_TRACE(count);
    char16_t out[12];
    for (char16_t& u : out) u = u'#';
    CopyWideBounded(out + 1, source.c_str(), count);
    EXPECT_EQ(out[0], u'#');
    if (count < 0) {
      EXPECT_EQ(out[1], u'#');
      continue;
    }
    const size_t n = std::min(source.size(), static_cast<size_t>(count));
    EXPECT_EQ(std::u16string(out + 1, n), source.substr(0, n));
    EXPECT_EQ(out[1 + n], 0);
    for (size_t i = n + 2; i < 12; ++i) EXPECT_EQ(out[i], u'#') << i;
  }
}

}  // namespace
}  // namespace pf
