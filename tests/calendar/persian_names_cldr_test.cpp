// The month names against a published table: the Unicode Common Locale Data Repository (CLDR),
// the Persian calendar's wide month names of the locales `fa` (Persian as written in Iran) and
// `fa_AF` (Dari, as written in Afghanistan), read at run time from the copy that ICU carries
// (Debian's libicu-dev; ICU 72 carries CLDR 42). Both styles are compared code point by code
// point, so a Persian yeh or keheh written as its Arabic look-alike, or a letter left out, shows.
//
// CLDR gives these names in the form a date uses ("۵ سنبلهٔ ۱۴۰۰"), where a name ending in heh
// takes the ezafe, a HAMZA ABOVE (U+0654) after it, to join the year; the column shows the month
// alone, without it. Of the 24 names only Sonbola ends in heh, so the check takes that one mark
// off a name that ends in heh and nothing else.
#include <gtest/gtest.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <string>
#include <vector>

#include "calendar/persian_names.h"

namespace pf {
namespace {

using CodePoints = std::vector<uint32_t>;

CodePoints Units(const char16_t* text) {
  CodePoints units;
  while (*text != 0) units.push_back(*text++);
  return units;
}

// The twelve wide month names of the Persian calendar that CLDR gives `locale`, each without the
// ezafe mark after a final heh.
std::vector<CodePoints> CldrMonthNames(const char* locale) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::DateFormatSymbols symbols(icu::Locale(locale), "persian", status);
  EXPECT_TRUE(U_SUCCESS(status)) << locale << ": " << u_errorName(status);
  int32_t count = 0;
  const icu::UnicodeString* months =
      symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
  std::vector<CodePoints> names;
  for (int32_t i = 0; i < count; ++i) {
    CodePoints name;
    for (int32_t unit = 0; unit < months[i].length(); ++unit) name.push_back(months[i].charAt(unit));
    if (name.size() >= 2 && name.back() == 0x0654 && name[name.size() - 2] == 0x0647) name.pop_back();
    names.push_back(name);
  }
  return names;
}

struct StyleCase {
  const char* locale;
  MonthNameStyle style;
};
const StyleCase kStyleCases[] = {
    {"fa", MonthNameStyle::kIranian},
    {"fa_AF", MonthNameStyle::kDari},
};

TEST(PersianNamesCldr, MonthNamesAsCldrWritesThem) {
  for (const StyleCase& c : kStyleCases) {
    SCOPED_TRACE(c.locale);
    const std::vector<CodePoints> cldr = CldrMonthNames(c.locale);
    ASSERT_EQ(cldr.size(), 12u);
    for (int32_t month = 1; month <= 12; ++month) {
      SCOPED_TRACE(month);
      EXPECT_EQ(Units(PersianMonthNameOf(month, c.style)), cldr[month - 1]);
    }
  }
}

// The two tables differ in every month: a Dari table that fell back to the Iranian names (a
// locale missing from ICU's data, say) would otherwise pass the check above for one style only.
TEST(PersianNamesCldr, TheTwoStylesDifferInEveryMonth) {
  const std::vector<CodePoints> iranian = CldrMonthNames("fa");
  const std::vector<CodePoints> dari = CldrMonthNames("fa_AF");
  ASSERT_EQ(iranian.size(), 12u);
  ASSERT_EQ(dari.size(), 12u);
  for (size_t month = 0; month < 12; ++month) EXPECT_NE(iranian[month], dari[month]) << month + 1;
}

}  // namespace
}  // namespace pf
