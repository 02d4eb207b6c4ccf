// The comparison over its seam: streams cut into reads of any size, reads that fail, a clock that
// jumps, and the walk held against a plain byte-by-byte walk.
#include "compare/text_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "compare_cases.h"
#include "text_compare_harness.h"

namespace pf {
namespace {

using test::AllCases;
using test::ForcedPass;
using test::Harness;
using test::PassName;
using test::RandomCases;
using test::ReferenceCompare;
using test::Stream;
using test::TestedPasses;
using test::TextCase;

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
  // clang-format off
  const std::vector<std::vector<uint32_t>> patterns = {
      {1},      {2},         {3},         {7},        {4096},           {32768},
      {131072}, {131071, 1}, {1, 131072}, {32767, 1}, {5000, 131072, 3}};
  // clang-format on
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
  std::string names;
  for (const WalkPass pass : TestedPasses()) names += std::string(" ") + PassName(pass);
  std::printf("forms of the careful pass tested here:%s\n", names.c_str());
  for (const WalkPass pass : TestedPasses()) {
    const ForcedPass forced(pass);
    SCOPED_TRACE(PassName(pass));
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

      ASSERT_TRUE(WalksAgree(pa, na, pb, nb, {{start1, start2}, {cr1, cr2}, result}))
          << "round " << round;
    }
  }
}

// The same on texts long enough for whole lines to be taken at once: lines of 0 to 200 bytes
// with every kind of line end, the other side's line ends rewritten, sometimes a byte changed
// near a line end, cut and started anywhere.
TEST(TextCompareWalk, MatchesTheByteWalkOnLongLines) {
  for (const WalkPass pass : TestedPasses()) {
    const ForcedPass forced(pass);
    SCOPED_TRACE(PassName(pass));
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
      ASSERT_TRUE(WalksAgree(pa, na, pb, nb, {{start1, start2}, {cr1, cr2}, CompareIdentical}))
          << "round " << round;
    }
  }
}

TEST(TextCompareWalk, CommonPrefixFindsTheFirstDifferenceAtEveryOffset) {
  for (const WalkPass pass : TestedPasses()) {
    const ForcedPass forced(pass);
    SCOPED_TRACE(PassName(pass));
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
    for (const auto& pattern : {std::vector<uint32_t>{kCompareReadBytes},
                                std::vector<uint32_t>{32768}, std::vector<uint32_t>{1000, 9000}}) {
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
    static SourceRead Read(void* context, uint8_t* into, uint32_t max, uint32_t* count) {
      auto* s = static_cast<Source*>(context);
      ++s->reads;
      std::memset(into, 'a', max);
      // clang-format off
      *count = s->reads > 3 ? 0 : s->lies && s->reads == 2 ? max + 40000 : max;
      // clang-format on
      return SourceRead::kBytes;
    }
  };
  uint32_t (*const still)(void*) = [](void*) -> uint32_t { return 0; };
  for (int lying_side = 0; lying_side < 2; ++lying_side) {
    Source sources[2];
    sources[lying_side].lies = true;
    const CompareSeam seam = {{&sources[0], Source::Read, nullptr},
                              {&sources[1], Source::Read, nullptr},
                              {nullptr, still},
                              {nullptr, nullptr}};
    std::vector<uint8_t> one(kCompareBufferBytes);
    std::vector<uint8_t> two(kCompareBufferBytes);
    EXPECT_EQ(CompareTextStreams(seam, one.data(), two.data()), CompareDifferent) << lying_side;
    Source truthful[2];
    const CompareSeam fair = {{&truthful[0], Source::Read, nullptr},
                              {&truthful[1], Source::Read, nullptr},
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

// Every form of the careful pass gives the whole walk's result through the streams, cut at random.
TEST(TextCompareStreams, EveryPassGivesTheSameResults) {
  std::vector<TextCase> cases = AllCases();
  for (auto& c : RandomCases(150, 77)) cases.push_back(std::move(c));
  Harness h;
  for (const WalkPass pass : TestedPasses()) {
    const ForcedPass forced(pass);
    SCOPED_TRACE(PassName(pass));
    for (const TextCase& c : cases) {
      SCOPED_TRACE(c.name);
      for (uint32_t seed = 1; seed <= 2; ++seed) {
        h.first.pattern.clear();
        h.second.pattern.clear();
        h.first.seed = seed * 31;
        h.second.seed = seed * 7919;
        ASSERT_EQ(h.Run(c.first, c.second), c.expected);
      }
    }
  }
}

// ---- Counts above what a report carries --------------------------------------------------------

// Two equal streams that claim whole pieces without writing them (the buffers keep what they
// hold, the same on both sides), so that gigabytes go by cheaply, and a clock that stands still
// until the first stream has delivered `quiet_bytes`, then jumps 501 ms at every reading (so the
// first report comes right after that cycle).
struct HugeStreams {
  uint64_t total = 0;
  uint64_t quiet_bytes = 0;
  uint64_t delivered[2] = {0, 0};
  uint32_t clock = 0;
  std::vector<int64_t> reports;
  uint64_t delivered_at_last_report = 0;

  struct Side {
    HugeStreams* streams;
    int index;
  };
  static SourceRead Read(void* context, uint8_t*, uint32_t max, uint32_t* count) {
    auto* side = static_cast<Side*>(context);
    uint64_t& done = side->streams->delivered[side->index];
    *count = static_cast<uint32_t>(std::min<uint64_t>(max, side->streams->total - done));
    done += *count;
    return SourceRead::kBytes;
  }
  static uint32_t Now(void* context) {
    auto* h = static_cast<HugeStreams*>(context);
    if (h->delivered[0] >= h->quiet_bytes) h->clock += 501;
    return h->clock;
  }
  static int32_t Report(void* context, int32_t bytes) {
    auto* h = static_cast<HugeStreams*>(context);
    h->reports.push_back(bytes);
    h->delivered_at_last_report = h->delivered[0];
    return 0;
  }
  int32_t Run() {
    Side first = {this, 0};
    Side second = {this, 1};
    const CompareSeam seam = {
        {&first, Read, nullptr}, {&second, Read, nullptr}, {this, Now}, {this, Report}};
    std::vector<uint8_t> one(kCompareBufferBytes, 'z');
    std::vector<uint8_t> two(kCompareBufferBytes, 'z');
    return CompareTextStreams(seam, one.data(), two.data());
  }
};

// More than 2^31 bytes between two reports: the first report carries INT32_MAX bytes and the rest
// rides on the next ones, which still come at most once per interval; the reports add up to the
// bytes read, and none is negative.
TEST(TextCompareProgress, ACountAboveWhatAReportCarriesIsCarriedOver) {
  constexpr uint64_t kPiece = kCompareReadBytes;
  HugeStreams h;
  h.quiet_bytes = (uint64_t{1} << 31) + kPiece;  // 2^31 and a piece before the first report
  h.total = h.quiet_bytes + 3 * kPiece;
  ASSERT_EQ(h.Run(), CompareIdentical);
  const uint64_t carried = h.quiet_bytes - INT32_MAX;
  const std::vector<int64_t> expected = {INT32_MAX, static_cast<int64_t>(carried + kPiece),
                                         static_cast<int64_t>(kPiece),
                                         static_cast<int64_t>(kPiece)};
  EXPECT_EQ(h.reports, expected);
  int64_t sum = 0;
  for (const int64_t r : h.reports) sum += r;
  EXPECT_EQ(static_cast<uint64_t>(sum), h.total);
  EXPECT_EQ(h.delivered_at_last_report, h.total);
}

// A carried count larger than a report still drains one report at a time.
TEST(TextCompareProgress, SeveralReportsCarryWhatOneCannot) {
  constexpr uint64_t kPiece = kCompareReadBytes;
  HugeStreams h;
  h.quiet_bytes = uint64_t{5} << 30;  // 5 GiB, more than 4 GiB: a 32-bit count would wrap
  h.total = h.quiet_bytes + 3 * kPiece;
  ASSERT_EQ(h.Run(), CompareIdentical);
  ASSERT_EQ(h.reports.size(), 4u);
  EXPECT_EQ(h.reports[0], INT32_MAX);
  EXPECT_EQ(h.reports[1], INT32_MAX);
  EXPECT_EQ(h.reports[2],
            static_cast<int64_t>(h.quiet_bytes + 2 * kPiece - 2 * uint64_t{INT32_MAX}));
  EXPECT_EQ(h.reports[3], static_cast<int64_t>(kPiece));
  int64_t sum = 0;
  for (const int64_t r : h.reports) sum += r;
  EXPECT_EQ(static_cast<uint64_t>(sum), h.total);
}

// ---- Streams that keep the comparison waiting ---------------------------------------------------

// Streams that say "would wait" now and then give the same results; the check runs during each
// wait, each wait lasts until the next report is due (the clock here moves only by waits), and
// reports still come no closer than 501 ms, carrying the first stream's bytes so far.
TEST(TextCompareWaiting, WaitsChangeNoResultAndReportOnTime) {
  std::vector<TextCase> cases = AllCases();
  for (auto& c : RandomCases(60, 31)) cases.push_back(std::move(c));
  Harness h;
  h.step = 0;
  int waits = 0;
  int reports = 0;
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const uint32_t one_in : {2u, 5u}) {
      h.first.pattern.clear();
      h.second.pattern.clear();
      h.first.seed = one_in;
      h.second.seed = one_in * 13;
      h.first.wait_one_in = h.second.wait_one_in = one_in;
      ASSERT_EQ(h.Run(c.first, c.second), c.expected);
      EXPECT_FALSE(h.report_mismatch);
      for (size_t k = 1; k < h.report_times.size(); ++k) {
        EXPECT_GE(h.report_times[k] - h.report_times[k - 1], 501u);
      }
      waits += h.first.waits + h.second.waits;
      reports += static_cast<int>(h.reports.size());
    }
  }
  h.first.wait_one_in = h.second.wait_one_in = 0;
  EXPECT_GT(waits, 500);
  EXPECT_GT(reports, 100);
}

// A stream that never delivers keeps the comparison waiting, with a report every 501 ms of the
// clock, until the host answers "abort" (here at the third report): on either side, in the fast
// pass (the stream says nothing from the start) and in the careful pass (it falls silent after a
// piece one byte short).
TEST(TextCompareWaiting, AStreamThatNeverDeliversIsAbortedAtAReport) {
  struct Silent {
    const std::string* text;
    uint32_t first_piece;
    Harness* h;
    bool spoke = false;
    static SourceRead Read(void* context, uint8_t* into, uint32_t, uint32_t* count) {
      auto* s = static_cast<Silent*>(context);
      if (s->spoke || s->first_piece == 0) return SourceRead::kWouldWait;
      s->spoke = true;
      std::memcpy(into, s->text->data(), s->first_piece);
      *count = s->first_piece;
      return SourceRead::kBytes;
    }
    // The clock moves only while the silent stream is waited for, by what the wait was allowed.
    static bool Wait(void* context, uint32_t milliseconds) {
      static_cast<Silent*>(context)->h->clock += milliseconds;
      return true;
    }
  };
  const std::string text = test::MakeText(300000, "\n", 8);
  for (int silent_side = 0; silent_side < 2; ++silent_side) {
    for (const bool careful : {false, true}) {
      SCOPED_TRACE(std::to_string(silent_side) + (careful ? " careful" : " fast"));
      Harness h;
      h.step = 0;
      h.abort_at_report = 2;
      Stream& talking = silent_side == 0 ? h.second : h.first;
      talking.pattern = {kCompareReadBytes};
      talking.data = &text;
      talking.Reset();
      Silent silent = {&text, careful ? kCompareReadBytes - 1 : 0, &h};
      const SequentialSource quiet = {&silent, Silent::Read, Silent::Wait};
      const SequentialSource speaking = {&talking, Stream::Read, Stream::Wait};
      const CompareSeam seam = {silent_side == 0 ? quiet : speaking,
                                silent_side == 0 ? speaking : quiet,
                                {&h, Harness::Now},
                                {&h, Harness::Report}};
      std::vector<uint8_t> one(kCompareBufferBytes);
      std::vector<uint8_t> two(kCompareBufferBytes);
      EXPECT_EQ(CompareTextStreams(seam, one.data(), two.data()), CompareAborted);
      // The first report is due 501 ms after the start, and each wait lasts until the next one.
      EXPECT_EQ(h.report_times, (std::vector<uint32_t>{501, 1002, 1503}));
      // The reports carry the first stream's bytes read so far.
      const uint64_t first_bytes = silent_side == 0 ? silent.first_piece : talking.offset;
      uint64_t sum = 0;
      for (const int32_t r : h.reports) sum += static_cast<uint32_t>(r);
      EXPECT_EQ(sum, first_bytes);
    }
  }
}

// A wait that fails is a failed read (0); a source that says "would wait" without a way to wait
// for it is one too.
TEST(TextCompareWaiting, AFailedWaitIsAFailedRead) {
  struct Source {
    int calls = 0;
    static SourceRead Read(void* context, uint8_t* into, uint32_t max, uint32_t* count) {
      auto* s = static_cast<Source*>(context);
      if (s->calls++ % 2 == 0) return SourceRead::kWouldWait;
      std::memset(into, 'a', max);
      *count = s->calls > 6 ? 0 : max;
      return SourceRead::kBytes;
    }
    static bool Refuse(void*, uint32_t) { return false; }
    static bool Accept(void*, uint32_t) { return true; }
  };
  uint32_t (*const still)(void*) = [](void*) -> uint32_t { return 0; };
  std::vector<uint8_t> one(kCompareBufferBytes);
  std::vector<uint8_t> two(kCompareBufferBytes);
  for (bool (*wait)(void*, uint32_t) :
       {Source::Refuse, static_cast<bool (*)(void*, uint32_t)>(nullptr)}) {
    Source sources[2];
    const CompareSeam seam = {{&sources[0], Source::Read, wait},
                              {&sources[1], Source::Read, Source::Accept},
                              {nullptr, still},
                              {nullptr, nullptr}};
    EXPECT_EQ(CompareTextStreams(seam, one.data(), two.data()), CompareDifferent);
  }
  Source sources[2];
  const CompareSeam seam = {{&sources[0], Source::Read, Source::Accept},
                            {&sources[1], Source::Read, Source::Accept},
                            {nullptr, still},
                            {nullptr, nullptr}};
  EXPECT_EQ(CompareTextStreams(seam, one.data(), two.data()), CompareIdentical);
}

}  // namespace
}  // namespace pf
