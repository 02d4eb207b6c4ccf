// Cases of the text comparison shared by the tests of the walk and the tests of the exports. The
// slow, obvious comparison they are held against is in tests/reference/compare_reference.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compare_reference.h"
#include "persianfields.h"

namespace pf::test {

struct TextCase {
  std::string name;
  std::string first;
  std::string second;
  int32_t expected;
};

// The line-end cases, the cases of a piece's length less one byte of x, whose first piece ends
// with the byte after the run of x, and the large ones (a long file against an empty one, a file
// against its first half, an LF text against its CR LF and CR copies crossing a piece). Asymmetric
// large cases come in both orders.
std::vector<TextCase> LineEndCases();
std::vector<TextCase> LargeCases();

// A text of `bytes` bytes or more with lines of 20 to 120 letters, spaces and digits, ending in
// `line_end`, from a fixed seed.
std::string MakeText(size_t bytes, const std::string& line_end, uint32_t seed);
// `text` with every LF replaced by `line_end`.
std::string ReplaceLineEnds(const std::string& text, const std::string& line_end);

}  // namespace pf::test
