// The comparison test's harness: streams over strings cut into reads of any size, failing or
// keeping the comparison waiting on demand; a clock and a progress sink that record what the
// comparison did; the forms of the walk to run; and the cases beyond the shared tables.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "compare/text_compare.h"
#include "compare_cases.h"

namespace pf::test {

// A stream over a string, cut into reads whose sizes come from a pattern (repeated) or, when the
// pattern is empty, from a seeded generator. It can fail its `fail_at`-th read (0-based), and it
// records what the comparison did with it.
struct Stream {
  const std::string* data = nullptr;
  std::vector<uint32_t> pattern;
  uint32_t seed = 0;
  int fail_at = -1;
  std::string* log = nullptr;  // one letter per read
  char tag = '?';
  // Waiting: answer "would wait" before about one read in `wait_one_in` (0: never), with a
  // generator of its own; every wait moves `clock` on by the time it was allowed.
  uint32_t wait_one_in = 0;
  uint32_t* clock = nullptr;

  size_t offset = 0;
  int reads = 0;
  bool saw_end = false;
  bool read_after_end = false;
  bool bad_max = false;
  bool bad_wait = false;  // a wait that nothing asked for, or not up to the next report
  bool waiting = false;
  int waits = 0;
  std::mt19937 rng{0};
  std::mt19937 wait_rng{0};

  void Reset() {
    offset = 0;
    reads = 0;
    waits = 0;
    saw_end = read_after_end = bad_max = bad_wait = waiting = false;
    rng.seed(seed);
    wait_rng.seed(seed ^ 0x5EED);
  }

  uint32_t NextSize() {
    if (!pattern.empty()) return pattern[static_cast<size_t>(reads) % pattern.size()];
    // Mostly small, sometimes whole pieces, to cross every boundary.
    switch (rng() % 4) {
      case 0: return 1 + rng() % 8;
      case 1: return 1 + rng() % 200;
      case 2: return 1 + rng() % 40000;
      default: return kCompareReadBytes;
    }
  }

  static SourceRead Read(void* context, uint8_t* into, uint32_t max, uint32_t* count) {
    auto* s = static_cast<Stream*>(context);
    if (s->saw_end) s->read_after_end = true;
    if (max != kCompareReadBytes) s->bad_max = true;
    if (s->wait_one_in != 0 && s->wait_rng() % s->wait_one_in == 0) {
      s->waiting = true;
      return SourceRead::kWouldWait;
    }
    s->waiting = false;
    const int index = s->reads++;
    if (s->log != nullptr) *s->log += s->tag;
    if (index == s->fail_at) return SourceRead::kFailed;
    const size_t left = s->data->size() - s->offset;
    const auto n = static_cast<uint32_t>(std::min<size_t>({left, s->NextSize(), max}));
    std::memcpy(into, s->data->data() + s->offset, n);
    s->offset += n;
    *count = n;
    if (n == 0) s->saw_end = true;
    return SourceRead::kBytes;
  }

  static bool Wait(void* context, uint32_t milliseconds) {
    auto* s = static_cast<Stream*>(context);
    if (!s->waiting || milliseconds == 0 || milliseconds > kCompareReportMilliseconds + 1) {
      s->bad_wait = true;
    }
    s->waiting = false;
    ++s->waits;
    if (s->clock != nullptr) *s->clock += milliseconds;
    return true;
  }
};

// A clock that advances by `step` at every reading, and a progress sink that checks every report
// against the bytes the first stream has delivered.
struct Harness {
  Stream first;
  Stream second;
  uint32_t clock = 0;
  uint32_t step = 0;
  int clock_reads = 0;
  std::vector<int32_t> reports;
  std::vector<uint32_t> report_times;
  int abort_at_report = -1;  // answer nonzero to this report (0-based)
  uint64_t reported_total = 0;
  bool report_mismatch = false;
  bool with_progress = true;
  // What happened, in order: '1' and '2' a read of either stream, 'C' a reading of the clock
  // (one per cycle after the first), 'R' a report.
  std::string log;
  std::vector<uint8_t> buffers = std::vector<uint8_t>(2 * kCompareBufferBytes + 64, 0xA5);

  static uint32_t Now(void* context) {
    auto* h = static_cast<Harness*>(context);
    ++h->clock_reads;
    h->log += 'C';
    const uint32_t now = h->clock;
    h->clock += h->step;
    return now;
  }

  static int32_t Report(void* context, int32_t bytes) {
    auto* h = static_cast<Harness*>(context);
    h->reports.push_back(bytes);
    h->report_times.push_back(h->clock - h->step);  // the reading that led to this report
    h->log += 'R';
    h->reported_total += static_cast<uint32_t>(bytes);
    if (h->reported_total != h->first.offset) h->report_mismatch = true;
    return static_cast<int>(h->reports.size()) - 1 == h->abort_at_report ? 1 : 0;
  }

  int32_t Run(const std::string& a, const std::string& b) {
    first.data = &a;
    second.data = &b;
    first.Reset();
    second.Reset();
    reports.clear();
    report_times.clear();
    reported_total = 0;
    report_mismatch = false;
    clock_reads = 0;
    log.clear();
    first.log = &log;
    first.tag = '1';
    second.log = &log;
    second.tag = '2';
    first.clock = second.clock = &clock;
    const CompareSeam seam = {{&first, Stream::Read, Stream::Wait},
                              {&second, Stream::Read, Stream::Wait},
                              {this, Now},
                              {this, with_progress ? Report : nullptr}};
    // Guard bytes between and after the two buffers show a write outside them.
    uint8_t* one = buffers.data();
    uint8_t* two = buffers.data() + kCompareBufferBytes + 32;
    const int32_t result = CompareTextStreams(seam, one, two);
    for (size_t k = 0; k < 32; ++k) {
      EXPECT_EQ(buffers[kCompareBufferBytes + k], 0xA5) << "write past the first buffer";
      EXPECT_EQ(buffers[2 * kCompareBufferBytes + 32 + k], 0xA5) << "write past the second buffer";
    }
    EXPECT_FALSE(first.read_after_end || second.read_after_end) << "a stream read after its end";
    EXPECT_FALSE(first.bad_max || second.bad_max) << "a read asked for other than 131072 bytes";
    EXPECT_FALSE(first.bad_wait || second.bad_wait) << "a wait not asked for, or too long";
    return result;
  }
};

// The forms of the careful pass that this processor runs, the portable one first: the tests that
// hold the walk against the byte walk run each of them.
inline std::vector<WalkPass> TestedPasses() {
  std::vector<WalkPass> passes = {WalkPass::kPortable};
  if (WalkPassAvailable(WalkPass::kAvx2)) passes.push_back(WalkPass::kAvx2);
  return passes;
}
inline const char* PassName(WalkPass pass) {
  return pass == WalkPass::kPortable ? "portable pass"
         : pass == WalkPass::kAvx2   ? "AVX2 pass"
                                     : "fastest pass";
}
// Forces a form of the walk for its lifetime.
class ForcedPass {
 public:
  explicit ForcedPass(WalkPass pass) { EXPECT_TRUE(ForceWalkPass(pass)); }
  ~ForcedPass() { ForceWalkPass(WalkPass::kFastest); }
  ForcedPass(const ForcedPass&) = delete;
  ForcedPass& operator=(const ForcedPass&) = delete;
};

inline std::vector<TextCase> AllCases() {
  std::vector<TextCase> all = test::LineEndCases();
  for (auto& c : test::LargeCases()) all.push_back(std::move(c));
  return all;
}

// Random pairs that agree often enough to reach the end rule: one text, its line ends rewritten
// on either side, sometimes a byte changed, dropped or added, often next to a line end.
inline std::vector<TextCase> RandomCases(int count, uint32_t seed) {
  std::mt19937 rng(seed);
  const char* kEnds[] = {"\n", "\r\n", "\r", "\n\r", "\r\r\n"};
  std::vector<TextCase> cases;
  for (int n = 0; n < count; ++n) {
    const size_t size = rng() % 4 == 0 ? rng() % 100000 : rng() % 300;
    std::string base = test::MakeText(size, "\n", rng());
    base.resize(std::min(base.size(), size));
    std::string a = test::ReplaceLineEnds(base, kEnds[rng() % 5]);
    std::string b = test::ReplaceLineEnds(base, kEnds[rng() % 5]);
    std::string& victim = rng() % 2 ? a : b;
    const int edits = static_cast<int>(rng() % 3);
    for (int e = 0; e < edits && !victim.empty(); ++e) {
      size_t at = rng() % victim.size();
      const size_t end = victim.find_first_of("\r\n", at);
      if (end != std::string::npos && rng() % 2) at = end;  // at a line end
      switch (rng() % 3) {
        case 0: victim[at] = "\r\nx"[rng() % 3]; break;
        case 1: victim.erase(at, 1); break;
        default: victim.insert(at, 1, "\r\nx"[rng() % 3]); break;
      }
    }
    cases.push_back({"Random" + std::to_string(n), a, b, ReferenceCompare(a, b)});
  }
  return cases;
}

}  // namespace pf::test
