// The slow, obvious comparison; see compare_reference.h.
#include "compare_reference.h"

#include "persianfields.h"

namespace pf::test {

// Takes one byte from each side per step while both have one. An LF right after a CR just taken on
// the same side is skipped alone, so a CR LF on one side lines up with a lone CR or LF on the
// other, and a CR met by an LF lowers the result to CompareEqualText. E.g. "a\r\nb" against
// "a\nb": 'a' matches, '\r' meets '\n' (equal text, first side pending), the first side's '\n' is
// skipped, then 'b' matches.
void ReferenceWalkPending(const uint8_t* first, uint32_t first_count, const uint8_t* second,
                          uint32_t second_count, ReferenceWalk* s) {
  while (s->taken[0] < first_count && s->taken[1] < second_count) {
    const uint8_t x = first[s->taken[0]];
    const uint8_t y = second[s->taken[1]];
    if (s->pending_cr[0] && x == '\n') {
      ++s->taken[0];
      s->pending_cr[0] = false;
    } else if (s->pending_cr[1] && y == '\n') {
      ++s->taken[1];
      s->pending_cr[1] = false;
    } else {
      if (x == y) {
      } else if ((x == '\r' && y == '\n') || (x == '\n' && y == '\r')) {
        s->result = CompareEqualText;
      } else {
        s->result = CompareDifferent;
        return;
      }
      ++s->taken[0];
      ++s->taken[1];
      s->pending_cr[0] = x == '\r';
      s->pending_cr[1] = y == '\r';
    }
  }
}

int32_t ReferenceCompare(const std::string& first, const std::string& second) {
  const auto* a = reinterpret_cast<const uint8_t*>(first.data());
  const auto* b = reinterpret_cast<const uint8_t*>(second.data());
  const auto na = static_cast<uint32_t>(first.size());
  const auto nb = static_cast<uint32_t>(second.size());
  ReferenceWalk s = {{0, 0}, {false, false}, CompareIdentical};
  ReferenceWalkPending(a, na, b, nb, &s);
  if (s.result == CompareDifferent) return CompareDifferent;
  // One side is used up; the other may hold only the LF of a CR LF whose CR it took last.
  const int other = s.taken[0] == na ? 1 : 0;
  const uint8_t* rest = other == 0 ? a + s.taken[0] : b + s.taken[1];
  const uint32_t left = other == 0 ? na - s.taken[0] : nb - s.taken[1];
  const bool passes = left == 0 || (left == 1 && s.pending_cr[other] && rest[0] == '\n');
  return passes ? s.result : CompareDifferent;
}

}  // namespace pf::test
