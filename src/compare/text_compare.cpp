// The comparison of two byte streams as text; see text_compare.h for the rules it follows.
#include "compare/text_compare.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>  // SSE2: every x86-64 processor has it
#endif

#include "persianfields.h"

namespace pf {

namespace {

constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;

static_assert(kCompareBufferBytes >= 2 * kCompareReadBytes,
              "a buffer holding kCompareReadBytes - 1 pending bytes must still take a whole read");

// Index of the first differing byte within two 8-byte words loaded from memory, given their
// exclusive or (nonzero).
inline size_t FirstDifferingByte(uint64_t difference) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<size_t>(std::countr_zero(difference)) / 8;
  } else {
    return static_cast<size_t>(std::countl_zero(difference)) / 8;
  }
}

inline uint64_t Load8(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// One read through a source. A count above `max` is a broken source: it is taken as a failed
// read rather than believed, so that nothing past the buffer is ever walked.
bool ReadPiece(const ByteSource& source, uint8_t* into, uint32_t max, uint32_t* count) {
  uint32_t got = 0;
  if (!source.read(source.context, into, max, &got) || got > max) return false;
  *count = got;
  return true;
}

// The pending bytes of a side whose partner is finished pass when there are none, or when there
// is exactly one, an LF that follows a CR taken on this side (the end of a CR LF against a final
// lone CR).
bool PassesEndRule(const uint8_t* buffer, uint32_t pending, bool pending_cr) {
  return pending == 0 || (pending == 1 && pending_cr && buffer[0] == kLf);
}

class ProgressCheck {
 public:
  explicit ProgressCheck(const CompareSeam& seam) : seam_(seam), last_report_(Now()) {}

  void CountFirst(uint32_t bytes) { since_report_ += bytes; }

  // Reads the clock once; reports when more than kCompareReportMilliseconds have gone by since the
  // last report. True when the answer asks to abort.
  bool AbortRequested() {
    const uint32_t now = Now();
    if (static_cast<uint32_t>(now - last_report_) <= kCompareReportMilliseconds) return false;
    last_report_ = now;
    const uint32_t bytes = since_report_;
    since_report_ = 0;
    if (seam_.progress.report == nullptr) return false;
    return seam_.progress.report(seam_.progress.context, static_cast<int32_t>(bytes)) != 0;
  }

 private:
  uint32_t Now() const { return seam_.clock.now(seam_.clock.context); }

  const CompareSeam& seam_;
  uint32_t last_report_;
  uint32_t since_report_ = 0;
};

}  // namespace

namespace {

// The common prefix from byte `k` on, by 8-byte words and then bytes: the end of both block
// loops below.
[[gnu::always_inline]] inline size_t CommonPrefixTail(const uint8_t* a, const uint8_t* b, size_t k, size_t count) {
  while (k + 8 <= count) {
    const uint64_t d = Load8(a + k) ^ Load8(b + k);
    if (d != 0) return k + FirstDifferingByte(d);
    k += 8;
  }
  while (k < count && a[k] == b[k]) ++k;
  return k;
}

#if defined(__SSE2__)
// Mask of the equal bytes among the 16 at `a` and `b`: bit k for byte k.
inline uint64_t EqualMask16(const uint8_t* a, const uint8_t* b) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
}

// Mask of the differing bytes among the 64 at `a` and `b`: bit k for byte k.
inline uint64_t DifferMask64(const uint8_t* a, const uint8_t* b) {
  return ~(EqualMask16(a, b) | EqualMask16(a + 16, b + 16) << 16 |
           EqualMask16(a + 32, b + 32) << 32 | EqualMask16(a + 48, b + 48) << 48);
}

// Length of the common prefix, 128 bytes per round. Nearly every line of a text is shorter than
// that, so the round that meets the line end is the first one, the loop's exit is foreseeable, and
// the place of the difference comes without a branch; identical stretches go at memory speed.
[[gnu::always_inline]] inline size_t CommonPrefixInline(const uint8_t* a, const uint8_t* b, size_t count) {
  size_t k = 0;
  while (k + 128 <= count) {
    const uint64_t low = DifferMask64(a + k, b + k);
    const uint64_t high = DifferMask64(a + k + 64, b + k + 64);
    if ((low | high) != 0) {
      // countr_zero(0) is 64, so this is the place in `low`, or 64 plus the place in `high`.
      const auto in_low = static_cast<size_t>(std::countr_zero(low));
      const auto in_high = static_cast<size_t>(std::countr_zero(high));
      return k + in_low + static_cast<size_t>(low == 0) * in_high;
    }
    k += 128;
  }
  return CommonPrefixTail(a, b, k, count);
}

// Mask of the CR and LF bytes among the 64 at `a`: bit k for byte k.
inline uint64_t LineEndMask64(const uint8_t* a) {
  const __m128i cr = _mm_set1_epi8(static_cast<char>(kCr));
  const __m128i lf = _mm_set1_epi8(static_cast<char>(kLf));
  uint64_t mask = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * part));
    const __m128i end = _mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf));
    mask |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(end))} << (16 * part);
  }
  return mask;
}

// Whether the first `length` (below 128) bytes at `a` and `b` are equal; reads 128 bytes of each.
inline bool EqualBelow128(const uint8_t* a, const uint8_t* b, uint32_t length) {
  const uint64_t low = DifferMask64(a, b);
  const uint64_t high = DifferMask64(a + 64, b + 64);
  const uint64_t low_part = length >= 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1;
  const uint64_t high_part = length > 64 ? (uint64_t{1} << (length - 64)) - 1 : 0;
  return ((low & low_part) | (high & high_part)) == 0;
}

// How far apart the walk may look ahead while taking whole lines.
constexpr uint32_t kLineMargin = 256;

// Takes whole lines: the bytes up to side 1's next CR or LF, equal on both sides, then one line
// end of CR, LF or CR LF on each side, stepped exactly as the byte walk steps it. Runs while both
// sides hold kLineMargin bytes or more (so that every look ahead stays inside the pending bytes),
// and hands back, with the state the byte walk would have, at a line longer than 190 bytes or so,
// a line that differs, or one that does not end in CR or LF on side 2. Expects that neither
// pending-CR flag is set in front of an LF, so that the next step compares a pair.
//
// A text against its copy with other line ends is a run of such lines; walking it this way keeps
// the two sides' positions free of the wait for the comparison of each line, which the processor
// checks on the side.
inline void WalkLines(const uint8_t* a, uint32_t na, const uint8_t* b, uint32_t nb, uint32_t& i,
                      uint32_t& j, bool& cr1, bool& cr2, int32_t& result) {
  if (na - i < kLineMargin || nb - j < kLineMargin) return;
  const uint32_t last1 = na - kLineMargin;
  const uint32_t last2 = nb - kLineMargin;
  uint32_t base = i;
  uint64_t ends = LineEndMask64(a + base);
  while (i <= last1 && j <= last2) {
    // The masks go block by block, 64 bytes apart, so that their loads wait for no line.
    while (i - base >= 64) {
      base += 64;
      ends = LineEndMask64(a + base);
    }
    uint64_t pending = ends >> (i - base);
    uint32_t from = i;
    while (pending == 0) {
      base += 64;
      if (base - i >= kLineMargin - 64) return;  // a long line: the step walk takes it
      ends = LineEndMask64(a + base);
      pending = ends;
      from = base;
    }
    const uint32_t p = from + static_cast<uint32_t>(std::countr_zero(pending));
    const uint32_t length = p - i;
    const uint32_t q = j + length;
    const bool equal = length < 128 ? EqualBelow128(a + i, b + j, length)
                                    : CommonPrefixInline(a + i, b + j, length) == length;
    if (!equal) return;
    // The line's bytes are equal and hold no CR or LF: after them no flag is set.
    if (length != 0) cr1 = cr2 = false;
    i = p;
    j = q;
    const uint8_t end1 = a[p];
    const uint8_t end2 = b[q];
    if (end2 != kCr && end2 != kLf) return;  // a difference: the step walk meets it
    if (end1 != end2) result = CompareEqualText;
    // The pair of line ends, then the LF skips of the byte walk, side 1 first; both sides still
    // hold bytes after them (the margin), so every step happens as in the byte walk.
    cr1 = end1 == kCr;
    cr2 = end2 == kCr;
    const bool skip1 = cr1 && a[p + 1] == kLf;
    const bool skip2 = cr2 && b[q + 1] == kLf;
    i = p + 1 + skip1;
    j = q + 1 + skip2;
    cr1 = cr1 && !skip1;  // still set only in front of a byte other than LF
    cr2 = cr2 && !skip2;
  }
}
#else
// Length of the common prefix, four 8-byte words per round.
[[gnu::always_inline]] inline size_t CommonPrefixInline(const uint8_t* a, const uint8_t* b, size_t count) {
  size_t k = 0;
  while (k + 32 <= count) {
    const uint64_t d0 = Load8(a + k) ^ Load8(b + k);
    const uint64_t d1 = Load8(a + k + 8) ^ Load8(b + k + 8);
    const uint64_t d2 = Load8(a + k + 16) ^ Load8(b + k + 16);
    const uint64_t d3 = Load8(a + k + 24) ^ Load8(b + k + 24);
    if ((d0 | d1 | d2 | d3) != 0) {
      if (d0 != 0) return k + FirstDifferingByte(d0);
      if (d1 != 0) return k + 8 + FirstDifferingByte(d1);
      if (d2 != 0) return k + 16 + FirstDifferingByte(d2);
      return k + 24 + FirstDifferingByte(d3);
    }
    k += 32;
  }
  return CommonPrefixTail(a, b, k, count);
}

// Without SSE2 the step walk takes every line by block compares alone.
inline void WalkLines(const uint8_t*, uint32_t, const uint8_t*, uint32_t, uint32_t&, uint32_t&,
                      bool&, bool&, int32_t&) {}
#endif

}  // namespace

size_t CommonPrefix(const uint8_t* a, const uint8_t* b, size_t count) {
  return CommonPrefixInline(a, b, count);
}

// Equal runs are taken whole. That gives the step-by-step walk's state because inside a run both
// sides move in step: a pair is compared and taken, and the only single-side steps are the LFs
// after a CR pair, skipped first on side 1 and then on side 2. The one place where the steps
// leave the sides apart is a run that ends in CR LF at the very end of side 1's pending bytes:
// the walk stops after skipping side 1's LF, so side 2's LF stays pending with its flag set.
void WalkPending(const uint8_t* first, uint32_t first_count, const uint8_t* second,
                 uint32_t second_count, WalkState* state) {
  uint32_t i = state->taken[0];
  uint32_t j = state->taken[1];
  bool cr1 = state->pending_cr[0];
  bool cr2 = state->pending_cr[1];
  int32_t result = state->result;
  while (i < first_count && j < second_count) {
    if (cr1 && first[i] == kLf) {
      ++i;
      cr1 = false;
      continue;
    }
    if (cr2 && second[j] == kLf) {
      ++j;
      cr2 = false;
      continue;
    }
    WalkLines(first, first_count, second, second_count, i, j, cr1, cr2, result);
    if (i >= first_count || j >= second_count) break;
    if ((cr1 && first[i] == kLf) || (cr2 && second[j] == kLf)) continue;
    const uint32_t room = first_count - i < second_count - j ? first_count - i : second_count - j;
    const auto run = static_cast<uint32_t>(CommonPrefixInline(first + i, second + j, room));
    if (run > 0) {
      i += run;
      j += run;
      cr1 = cr2 = first[i - 1] == kCr;
      if (run == room) {  // a side has no pending byte left
        if (i == first_count && run >= 2 && first[i - 1] == kLf && first[i - 2] == kCr) {
          --j;  // side 2's LF is still pending, after its CR
          cr2 = true;
        }
        continue;
      }
      if (cr1) continue;  // the next step may skip an LF
      // Otherwise the next step compares the two differing bytes that ended the run.
    }
    const uint8_t x = first[i];
    const uint8_t y = second[j];
    if ((x == kCr && y == kLf) || (x == kLf && y == kCr)) {
      result = CompareEqualText;
      ++i;
      ++j;
      cr1 = x == kCr;
      cr2 = y == kCr;
      // The next step is nearly always the skip of the LF that follows that CR; take it here.
      if (i < first_count && j < second_count) {
        if (cr1 && first[i] == kLf) {
          ++i;
          cr1 = false;
        } else if (cr2 && second[j] == kLf) {
          ++j;
          cr2 = false;
        }
      }
      continue;
    }
    result = CompareDifferent;
    break;
  }
  state->taken[0] = i;
  state->taken[1] = j;
  state->pending_cr[0] = cr1;
  state->pending_cr[1] = cr2;
  state->result = result;
}

int32_t CompareTextStreams(const CompareSeam& seam, uint8_t* first_buffer, uint8_t* second_buffer) {
  const ByteSource* const source[2] = {&seam.first, &seam.second};
  uint8_t* const buffer[2] = {first_buffer, second_buffer};
  ProgressCheck progress(seam);
  int32_t result = CompareIdentical;
  bool pending_cr[2] = {false, false};
  bool ended[2] = {false, false};
  uint32_t pending[2] = {0, 0};

  // Fast pass: equal pieces are taken whole. Both reads are issued before either is judged.
  for (;;) {
    uint32_t count[2] = {0, 0};
    const bool read_first = ReadPiece(*source[0], buffer[0], kCompareReadBytes, &count[0]);
    if (read_first) progress.CountFirst(count[0]);
    const bool read_second = ReadPiece(*source[1], buffer[1], kCompareReadBytes, &count[1]);
    if (!read_first || !read_second) return CompareDifferent;
    if (count[0] == 0 && count[1] == 0) return result;
    if (count[0] == 0 || count[0] != count[1] ||
        std::memcmp(buffer[0], buffer[1], count[0]) != 0) {
      for (int side = 0; side < 2; ++side) {
        pending[side] = count[side];
        ended[side] = count[side] == 0;
      }
      break;
    }
    pending_cr[0] = pending_cr[1] = buffer[0][count[0] - 1] == kCr;
    if (progress.AbortRequested()) return CompareAborted;
  }

  // Careful pass, to the end of both streams.
  for (;;) {
    bool read_failed = false;
    for (int side = 0; side < 2; ++side) {
      if (ended[side] || pending[side] >= kCompareReadBytes) continue;
      uint32_t count = 0;
      if (!ReadPiece(*source[side], buffer[side] + pending[side], kCompareReadBytes, &count)) {
        read_failed = true;  // the other side's read, when due, is still issued
        continue;
      }
      if (side == 0) progress.CountFirst(count);
      pending[side] += count;
      ended[side] = count == 0;
    }
    if (read_failed) return CompareDifferent;

    WalkState walk = {{0, 0}, {pending_cr[0], pending_cr[1]}, result};
    WalkPending(buffer[0], pending[0], buffer[1], pending[1], &walk);
    result = walk.result;
    pending_cr[0] = walk.pending_cr[0];
    pending_cr[1] = walk.pending_cr[1];
    if (result != CompareDifferent) {
      for (int side = 0; side < 2; ++side) {
        const uint32_t tail = pending[side] - walk.taken[side];
        if (tail != 0 && walk.taken[side] != 0) {
          std::memmove(buffer[side], buffer[side] + walk.taken[side], tail);
        }
        pending[side] = tail;
      }
    }

    if (progress.AbortRequested()) result = CompareAborted;
    if (result < CompareIdentical) return result;

    if (pending[0] != 0 && pending[1] != 0) continue;
    if ((pending[0] == 0 && !ended[0]) || (pending[1] == 0 && !ended[1])) continue;
    // A side is finished: its buffer is empty and its stream has ended.
    const int other = pending[0] == 0 && ended[0] ? 1 : 0;
    if (!PassesEndRule(buffer[other], pending[other], pending_cr[other])) return CompareDifferent;
    if (!ended[other]) continue;
    return result;
  }
}

}  // namespace pf
