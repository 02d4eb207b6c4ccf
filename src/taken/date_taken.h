// The date a photo was taken, read from the photo's own bytes: EXIF DateTimeOriginal, with
// OffsetTimeOriginal where the file has it, of a JPEG, a HEIC/HEIF image or a camera raw file.
//
// 1. The format is told by the content, never by the name: a JPEG (FF D8), a TIFF-based raw
//    (II*\0 / MM\0*: CR2, NEF, ARW, DNG, PEF; the magics of ORF and RW2), RAF (its header points
//    at an embedded JPEG), CR3 and HEIC/HEIF (ISO base media boxes).
// 2. Bounded: the reader reads at most kReadBudget bytes of a file in all, the first read at most
//    64 KiB at offset 0; it never asks for a byte past the Size() it checked once, and never
//    follows an offset outside the file or outside the region that holds it (the TIFF of a JPEG
//    is the Exif segment, the TIFF of a CR3 is its CMT box, of a HEIC the Exif item).
// 3. Hostile input: every walk has a bound (segments, boxes, IFD entries, IFDs, box depth), IFD
//    cycles end, sizes and offsets are checked without overflow. A file that is none of the
//    formats, has no DateTimeOriginal, or is damaged where the reader looks gives nullopt.
// 4. Validated text: "YYYY:MM:DD HH:MM:SS" with year 1-9999, month 1-12, the day within its
//    month (29 February in leap years only), hour < 24, minute and second < 60 (no leap second:
//    camera clocks never show one, and every value stays a plain civil time). The blank or all-zero
//    date that cameras write when unset gives nullopt. The offset is "+HH:MM" or "-HH:MM" within
//    14:00 either way; one that is missing, blank or invalid leaves has_offset false.
// Pure code: no operating-system call; the caller's ByteSource reads the file.
// Tests: tests/taken/date_taken_test.cpp (formats, cuts, offsets outside, cycles),
// tests/taken/exif_text_test.cpp (the texts), tests/taken/exiftool_oracle.sh (agreement).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace pf::taken {

// When a photo was taken, as the camera wrote it: its own local time, and its UTC offset where the
// file says it (EXIF OffsetTimeOriginal), else has_offset false.
struct DateTaken {
  int32_t year, month, day, hour, minute, second;
  bool has_offset;
  int32_t offset_minutes;
};

// The bytes of a file, read at offsets. Size() is the file's size as checked once; ReadAt reads
// exactly `size` bytes at `offset` into `into` and returns false when it cannot (past the end, an
// error), in which case the reader gives up on the file.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  virtual bool ReadAt(uint64_t offset, void* into, size_t size) = 0;
};

// A ByteSource over bytes in memory (tests, the fuzz target). The bytes must outlive it.
class MemorySource final : public ByteSource {
 public:
  MemorySource(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* into, size_t size) override;

 private:
  const uint8_t* data_;
  size_t size_;
};

// The first read: at most this many bytes at offset 0.
inline constexpr size_t kFirstReadBytes = 64 * 1024;
// The most bytes ReadDateTaken reads of one file, in all its reads.
inline constexpr size_t kReadBudget = 128 * 1024;

// EXIF DateTimeOriginal (with OffsetTimeOriginal where present) of a JPEG, HEIC/HEIF or camera raw
// file (CR2, CR3, NEF, ARW, DNG, ORF, RW2, RAF, PEF), told by its content; nullopt when the file
// has no such tag, is none of these, or is damaged.
std::optional<DateTaken> ReadDateTaken(ByteSource& file);

}  // namespace pf::taken
