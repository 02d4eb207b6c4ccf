// Plain records that the platform fills and the logic reads. No operating-system header. The
// calendar record and the file version come from the rooms below, where they are defined.
#pragma once

#include <cstdint>

#include "calendar/system_time.h"
#include "windows/pe_version.h"

namespace pf {

// A time stamp as the file system keeps it: 100-nanosecond ticks since 1601-01-01 00:00:00 UTC.
struct FileStamp {
  uint64_t ticks;
};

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

}  // namespace pf
