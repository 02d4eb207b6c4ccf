/*
 * Reads untrusted file bytes through a scratch block that the caller supplies. The block is split
 * into a head, filled once at offset 0 by Start, and one window that is refilled on each miss.
 * Every read of the source goes through Fetch, which charges the byte budget before reading and
 * keeps a failure for good. Region's fixed-width readers sit on top and check their own bounds
 * before the reader checks the file's.
 */
#include "bytes/bounded_reader.h"

#include <algorithm>
#include <cstring>

namespace pf::bytes {

BoundedReader::BoundedReader(ByteSource& source, std::span<uint8_t> scratch, const ReaderLimits& limits)
    : source_(source), size_(source.Size()), limits_(limits), scratch_(scratch) {
  // The window gets what lies past the head, and only when it can take a whole step. With 4096
  // bytes of scratch, first_read 1024 and step 512, it holds 3072. Below 1536 bytes it stays 0,
  // and Start, Read and Hold all fail.
  if (scratch.size() >= limits.first_read && scratch.size() - limits.first_read >= limits.step) {
    window_capacity_ = scratch.size() - limits.first_read;
  }
}

bool BoundedReader::Fetch(uint64_t offset, void* out, size_t size) {
  // spent_ never exceeds the budget, so budget minus spent cannot wrap. Bytes are charged before
  // the read, so a refused read still counts.
  if (failed_ || size > limits_.budget - spent_) return false;
  spent_ += size;
  if (!source_.ReadAt(offset, out, size)) {
    failed_ = true;  // the source gave up on the bytes; so does the reader
    return false;
  }
  return true;
}

bool BoundedReader::Start() {
  const size_t first = static_cast<size_t>(std::min<uint64_t>(size_, limits_.first_read));
  if (first == 0 || window_capacity_ == 0) return false;
  if (!Fetch(0, scratch_.data(), first)) return false;
  head_ = Window{.offset = 0, .size = first, .bytes = scratch_.data()};
  return true;
}

bool BoundedReader::Fill(uint64_t offset, size_t size) {
  window_ = Window{};  // emptied first: a fill that fails leaves nothing half read behind
  if (!Fetch(offset, scratch_.data() + limits_.first_read, size)) return false;
  window_ = Window{.offset = offset, .size = size, .bytes = scratch_.data() + limits_.first_read};
  return true;
}

bool BoundedReader::Read(uint64_t offset, void* out, size_t size, uint64_t limit) {
  // The size is compared with what remains after offset, so offset + size is never computed and
  // cannot overflow.
  if (offset > size_ || size > size_ - offset || window_capacity_ == 0) return false;
  if (size == 0) return true;
  for (const Window* window : {&head_, &window_}) {
    if (window->Covers(offset, size)) {
      std::memcpy(out, window->bytes + (offset - window->offset), size);
      return true;
    }
  }
  limit = std::min(limit, size_);
  // A read longer than a step, or one running past the region's end, goes straight into out and
  // leaves the window as it was.
  if (size > limits_.step || limit < offset + size) return Fetch(offset, out, size);
  // The next step from here, within the region read: the fields that follow come with it.
  const size_t fill = static_cast<size_t>(std::min<uint64_t>(limits_.step, limit - offset));
  if (!Fill(offset, fill)) return false;
  std::memcpy(out, window_.bytes, size);
  return true;
}

bool BoundedReader::Hold(uint64_t offset, uint64_t length) {
  // A held stretch may be longer than a step, up to the whole window.
  if (offset > size_ || length > size_ - offset || length > window_capacity_) return false;
  if (head_.Covers(offset, length) || window_.Covers(offset, length)) return true;
  return Fill(offset, static_cast<size_t>(length));
}

bool Region::U8(uint64_t offset, uint32_t* out) const {
  uint8_t b;
  if (!Read(offset, &b, 1)) return false;
  *out = b;
  return true;
}

bool Region::UnsignedBE(uint64_t offset, uint32_t count, uint64_t* out) const {
  uint8_t b[8];
  if (count == 0 || count > 8 || !Read(offset, b, count)) return false;
  uint64_t value = 0;
  for (uint32_t i = 0; i < count; ++i) value = (value << 8) | b[i];
  *out = value;
  return true;
}

bool Region::U16(uint64_t offset, bool big_endian, uint32_t* out) const {
  uint8_t b[2];
  if (!Read(offset, b, 2)) return false;
  *out = big_endian ? static_cast<uint32_t>((b[0] << 8) | b[1]) : static_cast<uint32_t>((b[1] << 8) | b[0]);
  return true;
}

bool Region::U32(uint64_t offset, bool big_endian, uint32_t* out) const {
  uint8_t b[4];
  if (!Read(offset, b, 4)) return false;
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | b[big_endian ? i : 3 - i];
  *out = value;
  return true;
}

bool Region::U64(uint64_t offset, bool big_endian, uint64_t* out) const {
  uint8_t b[8];
  if (!Read(offset, b, 8)) return false;
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | b[big_endian ? i : 7 - i];
  *out = value;
  return true;
}

}  // namespace pf::bytes
