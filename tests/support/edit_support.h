// What the edit tests share: the offset of the zone CTest runs them in, local calendar times as
// stamps, a snapshot of a file (stamps and bytes) and a second opener that holds a file.
#pragma once

#include <cstdint>
#include <string>

#include "test_support.h"

namespace pf::test {

// The offset from UTC, in seconds, of the zone named by TZ today, from a table of the zones the
// tests are registered for (not from the platform, whose conversions are under test). False for
// an unset or unknown zone. Both zones keep one offset all year now (Iran kept summer time until
// 2022); the DLL converts every stamp by this offset of the present moment.
bool ZoneOffsetSeconds(int64_t* offset);

// The UTC stamp of a local calendar time as the library under test reads it. The DLL: shifted by
// `offset_seconds`, the present offset. The Linux library: by the zone's rules in force on that
// date, worked out here from the C library's localtime_r alone (a local time that happens twice
// gives its earlier instant; one that never happens, the offset of the day before).
uint64_t LocalTicks(int64_t offset_seconds, int year, int month, int day, int hour, int minute,
                    int second, int ms = 0);

// The offset from UTC, in seconds, that the library under test applies to the local time
// `local_seconds` (seconds since 1970 as if the local time were UTC): `present_offset` for the
// DLL, the zone's rule on that date on Linux, as LocalTicks takes it.
int64_t LibraryOffsetAt(int64_t local_seconds, int64_t present_offset);

// A stamp as "YYYY-MM-DD hh:mm:ss.mmm +ticks" UTC, for failure messages.
std::string DescribeTicks(uint64_t ticks);

// Stamps first, then bytes: reading a file can move its last-access stamp on Linux.
struct FileState {
  Stamps stamps{};
  std::string bytes;
};
FileState Snapshot(const std::string& path);

// Whether the platform keeps a creation stamp that is set: Linux cannot set one, and Wine answers
// success and keeps nothing (it reports the last-write stamp as the creation stamp).
bool CreationStampSettable();

// Another opener holding `path` open for the lifetime of the object, sharing everything with
// everyone, with read or with write access. Only Windows has sharing modes; elsewhere held() is
// false and the tests that need one skip.
class HeldOpen {
 public:
  // clang-format off
  enum class Access { kRead, kWrite };
  // clang-format on
  HeldOpen(const std::string& path, Access access);
  ~HeldOpen();
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  bool held() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

}  // namespace pf::test
