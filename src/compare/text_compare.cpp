// The comparison of two byte streams as text; see text_compare.h for the rules it follows.
#include "compare/text_compare.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>  // SSE2: every x86-64 processor has it
#endif
#if defined(__x86_64__)
#include <immintrin.h>  // AVX2, used only in functions that say so, on processors that have it
#define PF_HAVE_AVX2_PASS 1
#else
#define PF_HAVE_AVX2_PASS 0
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

// What became of one read of a piece: bytes, a failure, or an abort answered while it waited.
// clang-format off
enum class Piece { kRead, kFailed, kAborted };
// clang-format on

class ProgressCheck {
 public:
  explicit ProgressCheck(const CompareSeam& seam) : seam_(seam), last_report_(Now()) {}

  void CountFirst(uint32_t bytes) { since_report_ += bytes; }

  // Reads the clock once; reports when more than kCompareReportMilliseconds have gone by since the
  // last report. True when the answer asks to abort. `*until_due` receives the milliseconds until
  // the next check may report.
  bool AbortRequested(uint32_t* until_due) {
    const uint32_t now = Now();
    const uint32_t elapsed = now - last_report_;
    if (elapsed <= kCompareReportMilliseconds) {
      *until_due = kCompareReportMilliseconds + 1 - elapsed;
      return false;
    }
    last_report_ = now;
    *until_due = kCompareReportMilliseconds + 1;
    // The host takes a signed 32-bit count: a larger one is cut, and the rest waits for the next
    // report, so that the reports still add up to the bytes read.
    const uint64_t bytes = std::min<uint64_t>(since_report_, INT32_MAX);
    since_report_ -= bytes;
    if (seam_.progress.report == nullptr) return false;
    return seam_.progress.report(seam_.progress.context, static_cast<int32_t>(bytes)) != 0;
  }
  bool AbortRequested() {
    uint32_t until_due = 0;
    return AbortRequested(&until_due);
  }

 private:
  uint32_t Now() const { return seam_.clock.now(seam_.clock.context); }

  const CompareSeam& seam_;
  uint32_t last_report_;
  uint64_t since_report_ = 0;  // a slow host may let more than 4 GiB pile up between two reports
};

// One read through a source, waiting for it as long as it asks to, with the progress check
// between waits. A count above `max` is a broken source: it is taken as a failed read rather than
// believed, so that nothing past the buffer is ever walked.
Piece ReadPiece(const ByteSource& source, uint8_t* into, uint32_t max, uint32_t* count,
                ProgressCheck& progress) {
  for (;;) {
    uint32_t got = 0;
    const SourceRead status = source.read(source.context, into, max, &got);
    if (status == SourceRead::kBytes) {
      if (got > max) return Piece::kFailed;
      *count = got;
      return Piece::kRead;
    }
    if (status != SourceRead::kWouldWait || source.wait == nullptr) return Piece::kFailed;
    // Nothing yet: let the host see progress (and abort) while the stream keeps us, and wait no
    // longer than until the next report is due.
    uint32_t until_due = 0;
    if (progress.AbortRequested(&until_due)) return Piece::kAborted;
    if (!source.wait(source.context, until_due)) return Piece::kFailed;
  }
}

// The pending bytes of a side whose partner is finished pass when there are none, or when there
// is exactly one, an LF that follows a CR taken on this side (the end of a CR LF against a final
// lone CR).
bool PassesEndRule(const uint8_t* buffer, uint32_t pending, bool pending_cr) {
  return pending == 0 || (pending == 1 && pending_cr && buffer[0] == kLf);
}

// The common prefix from byte `k` on, by 8-byte words and then bytes: the end of the block loops
// of every form of the walk.
[[gnu::always_inline]] inline size_t CommonPrefixTail(const uint8_t* a, const uint8_t* b, size_t k, size_t count) {
  while (k + 8 <= count) {
    const uint64_t d = Load8(a + k) ^ Load8(b + k);
    if (d != 0) return k + FirstDifferingByte(d);
    k += 8;
  }
  while (k < count && a[k] == b[k]) ++k;
  return k;
}

// ---- The portable walk --------------------------------------------------------------------------

namespace portable {

#define PF_WALK_TARGET
#if defined(__SSE2__)
#define PF_WALK_VECTOR 1

// Mask of the equal bytes among the 16 at `a` and `b`: bit k for byte k.
inline uint64_t EqualMask16(const uint8_t* a, const uint8_t* b) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
}

inline uint64_t DifferMask64(const uint8_t* a, const uint8_t* b) {
  return ~(EqualMask16(a, b) | EqualMask16(a + 16, b + 16) << 16 |
           EqualMask16(a + 32, b + 32) << 32 | EqualMask16(a + 48, b + 48) << 48);
}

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
#else
#define PF_WALK_VECTOR 0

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

#include "compare/careful_walk.inc"

#undef PF_WALK_TARGET
#undef PF_WALK_VECTOR

}  // namespace portable

// ---- The walk with 32-byte vectors --------------------------------------------------------------

#if PF_HAVE_AVX2_PASS
namespace avx2 {

// Only these functions use the instructions, and they run only where the processor has them; the
// rest of the build stays baseline x86-64.
#define PF_WALK_TARGET [[gnu::target("avx2,bmi,bmi2")]]
#define PF_WALK_VECTOR 1

PF_WALK_TARGET inline uint64_t EqualMask32(const uint8_t* a, const uint8_t* b) {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
  const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, y)));
}

PF_WALK_TARGET inline uint64_t DifferMask64(const uint8_t* a, const uint8_t* b) {
  return ~(EqualMask32(a, b) | EqualMask32(a + 32, b + 32) << 32);
}

PF_WALK_TARGET inline uint64_t LineEndMask64(const uint8_t* a) {
  const __m256i cr = _mm256_set1_epi8(static_cast<char>(kCr));
  const __m256i lf = _mm256_set1_epi8(static_cast<char>(kLf));
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
  const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 32));
  const __m256i x_end = _mm256_or_si256(_mm256_cmpeq_epi8(x, cr), _mm256_cmpeq_epi8(x, lf));
  const __m256i y_end = _mm256_or_si256(_mm256_cmpeq_epi8(y, cr), _mm256_cmpeq_epi8(y, lf));
  return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(x_end))} |
         uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(y_end))} << 32;
}

#include "compare/careful_walk.inc"

#undef PF_WALK_TARGET
#undef PF_WALK_VECTOR

}  // namespace avx2
#endif

// ---- The choice of the walk ---------------------------------------------------------------------

bool ProcessorHasAvx2() {
#if PF_HAVE_AVX2_PASS
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2");
#else
  return false;
#endif
}

// The processor's answer, kept after the first ask: 0 not asked yet, 1 no, 2 yes. It cannot change
// while the process runs, so two threads that ask first at once keep the same answer. (Not a
// function-local static: its guard would bring the runtime's locks and exceptions into the DLL.)
std::atomic<int> g_avx2_known{0};

bool Avx2Available() {
  int known = g_avx2_known.load(std::memory_order_relaxed);
  if (known == 0) {
    known = ProcessorHasAvx2() ? 2 : 1;
    g_avx2_known.store(known, std::memory_order_relaxed);
  }
  return known == 2;
}

// The form a test forced, or kFastest. Every form leaves the same state from the same bytes (the
// tests and the fuzz target hold each against the step-by-step walk), so this choice, shared by
// all threads, changes the speed of a walk and never its answer.
std::atomic<WalkPass> g_forced_pass{WalkPass::kFastest};

WalkPass CurrentPass() {
  const WalkPass forced = g_forced_pass.load(std::memory_order_relaxed);
  if (forced != WalkPass::kFastest) return forced;
  return Avx2Available() ? WalkPass::kAvx2 : WalkPass::kPortable;
}

}  // namespace

bool WalkPassAvailable(WalkPass pass) { return pass != WalkPass::kAvx2 || Avx2Available(); }

bool ForceWalkPass(WalkPass pass) {
  if (!WalkPassAvailable(pass)) return false;
  g_forced_pass.store(pass, std::memory_order_relaxed);
  return true;
}

size_t CommonPrefix(const uint8_t* a, const uint8_t* b, size_t count) {
#if PF_HAVE_AVX2_PASS
  if (CurrentPass() == WalkPass::kAvx2) return avx2::CommonPrefixPass(a, b, count);
#endif
  return portable::CommonPrefixPass(a, b, count);
}

void WalkPending(const uint8_t* first, uint32_t first_count, const uint8_t* second,
                 uint32_t second_count, WalkState* state) {
#if PF_HAVE_AVX2_PASS
  if (CurrentPass() == WalkPass::kAvx2) {
    avx2::WalkPendingPass(first, first_count, second, second_count, state);
    return;
  }
#endif
  portable::WalkPendingPass(first, first_count, second, second_count, state);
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
    const Piece read_first =
        ReadPiece(*source[0], buffer[0], kCompareReadBytes, &count[0], progress);
    if (read_first == Piece::kAborted) return CompareAborted;
    if (read_first == Piece::kRead) progress.CountFirst(count[0]);
    const Piece read_second =
        ReadPiece(*source[1], buffer[1], kCompareReadBytes, &count[1], progress);
    if (read_second == Piece::kAborted) return CompareAborted;
    if (read_first != Piece::kRead || read_second != Piece::kRead) return CompareDifferent;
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
      const Piece piece = ReadPiece(*source[side], buffer[side] + pending[side], kCompareReadBytes,
                                    &count, progress);
      if (piece == Piece::kAborted) return CompareAborted;
      if (piece == Piece::kFailed) {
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
