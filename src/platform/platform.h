// The only door to the operating system. Everything above this header (catalogue, fields,
// calendar, comparison) is plain computation over what these functions deliver; the Windows side
// lives in win32/, the Linux side in posix/, and the build picks one. Operating-system error
// numbers stop here: callers get a bool, a null handle or a count.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/records.h"

namespace pf::platform {

// ---- Directory entries -------------------------------------------------------------------------

// Looks up the directory entry of `path` itself (a symbolic link is not followed). False when
// nothing is found.
bool FindEntry(const char16_t* path, EntryInfo* out);

// Longest entry name a search yields, in UTF-16 units, terminator included.
inline constexpr int kMaxNameUnits = 260;
struct MatchName {
  char16_t units[kMaxNameUnits];
};

// A search of one folder. `pattern` is a path whose last component is either a literal name or a
// literal stem followed by ".*"; the stem form matches the stem alone and every name that begins
// with the stem and a dot. Names are compared literally, ASCII letters without regard to case:
// '*', '?' and '[' inside the stem are ordinary characters. Files and folders both match.
struct Search;
// Starts a search and yields the first match's name; null when nothing matches.
Search* SearchFirst(const char16_t* pattern, MatchName* first);
// The next match; false when there is none.
bool SearchNext(Search* search, MatchName* next);
void SearchClose(Search* search);

// ---- Time --------------------------------------------------------------------------------------

// UTC stamp to local calendar time, shifted by the current offset from UTC (the time zone and its
// present daylight-saving state), to the millisecond. False when it cannot be converted.
bool StampToLocalTime(FileStamp utc, SYSTEMTIME* local);
// The inverse, by the same current offset, so that a stamp read and written back comes back
// exactly (below the millisecond). wDayOfWeek is not read. False when it cannot be converted.
bool LocalTimeToStamp(const SYSTEMTIME& local, FileStamp* utc);
// Whole seconds since 1970-01-01 00:00:00 UTC.
int64_t CurrentTimeSeconds();
// Milliseconds from an arbitrary start, wrapping at 2^32.
uint32_t TickCount();

// ---- Files -------------------------------------------------------------------------------------

struct File;
enum class StampKind { kCreation, kLastAccess, kLastWrite };

// Opens an existing file to change its stamps, without sharing it with other openers where the
// platform can; a folder, a read-only file and a file that may not be written give null.
File* OpenForStampEdit(const char16_t* path);
bool ReadStamp(File* file, StampKind kind, FileStamp* out);
// Replaces one stamp and leaves the other two alone.
bool WriteStamp(File* file, StampKind kind, FileStamp stamp);

// Opens an existing file for reading from start to end, shared for reading only; a folder gives
// null.
File* OpenForSequentialRead(const char16_t* path);

enum class ReadStatus {
  kRead,       // `*count` bytes were placed; 0 means the end of the file
  kFailed,
  kWouldWait,  // a stream (a pipe, a terminal) has no byte yet: nothing was placed
};
// Reads up to `max` bytes. A regular file is read as usual, waiting for the disk; a stream never
// keeps the caller waiting: it answers kWouldWait, and WaitForBytes waits for it.
ReadStatus ReadBytes(File* file, void* buffer, uint32_t max, uint32_t* count);
// Waits until a read of `file` may answer without kWouldWait (bytes, the end or an error), or
// until `milliseconds` have gone by, whichever comes first; it may also return early. False when
// the wait itself failed.
bool WaitForBytes(File* file, uint32_t milliseconds);

void CloseFile(File* file);

// ---- Memory ------------------------------------------------------------------------------------

// Heap blocks of a call (the comparison's buffers): null when memory is short.
void* AllocateBlock(size_t bytes);
void ReleaseBlock(void* block);

// ---- Version resources and narrow text ---------------------------------------------------------

// The fixed file version of the version resource of `path`; false when there is none or it cannot
// be read.
bool ReadFileVersion(const char16_t* path, FileVersion* out);

// Length in bytes, without terminator, of `path` in the system's narrow code page (the ANSI code
// page on Windows, UTF-8 elsewhere).
int32_t NarrowLength(const char16_t* path);

}  // namespace pf::platform
