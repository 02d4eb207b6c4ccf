// The console host's text helpers that change what a table shows: Tuesday as Persian is typed,
// and Persian digits.
#include "text.h"

#include <gtest/gtest.h>

#include <string>

namespace pf::host {
namespace {

// Each case pairs a text with what AsTyped must return. U+200F becomes U+200C only with a Persian
// letter on both sides. A mark at either end, or beside a Latin letter, a space or a digit, stays
// as it was. Every such mark in a text changes, not only the first.
TEST(AsTyped, MarkBetweenPersianLettersBecomesTheNonJoinerAndNowhereElse) {
  struct Case {
    const char* name;
    std::string text;
    std::string typed;
  };
  const Case cases[] = {
      {"Tuesday", "\u0633\u0647\u200F\u0634\u0646\u0628\u0647", "\u0633\u0647\u200C\u0634\u0646\u0628\u0647"},
      {"Tuesday twice", "\u0647\u200F\u0634 \u0647\u200F\u0634", "\u0647\u200C\u0634 \u0647\u200C\u0634"},
      {"other weekdays", "\u062F\u0648\u0634\u0646\u0628\u0647", "\u062F\u0648\u0634\u0646\u0628\u0647"},
      {"mark at the start", "\u200F\u0634", "\u200F\u0634"},
      {"mark at the end", "\u0634\u200F", "\u0634\u200F"},
      {"mark between Latin letters", "a\u200Fb", "a\u200Fb"},
      {"mark after a space", "\u0634 \u200F\u0634", "\u0634 \u200F\u0634"},
      {"mark before a digit", "\u0634\u200F1", "\u0634\u200F1"},
      {"no mark", "file", "file"},
  };
  for (const Case& c : cases) EXPECT_EQ(AsTyped(c.text), c.typed) << c.name;
}

TEST(PersianDigits, EachAsciiDigitAndNothingElse) {
  // Only the ten ASCII digits change; slashes, colons, spaces, signs, dots and letters pass
  // through, and AsciiDigits undoes PersianDigits for all ten.
  EXPECT_EQ(PersianDigits("1400/04/10 09:05:00"), "\u06F1\u06F4\u06F0\u06F0/\u06F0\u06F4/\u06F1\u06F0 \u06F0\u06F9:\u06F0\u06F5:\u06F0\u06F0");
  EXPECT_EQ(PersianDigits("-12.5e+3 n/a"), "-\u06F1\u06F2.\u06F5e+\u06F3 n/a");
  EXPECT_EQ(AsciiDigits(PersianDigits("0123456789")), "0123456789");
}

}  // namespace
}  // namespace pf::host
