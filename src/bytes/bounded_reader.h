// The one way a reader of untrusted bytes reaches them, and the one place that keeps their bounds.
//
// BoundedReader:
// 1. Takes the source's Size() once; no read reaches past it (offset + size is checked without
//    overflow before anything else).
// 2. Owns no memory: the caller hands it a scratch block, which it splits into the head (the
//    first read, at offset 0) and one window. A read inside the head or the window costs no read
//    of the source; a read outside both fills the window with the next `step` bytes from there
//    (never past the end of the region read), so that a walk over nearby fields costs one read.
//    Hold() fills the window with a stretch given whole (an IFD's entries).
// 3. Counts every byte it asks the source for; a read that would take the count past the budget
//    fails, as does every read after the source once refused one (failed()).
// Region: a stretch of the bytes that a structure lives in (a JPEG inside a RAF, the Exif segment
// of a JPEG, a box, a PE section); its reads stay inside it, so an offset read from the structure
// cannot point elsewhere. From(offset) and Prefix(n) cut it without the caller's subtraction.
// Tests: tests/bytes/bounded_reader_test.cpp; the readers' own (tests/taken, tests/windows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "bytes/byte_source.h"

namespace pf::bytes {

struct ReaderLimits {
  size_t first_read;  // the head: at most this many bytes at offset 0
  size_t step;        // a read outside the head and the window fills the window with this many
  size_t budget;      // the most bytes asked of the source in all, the first read included
};

class BoundedReader {
 public:
  // `scratch` must hold at least limits.first_read + limits.step bytes (else every read fails);
  // what lies past first_read is the window, which bounds Hold().
  BoundedReader(ByteSource& source, std::span<uint8_t> scratch, const ReaderLimits& limits);
  BoundedReader(const BoundedReader&) = delete;
  BoundedReader& operator=(const BoundedReader&) = delete;

  uint64_t size() const { return size_; }
  size_t spent() const { return spent_; }
  // True once the source refused a read: the bytes are given up.
  bool failed() const { return failed_; }
  // The first read; false when the source is empty, the scratch too small, or the read fails.
  bool Start();
  // Copies `size` bytes at `offset`; a miss fills the window with bytes up to `limit` at most.
  bool Read(uint64_t offset, void* out, size_t size, uint64_t limit);
  // Holds [offset, offset + length) in the window (at most the window's size) for the reads that
  // follow; true when it is held already.
  bool Hold(uint64_t offset, uint64_t length);

 private:
  struct Window {
    uint64_t offset = 0;
    size_t size = 0;
    uint8_t* bytes = nullptr;
    bool Covers(uint64_t at, uint64_t length) const {
      return at >= offset && at - offset <= size && length <= size - (at - offset);
    }
  };
  bool Fetch(uint64_t offset, void* out, size_t size);
  bool Fill(uint64_t offset, size_t size);

  ByteSource& source_;
  const uint64_t size_;
  const ReaderLimits limits_;
  std::span<uint8_t> scratch_;
  size_t window_capacity_ = 0;
  size_t spent_ = 0;
  bool failed_ = false;
  Window head_, window_;
};

class Region {
 public:
  Region() = default;
  Region(BoundedReader* reader, uint64_t start, uint64_t length) : reader_(reader), start_(start), length_(length) {}
  // The whole of what `reader` reads.
  static Region Whole(BoundedReader& reader) { return Region(&reader, 0, reader.size()); }

  uint64_t length() const { return length_; }
  uint64_t start() const { return start_; }
  // False for a region never set (a box not found).
  bool valid() const { return reader_ != nullptr; }
  BoundedReader* reader() const { return reader_; }
  bool Contains(uint64_t offset, uint64_t size) const { return offset <= length_ && size <= length_ - offset; }
  bool Read(uint64_t offset, void* out, size_t size) const {
    return reader_ != nullptr && Contains(offset, size) && reader_->Read(start_ + offset, out, size, start_ + length_);
  }
  // The part [offset, offset + size); false when it does not lie inside.
  bool Part(uint64_t offset, uint64_t size, Region* out) const {
    if (!Contains(offset, size)) return false;
    *out = Region(reader_, start_ + offset, size);
    return true;
  }
  // From `offset` to the end (empty when `offset` lies past it).
  Region From(uint64_t offset) const {
    return offset <= length_ ? Region(reader_, start_ + offset, length_ - offset) : Region(reader_, start_ + length_, 0);
  }
  // The first `n` bytes, or all when there are fewer.
  Region Prefix(uint64_t n) const { return Region(reader_, start_, n < length_ ? n : length_); }
  bool Hold() const { return reader_ != nullptr && reader_->Hold(start_, length_); }

  bool U8(uint64_t offset, uint32_t* out) const;
  bool U16(uint64_t offset, bool big_endian, uint32_t* out) const;
  bool U32(uint64_t offset, bool big_endian, uint32_t* out) const;
  bool U64(uint64_t offset, bool big_endian, uint64_t* out) const;
  // `count` bytes (1 to 8) as one unsigned big-endian number, as ISO BMFF writes its fields.
  bool UnsignedBE(uint64_t offset, uint32_t count, uint64_t* out) const;

 private:
  BoundedReader* reader_ = nullptr;
  uint64_t start_ = 0;
  uint64_t length_ = 0;
};

}  // namespace pf::bytes
