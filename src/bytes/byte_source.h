// The bytes of a file (or of anything read at offsets) for the readers of untrusted formats: the
// photo reader (taken/) and the PE version reader (windows/).
//
// 1. Size() is the size as checked once; ReadAt reads exactly `size` bytes at `offset` into `into`
//    and returns false when it cannot (past the end, an error); a reader gives up on the file then.
// 2. A runtime seam, not a link-time one: one program holds several sources at once (the reader's
//    tests pass a memory source, a checking source and a failing source in one test; the fuzz
//    target checks the same bytes through three; the desktop library reads files, the console
//    host a loaded image), so one stand-in file per program cannot serve. The call costs nothing
//    beside a read of the disk.
// Tests: tests/bytes/bounded_reader_test.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pf::bytes {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  virtual bool ReadAt(uint64_t offset, void* into, size_t size) = 0;
};

// A ByteSource over bytes in memory (tests, the fuzz targets, an image already loaded). The bytes
// must outlive it.
class MemorySource final : public ByteSource {
 public:
  MemorySource(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* into, size_t size) override;

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace pf::bytes
