// The comparison of two byte streams as text, driving both streams through the fast and the careful
// pass; see text_compare.h for the rules it follows. The walk of the careful pass lives in
// walk_*.cpp.
#include "compare/text_compare.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "compare/walk_helpers.h"
#include "persianfields.h"

namespace pf {

namespace {

using walk::kCr;
using walk::kLf;

static_assert(kCompareBufferBytes >= 2 * kCompareReadBytes,
              "a buffer holding kCompareReadBytes - 1 pending bytes must still take a whole read");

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
Piece ReadPiece(const SequentialSource& source, uint8_t* into, uint32_t max, uint32_t* count,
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

}  // namespace

int32_t CompareTextStreams(const CompareSeam& seam, uint8_t* first_buffer, uint8_t* second_buffer) {
  const SequentialSource* const source[2] = {&seam.first, &seam.second};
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
