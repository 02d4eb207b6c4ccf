// The comparison against the slow reference walk over both whole inputs (tests/reference). The fuzzer chooses the two texts
// (with runs that make them longer than a read), the size of every read, reads that answer "would
// wait", a read that fails, a clock, a report that answers "abort", and the form of the careful
// pass (the portable one forced, or the fastest this processor runs). Whatever the read sizes and
// waits, the result must be that of the reference walk; a failed read gives 0 and an abort -2.
// Every read must land inside its buffer, ask for at most 131072 bytes, and never follow the end
// or a failure of its stream; a wait comes only after "would wait", and lasts at most until the
// next report is due.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "compare/text_compare.h"
#include "compare_reference.h"
#include "fuzz_input.h"
#include "persianfields.h"

namespace pf::fuzz {
namespace {

// A text: literal bytes, except that 0xFF n_lo n_hi v stands for n + 1 copies of v; at most
// 1 MiB, eight reads' worth.
std::string Text(FuzzInput& in, size_t encoded) {
  const std::string code = in.Bytes(encoded);
  std::string out;
  for (size_t k = 0; k < code.size() && out.size() < 8 * size_t{kCompareReadBytes}; ++k) {
    if (static_cast<uint8_t>(code[k]) == 0xFF && k + 3 < code.size()) {
      const size_t n = static_cast<uint8_t>(code[k + 1]) | (static_cast<uint8_t>(code[k + 2]) << 8);
      out.append(n + 1, code[k + 3]);
      k += 3;
    } else {
      out += code[k];
    }
  }
  return out;
}

struct Run;

struct Stream {
  Run* run;
  const std::string* bytes;
  size_t position = 0;
  bool ended = false;
  bool failed = false;
  const uint8_t* buffer;
  bool waiting = false;  // its last read answered "would wait"
};

struct Run {
  FuzzInput* sizes;
  int reads = 0;
  int fail_at = 0;  // the read (1-based, both streams counted) that fails; 0 none
  bool failure_happened = false;
  uint32_t clock = 0, clock_step = 0;
  int reports = 0, abort_at = 0;  // the report (1-based) that answers "abort"; 0 none
  bool aborted = false;
  bool waits = false;  // reads may answer "would wait" (chosen by the input, like the sizes)
  uint64_t reported = 0, first_read = 0;
  Stream streams[2];
};

SourceRead Read(void* context, uint8_t* into, uint32_t max, uint32_t* count) {
  Stream& s = *static_cast<Stream*>(context);
  Run& run = *s.run;
  PF_FUZZ_CHECK(!s.ended && !s.failed, "a stream read after its end or a failure");
  PF_FUZZ_CHECK(max >= 1 && max <= kCompareReadBytes, "read of %u bytes", max);
  PF_FUZZ_CHECK(into >= s.buffer && into + max <= s.buffer + kCompareBufferBytes, "read outside its buffer");
  s.waiting = false;
  if (run.waits && run.reads <= 256 && run.sizes->left() > 0 && run.sizes->Byte() % 3 == 0) {
    s.waiting = true;
    return SourceRead::kWouldWait;
  }
  if (++run.reads == run.fail_at) {
    run.failure_happened = true;
    s.failed = true;
    return SourceRead::kFailed;
  }
  const size_t left = s.bytes->size() - s.position;
  size_t n = left < max ? left : max;
  // A short read, for the first reads only: with one side read a byte at a time the careful pass
  // moves the other side's tail every cycle, which is slow however right it is.
  if (n > 0 && run.sizes->left() > 0 && run.reads <= 256) n = 1 + run.sizes->U16() % n;
  std::copy_n(s.bytes->data() + s.position, n, into);
  s.position += n;
  if (&s == &run.streams[0]) run.first_read += n;
  if (n == 0) s.ended = true;
  *count = static_cast<uint32_t>(n);
  return SourceRead::kBytes;
}

// The time passes while the stream is waited for.
bool Wait(void* context, uint32_t milliseconds) {
  Stream& s = *static_cast<Stream*>(context);
  PF_FUZZ_CHECK(s.waiting, "a wait without a read that answered \"would wait\"");
  PF_FUZZ_CHECK(milliseconds >= 1 && milliseconds <= kCompareReportMilliseconds + 1,
                "a wait of %u ms", milliseconds);
  s.waiting = false;
  s.run->clock += milliseconds;
  return true;
}

uint32_t Now(void* context) {
  Run& run = *static_cast<Run*>(context);
  const uint32_t now = run.clock;
  run.clock += run.clock_step;
  return now;
}

int32_t Report(void* context, int32_t bytes) {
  Run& run = *static_cast<Run*>(context);
  PF_FUZZ_CHECK(bytes >= 0, "negative report");
  run.reported += static_cast<uint64_t>(bytes);
  PF_FUZZ_CHECK(run.reported <= run.first_read, "reported more bytes than were read from the first stream");
  if (++run.reports == run.abort_at) {
    run.aborted = true;
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace pf::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pf;
  using namespace pf::fuzz;
  FuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  Run run;
  run.fail_at = (mode & 1) ? in.Byte() + 1 : 0;
  run.abort_at = (mode & 2) ? in.Byte() % 8 + 1 : 0;
  run.clock = in.U32();
  run.clock_step = (mode & 4) ? 501 : in.Byte() * 4u;  // 501: every check reports
  run.waits = (mode & 8) != 0;
  ForceWalkPass((mode & 16) ? WalkPass::kPortable : WalkPass::kFastest);
  const std::string a = Text(in, in.U16() % 4096);
  const std::string b = Text(in, in.U16() % 4096);
  run.sizes = &in;  // the rest of the input chooses the read sizes

  static std::vector<uint8_t> first(kCompareBufferBytes), second(kCompareBufferBytes);
  run.streams[0] = Stream{&run, &a, 0, false, false, first.data(), false};
  run.streams[1] = Stream{&run, &b, 0, false, false, second.data(), false};
  const CompareSeam seam{
      {&run.streams[0], Read, Wait}, {&run.streams[1], Read, Wait}, {&run, Now}, {&run, Report}};
  const int32_t result = CompareTextStreams(seam, first.data(), second.data());

  const int32_t expected = test::ReferenceCompare(a, b);
  if (run.aborted) {
    PF_FUZZ_CHECK(result == CompareAborted, "abort answered, result %d", result);
  } else if (run.failure_happened) {
    PF_FUZZ_CHECK(result == CompareDifferent, "a read failed, result %d", result);
  } else {
    PF_FUZZ_CHECK(result == expected, "result %d, reference %d (sizes %zu, %zu)", result, expected, a.size(), b.size());
  }
  return 0;
}
