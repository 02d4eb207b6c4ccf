// The comparison of two byte streams as text, with CR LF, LF and CR taken as equal line ends.
//
// This is the whole of "Compare as text" except opening files and taking buffers: it reads both
// streams through a `CompareSeam` (two sequential sources, a millisecond clock and a progress
// sink), so that it runs apart from any operating system, and so that tests and fuzz targets can
// feed it reads of any size, failed reads and a clock that jumps. compare_files.cpp binds the seam
// to files, the tick count and the host's callback.
//
// How a comparison runs
//
//   Fast pass: each cycle reads up to 131072 bytes of each stream into the start of its buffer.
//   Two equal pieces are taken whole (one block compare). The first pair of pieces that differ in
//   size or content moves the comparison to the careful pass, for good; those bytes stay pending.
//
//   Careful pass: a buffer that holds fewer than 131072 pending bytes receives the next read right
//   after them; then both buffers are walked pair by pair (the walk below), and each untaken tail
//   is moved to the start of its buffer. A buffer thus never holds more than 262143 pending bytes.
//
//   The walk (one step looks at the next pending byte of each side, while both sides have one):
//     1. side 1's pending-CR flag set and its byte LF: take that byte alone, clear the flag;
//     2. otherwise side 2's pending-CR flag set and its byte LF: the same on side 2;
//     3. otherwise compare the bytes: equal, take both; CR against LF, take both and the result
//        becomes 100 for good; anything else, the result is 0 and the comparison is over;
//     4. after taking both, each side's flag says whether its byte was CR.
//   So CR LF = LF = CR (100 where a CR met an LF), CR LF against a lone CR gives 1, LF CR against
//   CR LF gives 0. Only the bytes 13 and 10 are special; the walk knows no encoding.
//
//   End: once a side's buffer is empty and its stream has ended, the other side may hold at most
//   one more byte, an LF whose CR was the last byte it took (a CR LF against a final lone CR);
//   anything more makes the result 0. With both streams ended and nothing else pending, the
//   result so far stands: 1 (nothing differed, or only CR LF against CR) or 100.
//
//   Progress: once per cycle (after equal pieces in the fast pass; after the walk in the careful
//   pass, also when it met a difference) the clock is read; when more than 500 ms have gone by
//   since the last report (modulo 2^32), the bytes read from the first stream since then are
//   reported, and a nonzero answer ends the comparison with -2. The second stream's bytes are
//   never counted. A cycle whose read failed makes no check. A report carries at most
//   2,147,483,647 bytes (the host takes a signed 32-bit count); the rest is carried to the next
//   one, so that the reports still add up to the bytes read.
//
//   Waiting: a stream with nothing to deliver yet (a pipe whose writer is slow) says so instead of
//   holding the comparison; the comparison then makes the progress check, waits for the stream
//   until the next report is due, and reads again. So the host sees progress, and can abort,
//   every 500 ms or so however long a stream keeps it waiting, and an abort answered during a
//   wait ends the comparison with -2 at once.
//
// The result never depends on how many bytes each read returns: it is that of one walk over both
// whole streams. A stream is not read again once a read of it has returned 0 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pf {

// Bytes asked of a stream per read, and the size of each of the two buffers. Pieces of 128 KiB
// stay in the second-level cache while they are compared and take a quarter of the system calls
// of 32 KiB ones.
inline constexpr uint32_t kCompareReadBytes = 131072;
inline constexpr uint32_t kCompareBufferBytes = 262144;
// The least time between two progress reports is more than this.
inline constexpr uint32_t kCompareReportMilliseconds = 500;

enum class SourceRead {
  kBytes,      // `*count` bytes were placed (0: the end of the stream)
  kFailed,     // a failed read, which ends the comparison with 0
  kWouldWait,  // nothing yet, nothing placed: `wait`, then read again
};

// One stream, read from its start to its end: a sequential source (not the random-access byte
// source of the readers of file formats). `read` places up to `max` (at most kCompareReadBytes)
// bytes at `into`, sets `*count` (0 at the end of the stream, never more than `max`) and answers
// kBytes. A stream that has nothing to deliver yet may answer kWouldWait instead of waiting;
// `wait` then waits for it, at most `milliseconds` (it may return early), and false from it is a
// failed read. A source that never answers kWouldWait may leave `wait` null. Nothing else is
// asked of a stream: it is never rewound, and never read again after it reported its end or a
// failure.
struct SequentialSource {
  void* context;
  SourceRead (*read)(void* context, uint8_t* into, uint32_t max, uint32_t* count);
  bool (*wait)(void* context, uint32_t milliseconds);
};

// A millisecond clock that wraps at 2^32; only differences are used. Read once per cycle.
struct CompareClock {
  void* context;
  uint32_t (*now)(void* context);
};

// Where progress goes: bytes of the first stream read since the previous report (or since the
// start), at most INT32_MAX of them, in; zero to go on or nonzero to abort out. A null `report`
// makes no reports.
struct CompareProgress {
  void* context;
  int32_t (*report)(void* context, int32_t bytes_since_report);
};

struct CompareSeam {
  SequentialSource first;
  SequentialSource second;
  CompareClock clock;
  CompareProgress progress;
};

// Compares the two streams of `seam` with the caller's two buffers of kCompareBufferBytes bytes
// each. Returns CompareIdentical (1), CompareEqualText (100), CompareDifferent (0: the texts
// differ or a read failed) or CompareAborted (-2). The clock is first read before any read.
int32_t CompareTextStreams(const CompareSeam& seam, uint8_t* first_buffer, uint8_t* second_buffer);

// ---- The walk, exposed so that tests can hold it against a plain byte-by-byte walk ------------

// The state of a walk over the pending bytes of both buffers.
struct WalkState {
  uint32_t taken[2];   // bytes taken so far from each side's pending bytes
  bool pending_cr[2];  // the last byte taken on that side in a compared pair was CR
  int32_t result;      // 1, 100, or 0 once a difference was met
};

// Walks `first[taken[0] .. first_count)` against `second[taken[1] .. second_count)` until one
// side has no pending byte or a difference is met (result 0). It never goes byte by byte through
// text: block compares take whole equal stretches at once, and it steps byte by byte only at the
// pair that ends one (a CR against an LF, then the LF that the CR's side skips). The state it
// leaves is exactly the one that the step-by-step walk above leaves, from any starting state and
// for any cut of the buffers.
void WalkPending(const uint8_t* first, uint32_t first_count, const uint8_t* second,
                 uint32_t second_count, WalkState* state);

// Length of the common prefix of `a` and `b`, both `count` bytes long.
size_t CommonPrefix(const uint8_t* a, const uint8_t* b, size_t count);

// ---- The careful pass's forms, so that tests and fuzz targets can run each of them -------------

// The walk comes in a portable form (for x86-64, SSE2, which every such processor has) and, where
// the processor has them, one that uses 32-byte vector instructions (AVX2, with BMI1 and BMI2).
// The fastest form the processor can run is taken unless a test forces another. Every form leaves
// exactly the state of the step-by-step walk, so the choice never changes an answer.
// clang-format off
enum class WalkPass { kFastest, kPortable, kAvx2 };
// clang-format on

// Whether this processor (and this build) can run `pass`; kFastest and kPortable always can.
bool WalkPassAvailable(WalkPass pass);
// Makes every walk of this process, from now on, use `pass` (kFastest: the default choice).
// For tests and fuzz targets; false, and nothing changed, when the pass is not available.
bool ForceWalkPass(WalkPass pass);

}  // namespace pf
