/*
 * Builds the comparison cases as text pairs, each with the result the comparison must give. The
 * helpers that make seeded random text and swap line ends feed the large cases. LineEndCases
 * covers pairings of line ends, including pairs that fall across the first piece boundary of
 * kCompareReadBytes. LargeCases adds long texts, and each of its pairs appears in both orders. The
 * same seed always gives the same text, so a failing case repeats from run to run.
 */
#include "compare_cases.h"

#include <random>

#include "compare/text_compare.h"

namespace pf::test {

namespace {
// Kept as strings so each case can be spelled out with + around its line ends.
const std::string CR = "\r";
const std::string LF = "\n";
}  // namespace

// As the expected codes set it, CR LF against a lone CR counts as identical, and any mix with LF
// counts as equal text. A reversed LF CR, an extra line end or a missing line end makes the texts
// different.
std::vector<TextCase> LineEndCases() {
  // One byte short of a piece: the byte after X ends each file's first piece.
  const std::string X(kCompareReadBytes - 1, 'x');
  // In the X cases the CR is the last byte of the first piece and the LF of a CR LF starts the
  // second, so the result must not depend on where the piece splits.
  return {
      {"SameText", "abc" + CR + LF + "def", "abc" + CR + LF + "def", CompareIdentical},
      {"BothEmpty", "", "", CompareIdentical},
      {"EmptyAgainstText", "", "abc", CompareDifferent},
      {"TextAgainstEmpty", "abc", "", CompareDifferent},
      {"EmptyAgainstLf", "", LF, CompareDifferent},
      {"CrLfAgainstLf", "a" + CR + LF + "b" + CR + LF, "a" + LF + "b" + LF, CompareEqualText},
      {"LfAgainstCrLf", "a" + LF + "b" + LF, "a" + CR + LF + "b" + CR + LF, CompareEqualText},
      {"CrAgainstLf", "a" + CR + "b" + CR, "a" + LF + "b" + LF, CompareEqualText},
      {"TwoLfAgainstTwoCr", "a" + LF + LF + "b", "a" + CR + CR + "b", CompareEqualText},
      {"CrLfLfAgainstLfLf", "a" + CR + LF + LF + "b", "a" + LF + LF + "b", CompareEqualText},
      {"CrLfAgainstLoneCr", "a" + CR + LF + "b" + CR + LF, "a" + CR + "b" + CR, CompareIdentical},
      {"FinalCrLfAgainstFinalCr", "a" + CR + LF, "a" + CR, CompareIdentical},
      {"FinalCrLfAgainstFinalLf", "a" + CR + LF, "a" + LF, CompareEqualText},
      {"LfCrAgainstCrLf", "a" + LF + CR + "b", "a" + CR + LF + "b", CompareDifferent},
      {"CrLfAgainstCrCr", "a" + CR + LF + "b", "a" + CR + CR + "b", CompareDifferent},
      {"CrLfAgainstCrLfLf", "a" + CR + LF + "b", "a" + CR + LF + LF + "b", CompareDifferent},
      {"FinalCrLfAgainstNothing", "a" + CR + LF, "a", CompareDifferent},
      {"ShorterFirst", "abc", "abcd", CompareDifferent},
      {"ShorterSecond", "abcd", "abc", CompareDifferent},
      {"LetterCase", "A", "a", CompareDifferent},
      {"XCrLfAAgainstXCrLfB", X + CR + LF + "A", X + CR + LF + "B", CompareDifferent},
      {"XCrLfAgainstXCrThenA", X + CR + LF + "A", X + CR + "A", CompareIdentical},
      {"XCrAgainstXCrLfThenA", X + CR + "A", X + CR + LF + "A", CompareIdentical},
      {"XCrLfAgainstXLfThenA", X + CR + LF + "A", X + LF + "A", CompareEqualText},
      {"XCrLfAgainstXCrAtEnd", X + CR + LF, X + CR, CompareIdentical},
      {"XCrLfLfAgainstXCrAtEnd", X + CR + LF + LF, X + CR, CompareDifferent},
      // Around the piece boundary: the LF of a CR LF opens the second piece on one side only.
      {"XCrLfAgainstXCrLfAtEnd", X + CR + LF, X + CR + LF, CompareIdentical},
      {"XCrLfLfAgainstXCrLf", X + CR + LF + LF, X + CR + LF, CompareDifferent},
      {"XCrAgainstXLf", X + CR, X + LF, CompareEqualText},
      {"XLfAgainstXCrLf", X + LF, X + CR + LF, CompareEqualText},
      {"XCrCrLfAgainstXCrLf", X + CR + CR + LF, X + CR + LF, CompareDifferent},
  };
}

// both_orders adds each pair as given and swapped, so the comparison must give the same result
// either way round.
std::vector<TextCase> LargeCases() {
  std::vector<TextCase> cases;
  auto both_orders = [&](const std::string& name, const std::string& a, const std::string& b,
                         int32_t expected) {
    cases.push_back({name, a, b, expected});
    cases.push_back({name + "Swapped", b, a, expected});
  };
  const std::string forty(40000, 'q');
  both_orders("FortyThousandAgainstEmpty", forty, "", CompareDifferent);
  // MakeText can overshoot by up to one line, so substr cuts it to exactly one million bytes. The
  // half is a prefix, so the two differ only in length.
  const std::string million = MakeText(1'000'000, LF, 7).substr(0, 1'000'000);
  both_orders("MillionAgainstFirstHalf", million, million.substr(0, 500'000), CompareDifferent);
  // An LF text under one piece whose CR LF copy crosses into a second piece.
  std::string lf_text = MakeText(kCompareReadBytes - 1000, LF, 11);
  lf_text.resize(lf_text.rfind('\n') + 1);
  const std::string crlf_text = ReplaceLineEnds(lf_text, CR + LF);
  const std::string cr_text = ReplaceLineEnds(lf_text, CR);
  both_orders("LfTextAgainstCrLfCopy", lf_text, crlf_text, CompareEqualText);
  both_orders("CrTextAgainstCrLfCopy", cr_text, crlf_text, CompareIdentical);
  // Long identical stretches around a difference that lies deep in the careful pass.
  std::string late = million;
  // XOR with 1 flips the low bit of the byte at offset 900,000, so exactly that one byte differs.
  late[900'000] ^= 1;
  both_orders("LateDifference", million, late, CompareDifferent);
  return cases;
}

// Appends lines of 20 to 120 bytes, line end included, until at least `bytes` are written, so the
// text overshoots by less than one line and always ends with line_end. For example, a drawn length
// of 20 with CR LF gives 18 letters and then CR LF.
std::string MakeText(size_t bytes, const std::string& line_end, uint32_t seed) {
  // The last valid index is sizeof kLetters - 2, which skips the terminating NUL. The run of
  // spaces makes a space more likely than any single letter.
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz      ABCDEFGHIJ0123456789,.";
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> length(20, 120);
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
  std::string text;
  // The extra 200 covers the overshoot, since one line is at most 120 bytes.
  text.reserve(bytes + 200);
  while (text.size() < bytes) {
    const int n = length(rng) - static_cast<int>(line_end.size());
    for (int k = 0; k < n; ++k) text += kLetters[letter(rng)];
    text += line_end;
  }
  return text;
}

std::string ReplaceLineEnds(const std::string& text, const std::string& line_end) {
  std::string out;
  // Reserves an eighth more for line ends longer than one byte; the string still grows if more is
  // needed.
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    // Only LF is replaced, and any CR already in the text is copied unchanged.
    if (c == '\n') out += line_end;
    else out += c;
  }
  return out;
}

}  // namespace pf::test
