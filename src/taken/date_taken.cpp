// A stand-in for the reader of the date taken, until the reader itself lands: a JPEG (by its first
// bytes) answers with the first text of the form "YYYY:MM:DD HH:MM:SS" in its first kReadBudget
// bytes; anything else has no date taken. No offset is ever found.
#include "taken/date_taken.h"

#include <algorithm>
#include <cstring>

namespace pf::taken {

bool MemorySource::ReadAt(uint64_t offset, void* into, size_t size) {
  if (offset > size_ || size > size_ - offset) return false;
  std::memcpy(into, bytes_ + offset, size);
  return true;
}

namespace {

bool Digits(const unsigned char* at, int count, int32_t* value) {
  int32_t v = 0;
  for (int i = 0; i < count; ++i) {
    if (at[i] < '0' || at[i] > '9') return false;
    v = v * 10 + (at[i] - '0');
  }
  *value = v;
  return true;
}

}  // namespace

// Reads 4 KiB pieces (each overlapping the last by one date's length less one), so a date near
// the start costs one small read.
std::optional<DateTaken> ReadDateTaken(ByteSource& file) {
  constexpr size_t kText = 19;  // "YYYY:MM:DD HH:MM:SS"
  constexpr size_t kPiece = 4096;
  const size_t size = static_cast<size_t>(std::min<uint64_t>(file.Size(), kReadBudget));
  unsigned char bytes[kPiece];
  if (size < 3 || !file.ReadAt(0, bytes, 3) || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF)
    return std::nullopt;
  for (size_t start = 0; start + kText <= size; start += kPiece - (kText - 1)) {
    const size_t length = std::min(kPiece, size - start);
    if (!file.ReadAt(start, bytes, length)) return std::nullopt;
    for (size_t at = 0; at + kText <= length; ++at) {
      const unsigned char* p = bytes + at;
      DateTaken date{};
      if (Digits(p, 4, &date.year) && p[4] == ':' && Digits(p + 5, 2, &date.month) && p[7] == ':' &&
          Digits(p + 8, 2, &date.day) && p[10] == ' ' && Digits(p + 11, 2, &date.hour) && p[13] == ':' &&
          Digits(p + 14, 2, &date.minute) && p[16] == ':' && Digits(p + 17, 2, &date.second) &&
          date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31 && date.hour < 24 &&
          date.minute < 60 && date.second < 60)
        return date;
    }
  }
  return std::nullopt;
}

}  // namespace pf::taken
