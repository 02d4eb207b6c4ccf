// The bounded reader over a source that logs every read: regions keep their reads inside them,
// the windows spare reads without changing a byte, the budget ends a walk, and a refused read
// either gives the bytes up or is asked again exactly, as the limits say.
#include "bytes/bounded_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace pf::bytes {
namespace {

// Bytes 0, 1, 2, ... (mod 251), read through a log; reads longer than `longest` are refused.
class LoggedSource final : public ByteSource {
 public:
  explicit LoggedSource(size_t size, size_t longest = SIZE_MAX) : longest_(longest) {
    for (size_t i = 0; i < size; ++i) bytes_.push_back(static_cast<uint8_t>(i % 251));
  }
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, void* into, size_t size) override {
    reads.push_back({offset, size});
    EXPECT_TRUE(offset <= bytes_.size() && size <= bytes_.size() - offset) << "past the end";
    if (size > longest_ || offset > bytes_.size() || size > bytes_.size() - offset) return false;
    std::memcpy(into, bytes_.data() + offset, size);
    return true;
  }
  struct Read {
    uint64_t offset;
    size_t size;
  };
  std::vector<Read> reads;

 private:
  std::vector<uint8_t> bytes_;
  size_t longest_;
};

constexpr ReaderLimits kLimits{.first_read = 64, .step = 32, .budget = 256};

uint8_t At(uint64_t offset) { return static_cast<uint8_t>(offset % 251); }

TEST(BoundedReaderTest, RegionsCannotBeLeft) {
  LoggedSource source(1000);
  uint8_t scratch[128];
  BoundedReader reader(source, scratch, kLimits);
  ASSERT_TRUE(reader.Start());
  const Region whole = Region::Whole(reader);
  Region part;
  ASSERT_TRUE(whole.Part(100, 10, &part));
  uint8_t b[16];
  EXPECT_TRUE(part.Read(0, b, 10));
  EXPECT_EQ(b[0], At(100));
  EXPECT_FALSE(part.Read(1, b, 10)) << "one byte past the part";
  EXPECT_FALSE(part.Read(UINT64_MAX, b, 2)) << "an offset that wraps";
  EXPECT_FALSE(part.Part(5, 6, &part)) << "a part that reaches past its parent";
  EXPECT_FALSE(whole.Part(995, 6, &part));
  EXPECT_FALSE(whole.Read(999, b, 2)) << "past the size";
  // From and Prefix: cut without subtraction, never past the region.
  const Region tail = whole.From(990);
  EXPECT_EQ(tail.start(), 990u);
  EXPECT_EQ(tail.length(), 10u);
  EXPECT_EQ(whole.From(2000).length(), 0u);
  EXPECT_EQ(tail.Prefix(4).length(), 4u);
  EXPECT_EQ(tail.Prefix(400).length(), 10u);
  uint32_t v = 0;
  EXPECT_TRUE(tail.Prefix(4).U32(0, true, &v));
  EXPECT_EQ(v, (uint32_t{At(990)} << 24) | (uint32_t{At(991)} << 16) | (uint32_t{At(992)} << 8) | At(993));
  EXPECT_FALSE(tail.Prefix(3).U32(0, true, &v));
  EXPECT_FALSE(Region().Read(0, b, 0)) << "a region never set";
}

// The head and the window serve the reads around them; a read outside both takes one step from
// there; every byte is the source's.
TEST(BoundedReaderTest, WindowsSpareReadsNotBytes) {
  LoggedSource source(1000);
  uint8_t scratch[128];
  BoundedReader reader(source, scratch, kLimits);
  ASSERT_TRUE(reader.Start());
  const Region whole = Region::Whole(reader);
  uint8_t b[64];
  for (const auto& [offset, size, reads] : std::vector<std::tuple<uint64_t, size_t, size_t>>{
           {0, 64, 1}, {10, 4, 1},    // the head
           {500, 4, 2}, {520, 12, 2},  // one step from 500 serves 500..531
           {530, 4, 3},                // crosses the window's end: a step from 530
           {100, 40, 4},               // longer than a step: read alone
           {990, 10, 5}}) {            // a step cut at the end of the source
    ASSERT_TRUE(whole.Read(offset, b, size)) << offset;
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(b[i], At(offset + i)) << offset << "+" << i;
    EXPECT_EQ(source.reads.size(), reads) << offset;
  }
  EXPECT_EQ(source.reads[1].size, 32u);
  EXPECT_EQ(source.reads[3].size, 40u);
  EXPECT_EQ(source.reads[4].size, 10u);
  // Hold: one read for a stretch given whole, at most the window.
  Region stretch;
  ASSERT_TRUE(whole.Part(700, 64, &stretch));
  EXPECT_TRUE(stretch.Hold());
  EXPECT_EQ(source.reads.back().size, 64u);
  ASSERT_TRUE(whole.Part(700, 65, &stretch));
  EXPECT_FALSE(stretch.Hold()) << "larger than the window";
}

TEST(BoundedReaderTest, BudgetEndsAWalk) {
  LoggedSource source(100000);
  uint8_t scratch[128];
  BoundedReader reader(source, scratch, kLimits);
  ASSERT_TRUE(reader.Start());
  const Region whole = Region::Whole(reader);
  uint8_t b[2];
  uint64_t at = 0;
  while (whole.Read(at, b, 2)) at += 100;  // every read a miss
  EXPECT_LE(reader.spent(), kLimits.budget);
  EXPECT_GT(reader.spent(), kLimits.budget - kLimits.step);
  EXPECT_FALSE(reader.failed()) << "the budget is no failure of the source";
}

TEST(BoundedReaderTest, RefusedReads) {
  uint8_t scratch[128], b[4];
  {  // given up: nothing more is asked
    LoggedSource source(1000, 16);
    BoundedReader reader(source, scratch, kLimits);
    EXPECT_FALSE(reader.Start());
    EXPECT_TRUE(reader.failed());
    EXPECT_FALSE(Region::Whole(reader).Read(0, b, 4));
    EXPECT_EQ(source.reads.size(), 1u);
  }
  {  // asked again exactly: the same bytes as with windows
    LoggedSource source(1000, 16);
    ReaderLimits exact = kLimits;
    exact.retry_exact = true;
    BoundedReader reader(source, scratch, exact);
    EXPECT_FALSE(reader.Start());
    EXPECT_FALSE(reader.failed());
    ASSERT_TRUE(Region::Whole(reader).Read(600, b, 4));
    EXPECT_EQ(b[3], At(603));
    EXPECT_EQ(source.reads.back().size, 4u);
  }
  {  // scratch too small for the head and a step: nothing is read
    LoggedSource source(1000);
    uint8_t small[64 + 31];
    BoundedReader reader(source, small, kLimits);
    EXPECT_FALSE(reader.Start());
    EXPECT_FALSE(Region::Whole(reader).Read(0, b, 1));
    EXPECT_TRUE(source.reads.empty());
  }
}

}  // namespace
}  // namespace pf::bytes
