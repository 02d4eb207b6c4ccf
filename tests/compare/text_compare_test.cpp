// The comparison over its seam: streams cut into reads of any size, reads that fail, a clock that
// jumps, and the walk held against a plain byte-by-byte walk.
#include "compare/text_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "compare_cases.h"

namespace pf {
namespace {

using test::ReferenceCompare;
using test::TextCase;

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

  size_t offset = 0;
  int reads = 0;
  bool saw_end = false;
  bool read_after_end = false;
  bool bad_max = false;
  std::mt19937 rng{0};

  void Reset() {
    offset = 0;
    reads = 0;
    saw_end = read_after_end = bad_max = false;
    rng.seed(seed);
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

  static bool Read(void* context, uint8_t* into, uint32_t max, uint32_t* count) {
    auto* s = static_cast<Stream*>(context);
    if (s->saw_end) s->read_after_end = true;
    if (max != kCompareReadBytes) s->bad_max = true;
    const int index = s->reads++;
    if (s->log != nullptr) *s->log += s->tag;
    if (index == s->fail_at) return false;
    const size_t left = s->data->size() - s->offset;
    const auto n = static_cast<uint32_t>(std::min<size_t>({left, s->NextSize(), max}));
    std::memcpy(into, s->data->data() + s->offset, n);
    s->offset += n;
    *count = n;
    if (n == 0) s->saw_end = true;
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
    reported_total = 0;
    report_mismatch = false;
    clock_reads = 0;
    log.clear();
    first.log = &log;
    first.tag = '1';
    second.log = &log;
    second.tag = '2';
    const CompareSeam seam = {{&first, Stream::Read},
                              {&second, Stream::Read},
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
    EXPECT_FALSE(first.bad_max || second.bad_max) << "a read asked for other than 32768 bytes";
    return result;
  }
};

std::vector<TextCase> AllCases() {
  std::vector<TextCase> all = test::LineEndCases();
  for (auto& c : test::LargeCases()) all.push_back(std::move(c));
  return all;
}

// Random pairs that agree often enough to reach the end rule: one text, its line ends rewritten
// on either side, sometimes a byte changed, dropped or added, often next to a line end.
std::vector<TextCase> RandomCases(int count, uint32_t seed) {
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

// The hand-written table agrees with the plain walk over whole inputs, so that the reference the
// other tests lean on is itself checked.
TEST(TextCompareReference, AgreesWithTheCaseTables) {
  for (const TextCase& c : AllCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReferenceCompare(c.first, c.second), c.expected);
  }
}

TEST(TextCompareStreams, WholePiecesGiveTheExpectedResult) {
  Harness h;
  for (const TextCase& c : AllCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(h.Run(c.first, c.second), c.expected);
  }
}

// The result is that of one walk over both whole inputs, however the reads are cut: every fixed
// size, and independent random cuts on the two sides.
TEST(TextCompareStreams, ResultDoesNotDependOnReadSizes) {
  std::vector<TextCase> cases = AllCases();
  for (auto& c : RandomCases(150, 2026)) cases.push_back(std::move(c));
  const std::vector<std::vector<uint32_t>> patterns = {
      {1}, {2}, {3}, {7}, {4096}, {32768}, {32767, 1}, {1, 32768}, {5000, 32768, 3}};
  Harness h;
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const bool long_case = c.first.size() + c.second.size() > 400'000;
    for (const auto& pa : patterns) {
      // Byte-sized reads of the longest inputs cost much and show nothing new.
      if (long_case && pa[0] < 4096) continue;
      for (const auto& pb : {pa, std::vector<uint32_t>{}}) {
        h.first.pattern = pa;
        h.second.pattern = pb;
        h.second.seed = static_cast<uint32_t>(c.first.size() * 31 + pa[0]);
        ASSERT_EQ(h.Run(c.first, c.second), c.expected) << "reads of " << pa[0];
        h.first.pattern = pb;
        h.second.pattern = pa;
        h.first.seed = h.second.seed + 1;
        ASSERT_EQ(h.Run(c.first, c.second), c.expected) << "reads of " << pa[0] << ", swapped";
      }
    }
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      h.first.pattern.clear();
      h.second.pattern.clear();
      h.first.seed = seed;
      h.second.seed = seed * 977;
      ASSERT_EQ(h.Run(c.first, c.second), c.expected) << "random reads, seed " << seed;
    }
  }
}

// Runs the block-compare walk and the byte-by-byte walk from `start` over the same pending bytes
// and says whether they leave the same state.
::testing::AssertionResult WalksAgree(const uint8_t* pa, uint32_t na, const uint8_t* pb, uint32_t nb,
                                      const WalkState& start) {
  test::ReferenceWalk slow = {{start.taken[0], start.taken[1]}, {start.pending_cr[0], start.pending_cr[1]}, start.result};
  test::ReferenceWalkPending(pa, na, pb, nb, &slow);
  WalkState fast = start;
  WalkPending(pa, na, pb, nb, &fast);
  if (fast.taken[0] == slow.taken[0] && fast.taken[1] == slow.taken[1] &&
      fast.pending_cr[0] == slow.pending_cr[0] && fast.pending_cr[1] == slow.pending_cr[1] &&
      fast.result == slow.result)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "fast " << fast.taken[0] << "," << fast.taken[1] << "," << fast.pending_cr[0] << fast.pending_cr[1]
         << "," << fast.result << " slow " << slow.taken[0] << "," << slow.taken[1] << ","
         << slow.pending_cr[0] << slow.pending_cr[1] << "," << slow.result;
}

// The block-compare walk leaves exactly the state of the byte-by-byte walk: position on each
// side, both pending-CR flags and the result, from any starting state and any cut of the buffers.
TEST(TextCompareWalk, MatchesTheByteWalkStateForState) {
  std::mt19937 rng(99);
  const char kAlphabet[] = {'\r', '\n', 'a', 'b'};
  for (int round = 0; round < 200000; ++round) {
    const size_t length = 1 + rng() % 48;
    std::string a;
    for (size_t k = 0; k < length; ++k) a += kAlphabet[rng() % (rng() % 3 == 0 ? 4 : 2)];
    std::string b = a;
    if (rng() % 2) b = test::ReplaceLineEnds(a, rng() % 2 ? "\r\n" : "\r");
    if (rng() % 3 == 0 && !b.empty()) b[rng() % b.size()] = kAlphabet[rng() % 4];
    // Cut each side anywhere, start anywhere at or before the cut.
    const auto na = static_cast<uint32_t>(rng() % (a.size() + 1));
    const auto nb = static_cast<uint32_t>(rng() % (b.size() + 1));
    const bool cr1 = rng() % 2;
    const bool cr2 = rng() % 2;
    const uint32_t start1 = rng() % 4 == 0 ? rng() % (na + 1) : 0;
    const uint32_t start2 = rng() % 4 == 0 ? rng() % (nb + 1) : 0;
    const int32_t result = rng() % 2 ? CompareIdentical : CompareEqualText;
    // Exactly the pending bytes, on the heap: a sanitizer build sees any read past them.
    const std::vector<uint8_t> va(a.begin(), a.begin() + na);
    const std::vector<uint8_t> vb(b.begin(), b.begin() + nb);
    const uint8_t* pa = va.data();
    const uint8_t* pb = vb.data();

    ASSERT_TRUE(WalksAgree(pa, na, pb, nb, {{start1, start2}, {cr1, cr2}, result})) << "round " << round;
  }
}

// The same on texts long enough for whole lines to be taken at once: lines of 0 to 200 bytes
// with every kind of line end, the other side's line ends rewritten, sometimes a byte changed
// near a line end, cut and started anywhere.
TEST(TextCompareWalk, MatchesTheByteWalkOnLongLines) {
  std::mt19937 rng(4242);
  const char* kEnds[] = {"\n", "\r\n", "\r", "\n\r", "\r\r", "\n\n", "\r\n\n", ""};
  for (int round = 0; round < 20000; ++round) {
    std::string a;
    std::string b;
    const size_t target = 200 + rng() % 3000;
    const int style_a = static_cast<int>(rng() % 8);
    const int style_b = static_cast<int>(rng() % 8);
    while (a.size() < target) {
      const size_t length = rng() % 4 == 0 ? rng() % 200 : rng() % 70;
      std::string line;
      for (size_t k = 0; k < length; ++k) line += static_cast<char>('a' + rng() % 26);
      // Mostly one style per side, sometimes a line end of any kind.
      a += line + kEnds[rng() % 6 == 0 ? rng() % 8 : style_a];
      b += line + kEnds[rng() % 6 == 0 ? rng() % 8 : style_b];
    }
    if (rng() % 3 == 0) {
      std::string& victim = rng() % 2 ? a : b;
      size_t at = rng() % victim.size();
      const size_t end = victim.find_first_of("\r\n", at);
      if (end != std::string::npos && rng() % 2) at = end + rng() % 2;
      if (at < victim.size()) victim[at] = "\r\nx"[rng() % 3];
    }
    const auto na = static_cast<uint32_t>(a.size() - (rng() % 2 ? rng() % (a.size() / 2) : 0));
    const auto nb = static_cast<uint32_t>(b.size() - (rng() % 2 ? rng() % (b.size() / 2) : 0));
    uint32_t start1 = 0;
    uint32_t start2 = 0;
    if (rng() % 3 == 0) {  // the same line on both sides, so that the walk goes on for a while
      const size_t line = rng() % 8;
      for (size_t n = 0; n < line && start1 < na && start2 < nb; ++n) {
        start1 = static_cast<uint32_t>(std::min<size_t>(a.find_first_of("\r\n", start1) + 1, na));
        start2 = static_cast<uint32_t>(std::min<size_t>(b.find_first_of("\r\n", start2) + 1, nb));
      }
    }
    const bool cr1 = rng() % 4 == 0;
    const bool cr2 = rng() % 4 == 0;
    const std::vector<uint8_t> va(a.begin(), a.begin() + na);
    const std::vector<uint8_t> vb(b.begin(), b.begin() + nb);
    const uint8_t* pa = va.data();
    const uint8_t* pb = vb.data();
    ASSERT_TRUE(WalksAgree(pa, na, pb, nb, {{start1, start2}, {cr1, cr2}, CompareIdentical})) << "round " << round;
  }
}

TEST(TextCompareWalk, CommonPrefixFindsTheFirstDifferenceAtEveryOffset) {
  std::vector<uint8_t> a(200);
  for (size_t k = 0; k < a.size(); ++k) a[k] = static_cast<uint8_t>(k * 7 + 1);
  for (size_t length = 0; length <= 100; ++length) {
    for (size_t offset = 0; offset < 8; ++offset) {
      std::vector<uint8_t> b(a);
      EXPECT_EQ(CommonPrefix(a.data() + offset, b.data() + offset, length), length);
      for (size_t at = 0; at < length; ++at) {
        b[offset + at] ^= 0x80;
        ASSERT_EQ(CommonPrefix(a.data() + offset, b.data() + offset, length), at);
        b[offset + at] ^= 0x80;
      }
    }
  }
}

// What a run whose `n`-th read (0-based) of stream `tag` fails must have done, given the log of
// the same run without the failure: everything up to that read, and then only the second
// stream's read of the same cycle when the failing read was the first stream's (in the log a '1'
// is followed either by the '2' of its own cycle or by the clock reading that closes it).
std::string LogUpToFailure(const std::string& clean, char tag, int n) {
  size_t at = 0;
  for (int seen = -1; at < clean.size(); ++at) {
    if (clean[at] == tag && ++seen == n) break;
  }
  size_t end = at + 1;
  if (tag == '1' && end < clean.size() && clean[end] == '2') ++end;
  return clean.substr(0, end);
}

// A read that fails, at any point of either pass and on either side, gives 0 at once: the reads
// due in that cycle are still issued (both reads of a fast-pass cycle go out before either is
// judged; a failed first read does not hold back the second), and then nothing else happens: no
// further read, no clock reading, no report.
TEST(TextCompareStreams, AFailedReadAnywhereGivesDifferent) {
  std::vector<TextCase> cases = {
      {"Identical", test::MakeText(200000, "\n", 3), "", 0},
      {"LineEnds", test::MakeText(120000, "\n", 4), "", 0},
  };
  cases[0].second = cases[0].first;
  cases[1].second = test::ReplaceLineEnds(cases[1].first, "\r\n");
  Harness h;
  h.step = 501;
  int first_read_then_second = 0;
  for (const TextCase& c : cases) {
    for (const auto& pattern : {std::vector<uint32_t>{32768}, std::vector<uint32_t>{1000, 9000}}) {
      h.first.pattern = h.second.pattern = pattern;
      h.first.fail_at = h.second.fail_at = -1;
      ASSERT_NE(h.Run(c.first, c.second), CompareDifferent);
      const std::string clean = h.log;
      const int reads[2] = {h.first.reads, h.second.reads};
      for (int side = 0; side < 2; ++side) {
        const char tag = side == 0 ? '1' : '2';
        Stream& failing = side == 0 ? h.first : h.second;
        for (int at = 0; at < reads[side]; ++at) {
          SCOPED_TRACE(c.name + " stream " + tag + " read " + std::to_string(at));
          failing.fail_at = at;
          ASSERT_EQ(h.Run(c.first, c.second), CompareDifferent);
          const std::string expected = LogUpToFailure(clean, tag, at);
          EXPECT_EQ(h.log, expected);
          EXPECT_FALSE(h.report_mismatch);
          if (side == 0 && expected.back() == '2') ++first_read_then_second;
          failing.fail_at = -1;
        }
      }
    }
  }
  EXPECT_GT(first_read_then_second, 10);  // the rule was exercised
}

// A source that claims more bytes than it was asked for is not believed: its read counts as
// failed, and nothing past the buffer is walked (the buffers here are exactly their size, so a
// sanitizer build sees any such read).
TEST(TextCompareStreams, ACountAboveTheAskedSizeIsAFailedRead) {
  struct Source {
    bool lies = false;
    int reads = 0;
    // Three pieces of 'a', then the end; a liar overstates its second piece by 40000 bytes.
    static bool Read(void* context, uint8_t* into, uint32_t max, uint32_t* count) {
      auto* s = static_cast<Source*>(context);
      ++s->reads;
      std::memset(into, 'a', max);
      *count = s->reads > 3 ? 0 : s->lies && s->reads == 2 ? max + 40000 : max;
      return true;
    }
  };
  uint32_t (*const still)(void*) = [](void*) -> uint32_t { return 0; };
  for (int lying_side = 0; lying_side < 2; ++lying_side) {
    Source sources[2];
    sources[lying_side].lies = true;
    const CompareSeam seam = {{&sources[0], Source::Read},
                              {&sources[1], Source::Read},
                              {nullptr, still},
                              {nullptr, nullptr}};
    std::vector<uint8_t> one(kCompareBufferBytes);
    std::vector<uint8_t> two(kCompareBufferBytes);
    EXPECT_EQ(CompareTextStreams(seam, one.data(), two.data()), CompareDifferent) << lying_side;
    Source truthful[2];
    const CompareSeam fair = {{&truthful[0], Source::Read},
                              {&truthful[1], Source::Read},
                              {nullptr, still},
                              {nullptr, nullptr}};
    EXPECT_EQ(CompareTextStreams(fair, one.data(), two.data()), CompareIdentical);
  }
}

// A clock that jumps 501 ms at every reading: every check reports, every report carries exactly
// the first stream's bytes since the previous one, and the second stream is never counted.
TEST(TextCompareProgress, EveryCheckReportsTheFirstStreamsBytes) {
  std::vector<TextCase> cases = AllCases();
  for (auto& c : RandomCases(40, 7)) cases.push_back(std::move(c));
  Harness h;
  h.step = 501;
  for (uint32_t start : {0u, 0xFFFFFF00u}) {  // also across the wrap of the clock
    for (const TextCase& c : cases) {
      SCOPED_TRACE(c.name);
      for (const auto& pattern : {std::vector<uint32_t>{32768}, std::vector<uint32_t>{}}) {
        h.first.pattern = h.second.pattern = pattern;
        h.clock = start;
        ASSERT_EQ(h.Run(c.first, c.second), c.expected);
        EXPECT_FALSE(h.report_mismatch);
        EXPECT_EQ(static_cast<int>(h.reports.size()), h.clock_reads - 1);
        EXPECT_LE(h.reported_total, c.first.size());
      }
    }
  }
}

// The time counts from the last report, not from the last check: a clock that jumps exactly
// 500 ms per reading reports at every second check; a clock that stands still never reports;
// without a progress sink nothing is reported and the result is unchanged.
TEST(TextCompareProgress, ReportsOnlyAfterMoreThanFiveHundredMilliseconds) {
  const std::string a = test::MakeText(300000, "\n", 5);
  const std::string b = test::ReplaceLineEnds(a, "\r\n");
  Harness h;
  h.first.pattern = h.second.pattern = {32768};
  for (const std::string& second : {a, b}) {
    h.step = 0;
    EXPECT_NE(h.Run(a, second), CompareDifferent);
    EXPECT_TRUE(h.reports.empty());
    EXPECT_GT(h.clock_reads, 10);  // once per cycle
    h.step = 500;
    EXPECT_NE(h.Run(a, second), CompareDifferent);
    EXPECT_EQ(static_cast<int>(h.reports.size()), (h.clock_reads - 1) / 2);
    EXPECT_FALSE(h.report_mismatch);
  }
  h.step = 1000;
  h.with_progress = false;
  EXPECT_EQ(h.Run(a, b), CompareEqualText);
  EXPECT_TRUE(h.reports.empty());
}

// An abort answered at the first report ends the comparison with -2: in the fast pass, in the
// careful pass, and also in the cycle where the walk met a difference.
TEST(TextCompareProgress, AbortAtTheFirstReportGivesAborted) {
  const std::string text = test::MakeText(200000, "\n", 6);
  std::string early = text;
  early[10] = '#';  // differs in the first piece: the first careful cycle meets it
  const std::vector<TextCase> cases = {
      {"Identical", text, text, CompareIdentical},
      {"LineEnds", text, test::ReplaceLineEnds(text, "\r\n"), CompareEqualText},
      {"DifferenceInFirstCarefulCycle", text, early, CompareDifferent},
      {"LongAgainstEmpty", text, "", CompareDifferent},
  };
  Harness h;
  h.step = 501;
  h.abort_at_report = 0;
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(h.Run(c.first, c.second), CompareAborted);
    EXPECT_EQ(h.reports.size(), 1u);
  }
  // Two empty streams end in the first fast-pass cycle, before any check.
  EXPECT_EQ(h.Run("", ""), CompareIdentical);
  EXPECT_TRUE(h.reports.empty());
  // An abort answered later stops there.
  h.abort_at_report = 3;
  EXPECT_EQ(h.Run(text, text), CompareAborted);
  EXPECT_EQ(h.reports.size(), 4u);
}

}  // namespace
}  // namespace pf
