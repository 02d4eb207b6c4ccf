// The date a photo was taken, read from the photo's own bytes: EXIF DateTimeOriginal, with
// OffsetTimeOriginal where the file has it, of a JPEG, a HEIC/HEIF/AVIF image, a camera raw file,
// a PNG or a WebP image.
//
// 1. The format is told by the content, never by the name, through one table (formats.cpp):
//    JPEG (FF D8 FF), RAF (its header points at an embedded JPEG), ISO base media boxes (CR3,
//    HEIC/HEIF/AVIF), PNG (its eXIf chunk), WebP (its RIFF EXIF chunk), and last a TIFF (II*\0 /
//    MM\0*: CR2, NEF, ARW, DNG, PEF; the magics of ORF and RW2). Each container gives back the
//    region of its Exif TIFF, and the TIFF is read once (tiff.h).
// 2. Bounded: the first read is at most kFirstReadBytes at offset 0, and more is read only where
//    the structure says the date lies further (a read takes kReadStep bytes from there); at most
//    kReadBudget bytes in all; never a byte past the Size() checked once, never an offset outside
//    the file or outside the region that holds it (the TIFF of a JPEG is its Exif segment, of a
//    CR3 its CMT box, of a HEIC its Exif item, of a PNG or WebP its chunk).
// 3. Hostile input: every walk has a bound (segments, boxes, chunks, IFD entries, IFDs, box depth;
//    the budget ends any walk that moves on byte by byte), IFD cycles end, sizes and offsets are
//    checked without overflow. A file that is none of the formats, has no DateTimeOriginal, or is
//    damaged where the reader looks gives nullopt.
// 4. Validated text: "YYYY:MM:DD HH:MM:SS" with year 1-9999, month 1-12, the day within its
//    month (29 February in leap years only), hour < 24, minute and second < 60 (no leap second:
//    camera clocks never show one, and every value stays a plain civil time). The blank or all-zero
//    date that cameras write when unset gives nullopt. The offset is "+HH:MM" or "-HH:MM" within
//    14:00 either way; one that is missing, blank or invalid leaves has_offset false.
// 5. Memory: none of its own. The caller hands it a Scratch (taken_record.h); a caller that cannot
//    get one gives "no value" without asking.
// Pure code: no operating-system call; the caller's ByteSource reads the file.
// Tests: tests/taken/date_taken_test.cpp (formats, cuts, offsets outside, cycles, the first read,
// the walks), tests/taken/exif_text_test.cpp (the texts), tests/taken/exiftool_oracle.sh
// (agreement).
#pragma once

#include <optional>

#include "bytes/byte_source.h"
#include "taken/taken_record.h"

namespace pf::taken {

using bytes::ByteSource;
using bytes::MemorySource;

// EXIF DateTimeOriginal (with OffsetTimeOriginal where present), told by the file's content;
// nullopt when the file has no such tag, is none of the formats, is damaged, or a read of the
// source failed.
std::optional<DateTaken> ReadDateTaken(ByteSource& file, Scratch& scratch);

}  // namespace pf::taken
