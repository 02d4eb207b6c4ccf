// The vocabulary of the photo reader, below its entry and its containers: the record it gives, its
// bounds, and the scratch block its caller hands it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pf::taken {

// When a photo was taken, as the camera wrote it: its own local time, and its UTC offset where the
// file says it (EXIF OffsetTimeOriginal), else has_offset false.
struct DateTaken {
  int32_t year, month, day, hour, minute, second;
  bool has_offset;
  int32_t offset_minutes;
};

// The first read: at most this many bytes at offset 0 (a page: a JPEG's date lies in it).
inline constexpr size_t kFirstReadBytes = 4 * 1024;
// A read outside what is held takes this many bytes from there, so that the fields around it come
// with it.
inline constexpr size_t kReadStep = 4 * 1024;
// The most a structure is held whole in one read: an IFD's entries (kMaxEntries of 12 bytes, the
// count and the next offset) fit.
inline constexpr size_t kWindowBytes = 16 * 1024;
// The most bytes ReadDateTaken reads of one file, in all its reads.
inline constexpr size_t kReadBudget = 128 * 1024;

// The reader's memory, owned by its caller (on its stack, or a block it allocated without
// throwing): the reader allocates nothing.
struct Scratch {
  uint8_t bytes[kFirstReadBytes + kWindowBytes];
};

}  // namespace pf::taken
