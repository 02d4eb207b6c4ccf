// Plain records that the platform fills and the logic reads. No operating-system header: the
// calendar and the field logic include this and nothing of the platform beyond it.
#pragma once

#include <cstdint>

namespace pf {

// A time stamp as the file system keeps it: 100-nanosecond ticks since 1601-01-01 00:00:00 UTC.
struct FileStamp {
  uint64_t ticks;
};

// A calendar time broken into fields, as the platform's conversions fill it. wDayOfWeek runs from
// 0 (Sunday) to 6 (Saturday). Member names follow the platform record so that code reads alike
// on both sides of the seam.
struct SYSTEMTIME {
  uint16_t wYear;
  uint16_t wMonth;  // 1..12
  uint16_t wDayOfWeek;
  uint16_t wDay;  // 1..31
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16, "eight unsigned 16-bit members, no gap");

// Attribute bits of a directory entry.
enum : uint32_t {
  kAttrReadOnly = 0x1,
  kAttrHidden = 0x2,
  kAttrSystem = 0x4,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrSparse = 0x200,
  kAttrReparsePoint = 0x400,
  kAttrCompressed = 0x800,
  kAttrEncrypted = 0x4000,
};

// What a lookup of one path yields: the members of the directory entry that the fields read.
struct EntryInfo {
  uint32_t attributes;
  FileStamp creation;
  FileStamp last_access;
  FileStamp last_write;
  uint64_t size;
  // A named pipe, a socket or a device, or a symbolic link that leads to one (Linux keeps them in
  // folders; Windows has no such entries). It holds no file's bytes, and merely opening it can
  // wait, or let a writer through whose data then goes nowhere: the fields never open it.
  bool special = false;
};

// The fixed file version of a version resource.
struct FileVersion {
  uint16_t major;
  uint16_t minor;
  uint16_t build;
  uint16_t revision;
};

}  // namespace pf
