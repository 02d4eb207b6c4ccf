// The one UTF-8 codec: what is well-formed (each kind of malformed sequence refused where a strict
// decoder must refuse it), and names that are any bytes, round trip exactly through their UTF-16
// form with escapes, while text that is no name's form names nothing.
#include "bytes/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace pf::bytes {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  bool valid;            // well-formed UTF-8 throughout
  std::u16string units;  // the name's UTF-16 form: escapes for the bytes that are not
};

// clang-format off
const Case kCases[] = {
    {"Empty",             "",                        true,  u""},
    {"Ascii",             "a.txt",                   true,  u"a.txt"},
    {"TwoBytes",          "\xD8\xB3\xD9\x87",        true,  u"\u0633\u0647"},
    {"ThreeBytes",        "\xE2\x80\x8C",            true,  u"\u200C"},
    {"FourBytes",         "\xF0\x9F\x98\x80",        true,  u"\U0001F600"},
    {"SmallestOfEach",    "\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", true, u"\u0080\u0800\U00010000"},
    {"LargestOfEach",     "\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", true, u"\u07FF\uFFFF\U0010FFFF"},
    {"BeforeSurrogates",  "\xED\x9F\xBF",            true,  u"\uD7FF"},
    {"AfterSurrogates",   "\xEE\x80\x80",            true,  u"\uE000"},
    // Overlong forms: "/" in two and three bytes would name another path.
    {"OverlongC0",        "\xC0\xAF",                false, u"\xDCC0\xDCAF"},
    {"OverlongC1",        "\xC1\xBF",                false, u"\xDCC1\xDCBF"},
    {"OverlongThree",     "\xE0\x80\xAF",            false, u"\xDCE0\xDC80\xDCAF"},
    {"OverlongFour",      "\xF0\x8F\xBF\xBF",        false, u"\xDCF0\xDC8F\xDCBF\xDCBF"},
    // Surrogates written in UTF-8 (CESU-8): a lone one, and a pair.
    {"HighSurrogate",     "\xED\xA0\x80",            false, u"\xDCED\xDCA0\xDC80"},
    {"LowSurrogate",      "\xED\xBF\xBF",            false, u"\xDCED\xDCBF\xDCBF"},
    {"SurrogatePair",     "\xED\xA0\xBD\xED\xB8\x80", false, u"\xDCED\xDCA0\xDCBD\xDCED\xDCB8\xDC80"},
    {"PastMax",           "\xF4\x90\x80\x80",        false, u"\xDCF4\xDC90\xDC80\xDC80"},
    {"LeadF5",            "\xF5\x80\x80\x80",        false, u"\xDCF5\xDC80\xDC80\xDC80"},
    // Cut short: by the end, and by a byte that does not continue the sequence.
    {"TruncatedTwo",      "a\xD8",                   false, u"a\xDCD8"},
    {"TruncatedThree",    "\xE2\x80",                false, u"\xDCE2\xDC80"},
    {"TruncatedFour",     "\xF0\x9F\x98",            false, u"\xDCF0\xDC9F\xDC98"},
    {"CutByAscii",        "\xE2\x80" "a",            false, u"\xDCE2\xDC80" u"a"},
    {"CutByLead",         "\xD8\xD8\xB3",            false, u"\xDCD8\u0633"},
    // Lone bytes 0x80..0xFF: a stray continuation, and a name in the Windows Arabic code page.
    {"StrayContinuation", "\x80" "a",                false, u"\xDC80" u"a"},
    {"LoneFF",            "\xFF",                    false, u"\xDCFF"},
    {"ArabicCodePage",    "\xE9\xF3\xD1.jpg",        false, u"\xDCE9\xDCF3\xDCD1.jpg"},
    {"MixedWithUtf8",     "\xD8\xB3\xE9.txt",        false, u"\u0633\xDCE9.txt"},
};
// clang-format on

class Utf8Codec : public ::testing::TestWithParam<Case> {};

TEST_P(Utf8Codec, StrictAndNameRoundTrip) {
  const Case& c = GetParam();
  // Strict: refuses what is not UTF-8, and decodes what is to the name's form (which has no escape).
  char16_t strict[32];
  size_t units = 99;
  EXPECT_EQ(Utf8ToUtf16(c.bytes.data(), c.bytes.size(), strict, 32, &units), c.valid);
  if (c.valid) {
    EXPECT_EQ(std::u16string(strict, units), c.units);
  }

  // The name: every byte string has one UTF-16 form, and the form gives the bytes back.
  char16_t form[32];
  ASSERT_TRUE(NameToUtf16(c.bytes.data(), c.bytes.size(), form, 32, &units));
  EXPECT_EQ(std::u16string(form, units), c.units);
  EXPECT_EQ(form[units], 0);
  char back[32];
  size_t length = 99;
  ASSERT_TRUE(NameToBytes(c.units.data(), c.units.size(), back, sizeof back, &length));
  EXPECT_EQ(std::string(back, length), c.bytes);
  EXPECT_EQ(back[length], 0);
  EXPECT_EQ(NameByteLength(c.units.data(), c.units.size()), c.bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Codec, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Every two-byte string, whatever it holds, round trips through its name's form; the form of a
// string that is not UTF-8 has an escape.
TEST(Utf8Names, EveryTwoByteNameRoundTrips) {
  for (unsigned a = 1; a < 256; ++a) {
    for (unsigned b = 1; b < 256; ++b) {
      const char name[2] = {static_cast<char>(a), static_cast<char>(b)};
      char16_t form[3];
      size_t units = 0, length = 0;
      ASSERT_TRUE(NameToUtf16(name, 2, form, 3, &units));
      char back[3];
      ASSERT_TRUE(NameToBytes(form, units, back, sizeof back, &length)) << a << " " << b;
      ASSERT_EQ(std::string(back, length), std::string(name, 2)) << a << " " << b;
    }
  }
}

// UTF-16 that is no name's form names nothing: a lone surrogate outside U+DC80..U+DCFF, and escapes
// that spell a character, which the name's own form writes as that character.
TEST(Utf8Names, TextThatIsNoNamesFormIsRefused) {
  struct Refused {
    const char* name;
    std::u16string units;
  };
  const Refused kRefused[] = {
      {"lone high surrogate",
       u"a\xD800"
       u"b"},
      {"high surrogate at the end", u"a\xD800"},
      {"reversed pair", u"\xDC00\xD800"},
      {"escape of an ASCII byte", u"\xDC41"},  // U+DC00 + 'A': ASCII is never escaped
      {"escape of zero", u"\xDC00"},
      {"low surrogate past the escapes", u"\xDD00"},
      {"escapes that spell e acute", u"\xDCC3\xDCA9"},
      {"escapes that spell the euro sign", u"a\xDCE2\xDC82\xDCAC"},
      {"escapes that spell a four-byte character", u"\xDCF0\xDC9F\xDC98\xDC80"},
  };
  for (const Refused& r : kRefused) {
    SCOPED_TRACE(r.name);
    char out[16];
    size_t length = 0;
    EXPECT_FALSE(NameToBytes(r.units.data(), r.units.size(), out, sizeof out, &length));
  }
  // An escape beside a character it cannot join stays an escape: the lead of a longer sequence
  // before ASCII, and a continuation byte after a whole character.
  char out[16];
  size_t length = 0;
  EXPECT_TRUE(NameToBytes(
      u"\xDCC3"
      u"a",
      2, out, sizeof out, &length));
  EXPECT_EQ(std::string(out, length),
            "\xC3"
            "a");
  EXPECT_TRUE(NameToBytes(u"\u00E9\xDCA9", 2, out, sizeof out, &length));
  EXPECT_EQ(std::string(out, length), "\xC3\xA9\xA9");
}

// Bounded: each conversion says when the terminator does not fit, and writes nothing past the end.
TEST(Utf8Bounds, TerminatorAndCapacity) {
  char16_t units[4] = {u'x', u'x', u'x', u'x'};
  size_t count = 0;
  EXPECT_FALSE(NameToUtf16("abc", 3, units, 3, &count));
  EXPECT_TRUE(NameToUtf16("abc", 3, units, 4, &count));
  EXPECT_FALSE(Utf8ToUtf16("\xF0\x9F\x98\x80", 4, units, 2, &count));  // a pair and the terminator
  EXPECT_TRUE(Utf8ToUtf16("\xF0\x9F\x98\x80", 4, units, 3, &count));
  char bytes[4] = {'x', 'x', 'x', 'x'};
  EXPECT_FALSE(NameToBytes(u"\u0633\u0647", 2, bytes, 4, &count));  // four bytes and the terminator
  EXPECT_FALSE(NameToBytes(u"abc", 3, bytes, 0, &count));

  // Display: cut before the character that would not fit, a lone surrogate as U+FFFD.
  char cut[6];
  std::fill(cut, cut + 6, '#');
  EXPECT_EQ(Utf16ToUtf8Cut(u"a\u0633\u0647", 3, cut, 5), 3u);  // 'a', 2 bytes, then no room for 2 more
  EXPECT_EQ(std::string(cut), "a\xD8\xB3");
  EXPECT_EQ(cut[5], '#');
  EXPECT_EQ(Utf16ToUtf8Cut(u"\xD800"
                           u"b",
                           2, cut, 6),
            4u);
  EXPECT_EQ(std::string(cut),
            "\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(Utf16ToUtf8Cut(u"abc", 3, cut, 1), 0u);
  EXPECT_EQ(cut[0], 0);
  // A lone surrogate other than an escape counts as U+FFFD's three bytes.
  EXPECT_EQ(NameByteLength(u"a\xD800"
                           u"b",
                           3),
            5u);
}

}  // namespace
}  // namespace pf::bytes
