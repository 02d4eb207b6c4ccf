// The host kit's UTF-8/UTF-16 conversion, which the host uses for every path it hands to the
// plug-in and every wide value it shows, and which decides on Linux whether a file name can be
// passed at all.
#include <gtest/gtest.h>

#include <string>

#include "utf.h"

namespace pf::host {
namespace {

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;  // what Utf16 makes of it
  bool valid;
};

// clang-format off
const Utf8Case kUtf8Cases[] = {
    {"Empty",            "",                          u"",                   true},
    {"Ascii",            "a.txt",                     u"a.txt",              true},
    {"Persian",          "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", u"\u0633\u0644\u0627\u0645", true},  // salam
    {"ZeroWidthJoiner",  "\xE2\x80\x8C",              u"\u200C",             true},
    {"BeyondBmp",        "\xF0\x9F\x98\x80",          u"\U0001F600",         true},   // a surrogate pair
    {"LastCodePoint",    "\xF4\x8F\xBF\xBF",          u"\U0010FFFF",         true},
    {"Latin1Byte",       "bad\xFF.txt",               u"bad\uFFFD.txt",      false},  // a Linux name from another code page
    {"StrayContinuation", "\x80" "a",                 u"\uFFFDa",            false},
    {"CutShort",         "a\xD8",                     u"a\uFFFD",            false},
    {"LeadThenAscii",    "\xE2\x80" "a",              u"\uFFFD\uFFFDa",      false},  // each bad byte its own U+FFFD
    {"OverlongSlash",    "\xC0\xAF",                  u"\uFFFD\uFFFD",       false},  // "/" in two bytes: another path
    {"OverlongThree",    "\xE0\x80\xAF",              u"\uFFFD\uFFFD\uFFFD", false},
    {"Surrogate",        "\xED\xA0\x80",              u"\uFFFD\uFFFD\uFFFD", false},  // CESU-8, not UTF-8
    {"PastMax",          "\xF4\x90\x80\x80",          u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
};
// clang-format on

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, ValidityAndUtf16) {
  const Utf8Case& row = GetParam();
  EXPECT_EQ(IsUtf8(row.utf8), row.valid);
  EXPECT_EQ(Utf16(row.utf8), row.utf16);
  if (row.valid) EXPECT_EQ(Utf8(row.utf16), row.utf8);  // and back, byte for byte
}

INSTANTIATE_TEST_SUITE_P(All, Utf8Test, ::testing::ValuesIn(kUtf8Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16To8, LoneSurrogatesBecomeReplacementCharacters) {
  EXPECT_EQ(Utf8(u"a\xD800"
                 u"b"),
            "a\xEF\xBF\xBD"
            "b");                              // a high half without its low half
  EXPECT_EQ(Utf8(u"\xDC00"), "\xEF\xBF\xBD");  // a low half alone
  EXPECT_EQ(Utf8(u"\xD800"), "\xEF\xBF\xBD");  // a high half at the end
}

TEST(Utf16To8, EveryUnitIsConvertedZeroToo) {
  EXPECT_EQ(Utf8(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace pf::host
