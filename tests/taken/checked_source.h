// A ByteSource over bytes in memory that holds the reader to its bounds: every read inside the
// size, the first at offset 0 and at most kFirstReadBytes, all of them together at most
// kReadBudget; a read that breaks one fails the test. It can also fail its Nth read, as a file
// that gives an error halfway.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "taken/date_taken.h"

namespace pf::taken {

class CheckedSource final : public ByteSource {
 public:
  explicit CheckedSource(const std::string& bytes, size_t fail_read = 0) : bytes_(bytes), fail_read_(fail_read) {}

  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, void* into, size_t size) override {
    ++reads_;
    EXPECT_FALSE(failed_) << "a read after the source refused one";
    EXPECT_TRUE(offset <= bytes_.size() && size <= bytes_.size() - offset)
        << "read of " << size << " bytes at " << offset << " past " << bytes_.size();
    if (reads_ == 1) {
      EXPECT_EQ(offset, 0u) << "the first read";
      EXPECT_LE(size, kFirstReadBytes) << "the first read";
    }
    total_ += size;
    EXPECT_LE(total_, kReadBudget) << "bytes read in all";
    if (reads_ == fail_read_ || offset > bytes_.size() || size > bytes_.size() - offset) {
      failed_ = true;
      return false;
    }
    if (size != 0) std::memcpy(into, bytes_.data() + offset, size);
    return true;
  }
  size_t reads() const { return reads_; }
  size_t total() const { return total_; }

 private:
  const std::string& bytes_;
  size_t fail_read_;
  size_t reads_ = 0;
  size_t total_ = 0;
  bool failed_ = false;
};

}  // namespace pf::taken
