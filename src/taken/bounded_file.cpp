/*
 * BoundedFile serves every read of one ByteSource. Start keeps the file's first bytes as the head
 * window and Hold keeps one more window. Read copies from a window that covers the request and
 * otherwise fetches from the source. Fetch charges spent_ before reading and latches failed_, so
 * reads past kReadBudget or after a failure are refused. Region confines reads to a slice and
 * decodes integers.
 */
#include "taken/bounded_file.h"

#include <algorithm>
#include <cstring>

namespace pf::taken {

bool BoundedFile::Fetch(uint64_t offset, void* out, size_t size) {
  // Written as size > kReadBudget - spent_ so the sum cannot overflow; the bytes are charged even
  // when the source then fails.
  if (failed_ || size > kReadBudget - spent_) return false;
  spent_ += size;
  if (!source_.ReadAt(offset, out, size)) {
    failed_ = true;  // the source gave up on the file; so does the reader
    return false;
  }
  return true;
}

bool BoundedFile::Start() {
  // E.g. a 10,000-byte file with kFirstReadBytes at 64 KiB is read whole.
  const size_t first = static_cast<size_t>(std::min<uint64_t>(size_, kFirstReadBytes));
  if (first == 0) return false;
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[first]);
  if (!Fetch(0, bytes.get(), first)) return false;
  head_ = Window{.offset = 0, .size = first, .bytes = std::move(bytes)};
  return true;
}

bool BoundedFile::Read(uint64_t offset, void* out, size_t size) {
  // Overflow-free bounds check: with size_ 100, offset 90 and size 20, 20 > 10 refuses it.
  if (offset > size_ || size > size_ - offset) return false;
  for (const Window* window : {&head_, &held_}) {
    if (window->Covers(offset, size)) {
      // An empty window covers offset 0 with size 0 while its bytes are null, so zero-size reads
      // skip memcpy.
      if (size != 0) std::memcpy(out, window->bytes.get() + (offset - window->offset), size);
      return true;
    }
  }
  // Not covered: one fetch straight into `out`, charged and not kept.
  return Fetch(offset, out, size);
}

bool BoundedFile::Hold(uint64_t offset, uint64_t length) {
  if (offset > size_ || length > size_ - offset || length > kFirstReadBytes) return false;
  if (head_.Covers(offset, length) || held_.Covers(offset, length)) return true;
  const size_t size = static_cast<size_t>(length);
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
  if (!Fetch(offset, bytes.get(), size)) return false;
  // Replaces any earlier held window.
  held_ = Window{.offset = offset, .size = size, .bytes = std::move(bytes)};
  return true;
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
  // Little-endian bytes 78 56 34 12 take b[3] first and give 0x12345678.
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

}  // namespace pf::taken
