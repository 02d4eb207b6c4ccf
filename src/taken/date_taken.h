// The date a photo was taken, as its camera wrote it: the reader's interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace pf::taken {

// The camera's local date and time (Gregorian), and its offset from UTC where the file has one.
struct DateTaken {
  int32_t year, month, day, hour, minute, second;
  bool has_offset;
  int32_t offset_minutes;
};

// Bytes of one file, read at any offset.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Reads exactly `size` bytes at `offset` into `into`; false when they cannot all be read.
  virtual bool ReadAt(uint64_t offset, void* into, size_t size) = 0;
};

// Bytes in memory, not owned.
class MemorySource final : public ByteSource {
 public:
  MemorySource(const void* bytes, size_t size) : bytes_(static_cast<const unsigned char*>(bytes)), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* into, size_t size) override;

 private:
  const unsigned char* bytes_;
  size_t size_;
};

inline constexpr size_t kReadBudget = 128 * 1024;  // most bytes read of one file

// The date taken of the photo in `file`; none when it has no such tag or cannot be read.
std::optional<DateTaken> ReadDateTaken(ByteSource& file);

}  // namespace pf::taken
