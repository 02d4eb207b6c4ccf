// The reader's only way to the file's bytes, and the one place that keeps its bounds.
//
// BoundedFile:
// 1. Takes the file's Size() once; no read reaches past it (offset + size is checked without
//    overflow before anything else).
// 2. Keeps the first read (at most kFirstReadBytes at offset 0) and at most one more window held
//    by Hold(); a read inside a held window costs no read of the file.
// 3. Counts every byte it asks the source for; a read that would take the count past kReadBudget
//    fails, as does every read after the source once refused one (and ReadDateTaken then gives
//    nothing, whatever it found before).
// Region: a stretch of the file that a structure lives in (a JPEG inside a RAF, the Exif segment
// of a JPEG, a box); its reads stay inside it, so an offset read from the structure cannot point
// elsewhere.
// Tests: tests/taken/date_taken_test.cpp (WalkLongerThanTheBudget, FarPiecesWithinTheBudget,
// FieldsPointedOutsideTheFile, OffsetsOutsideTheirStructure, CutShortAtEveryLength, SourceThatFails).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "taken/date_taken.h"

namespace pf::taken {

class BoundedFile {
 public:
  explicit BoundedFile(ByteSource& source) : source_(source), size_(source.Size()) {}

  uint64_t size() const { return size_; }
  // True once the source refused a read: the file is given up.
  bool failed() const { return failed_; }
  // The first read; false when the file is empty or the read fails.
  bool Start();
  // Copies `size` bytes at `offset`: from a held window when they lie in one, else one read.
  bool Read(uint64_t offset, void* out, size_t size);
  // Holds `length` bytes at `offset` (at most kFirstReadBytes) for the reads that follow; true
  // when they are already held.
  bool Hold(uint64_t offset, uint64_t length);

 private:
  // Bytes held from `offset` on; left uninitialised before the read fills them (a JPEG's date
  // costs little more than its first read, and zeroing 64 KiB first would double it).
  struct Window {
    uint64_t offset = 0;
    size_t size = 0;
    std::unique_ptr<uint8_t[]> bytes;
    bool Covers(uint64_t at, uint64_t length) const {
      return at >= offset && at - offset <= size && length <= size - (at - offset);
    }
  };
  bool Fetch(uint64_t offset, void* out, size_t size);

  ByteSource& source_;
  const uint64_t size_;
  size_t spent_ = 0;
  bool failed_ = false;
  Window head_, held_;
};

class Region {
 public:
  Region() = default;
  Region(BoundedFile* file, uint64_t start, uint64_t length) : file_(file), start_(start), length_(length) {}

  uint64_t length() const { return length_; }
  uint64_t start() const { return start_; }
  BoundedFile* file() const { return file_; }
  bool Contains(uint64_t offset, uint64_t size) const { return offset <= length_ && size <= length_ - offset; }
  bool Read(uint64_t offset, void* out, size_t size) const {
    return file_ != nullptr && Contains(offset, size) && file_->Read(start_ + offset, out, size);
  }
  // The part [offset, offset + size); false when it does not lie inside.
  bool Part(uint64_t offset, uint64_t size, Region* out) const {
    if (!Contains(offset, size)) return false;
    *out = Region(file_, start_ + offset, size);
    return true;
  }
  bool Hold() const { return file_ != nullptr && file_->Hold(start_, length_); }

  bool U8(uint64_t offset, uint32_t* out) const;
  bool U16(uint64_t offset, bool big_endian, uint32_t* out) const;
  bool U32(uint64_t offset, bool big_endian, uint32_t* out) const;
  bool U64(uint64_t offset, bool big_endian, uint64_t* out) const;
  // `count` bytes (1 to 8) as one unsigned big-endian number, as ISO BMFF writes its fields.
  bool UnsignedBE(uint64_t offset, uint32_t count, uint64_t* out) const;

 private:
  BoundedFile* file_ = nullptr;
  uint64_t start_ = 0;
  uint64_t length_ = 0;
};

}  // namespace pf::taken
