// The JSON text of show --json: strings that stay valid JSON whatever bytes or UTF-16 units they
// carry, numbers that read back exactly, and each kind of value with its JSON type.
#include "json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace pf::host {
namespace {

TEST(JsonString, EscapesWhatJsonForbidsAndKeepsBadBytesRecoverable) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string json;
  };
  const Case cases[] = {
      {"plain", "a.txt", "\"a.txt\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"control characters", std::string("\x01\b\f\n\r\t\x1f", 7), "\"\\u0001\\b\\f\\n\\r\\t\\u001f\""},
      {"zero byte", std::string("a\0b", 3), "\"a\\u0000b\""},
      {"DEL and Persian as they are", "\x7f\u0633\u200f", "\"\x7f\u0633\u200f\""},
      {"a byte that is no UTF-8", "bad\xff.txt", "\"bad\\udcff.txt\""},
      {"a cut sequence", "\xd8", "\"\\udcd8\""},
      {"an overlong form, byte by byte", "\xc0\xaf", "\"\\udcc0\\udcaf\""},
      {"a surrogate in UTF-8", "\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.bytes), c.json) << c.name;
}

TEST(JsonString, WritesUtf16UnitForUnitWithLoneSurrogatesEscaped) {
  EXPECT_EQ(JsonString(std::u16string_view(u"\u0633\u0647\u200F\u0634")), "\"\u0633\u0647\u200F\u0634\"");
  EXPECT_EQ(JsonString(std::u16string_view(u"\U0001F600\"\t")), "\"\U0001F600\\\"\\t\"");
  const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
  EXPECT_EQ(JsonString(std::u16string_view(lone)), "\"a\\ud800b\\udc00\"");
  const char16_t high_at_end[] = {u'x', 0xDBFF, 0};
  EXPECT_EQ(JsonString(std::u16string_view(high_at_end)), "\"x\\udbff\"");
}

// Whole values drop the fraction (6.0 gives "6"), and tiny magnitudes take exponent form. Infinity
// and NaN have no JSON number, so they give null.
TEST(JsonNumber, ShortestTextThatReadsBackAndNullWhereJsonHasNone) {
  EXPECT_EQ(JsonNumber(0.1), "0.1");
  EXPECT_EQ(JsonNumber(6.12), "6.12");
  EXPECT_EQ(JsonNumber(6.0), "6");
  EXPECT_EQ(JsonNumber(-2.5e-300), "-2.5e-300");
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(JsonNumber(std::nan("")), "null");
}

// Dates and times become zero-padded quoted text, and integers stay bare numbers.
TEST(ValueJson, EachKindWithItsJsonType) {
  Value v;
  v.result = Numeric64, v.integer = -1234567890123;
  EXPECT_EQ(ValueJson(v), "-1234567890123");
  v.result = Boolean, v.integer = 1;
  EXPECT_EQ(ValueJson(v), "true");
  v.integer = 0;
  EXPECT_EQ(ValueJson(v), "false");
  v.result = Date, v.date = {1400, 4, 10};
  EXPECT_EQ(ValueJson(v), "\"1400/04/10\"");
  v.result = Time, v.time = {9, 5, 0};
  EXPECT_EQ(ValueJson(v), "\"09:05:00\"");
  v.result = MultipleChoice, v.bytes = "file";
  EXPECT_EQ(ValueJson(v), "\"file\"");
  // v still holds the fields set by earlier steps, yet each of these no-value codes must give null
  // regardless.
  for (const int32_t code : {ResultFileError, ResultNoSuchField, ResultDelayed, ResultOnDemand}) {
    v.result = code;
    EXPECT_EQ(ValueJson(v), "null") << code;
  }
}

}  // namespace
}  // namespace pf::host
