// The tests' one stand-in for platform/platform.h: an in-memory folder tree, a settable clock, one
// list of faults and one call log. Linked with the rooms in place of the real platform layer, it
// lets a test make any one open, read, allocation, time conversion or stamp write fail, counts
// every handle and block, so that a test can show that each one opened was closed again, and logs
// every call of the seam with what the stamp conversions and writes were given. The edit's script
// (scripted_platform.h) is written on it.
//
// Single-threaded: the fault tests and the fuzz targets drive it from one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/records.h"

namespace pf::fake {

// Every operation of the seam that can fail.
enum class Op {
  kFindEntry,
  kSearchFirst,
  kSearchNext,
  kStampToLocal,
  kLocalToStamp,
  kOpenForStampEdit,
  kReadStamp,
  kWriteStamp,
  kOpenForRead,
  kReadBytes,
  kAllocate,
  kReadVersion,
  kFolderStamp,
  kListFolder,
  kCount
};
inline constexpr int kOpCount = static_cast<int>(Op::kCount);
const char* OpName(Op op);

struct FakeEntry {
  std::u16string path;  // full path, '/' as separator
  EntryInfo info{};
  std::string content;  // what a sequential read yields
  bool has_version = false;
  FileVersion version{};
  bool writable = true;  // a stamp edit may open it
  // The change time a stamp edit reads with each stamp; a stamp write sets it from the file clock
  // (SetFileClock). 0: the file system keeps none.
  FileStamp changed{0};
  // Folders: the stamp a folder reads is its path and its last-write stamp. Adding or replacing
  // entries inside leaves it alone and tells no watch (Notify does). A listing watches the folder
  // with this reach (kNone: no watch can be added).
  platform::WatchReach reach = platform::WatchReach::kNone;
};

struct Counters {
  int calls[kOpCount] = {};
  int open_files = 0;         // opened and not yet closed
  int open_searches = 0;      // started and not yet closed
  int live_blocks = 0;        // allocated and not yet released
  int stamp_writes = 0;       // successful stamp writes
  int closes_of_unknown = 0;  // CloseFile/SearchClose/ReleaseBlock of something never handed out
  int live_watches = 0;       // started by a listing and not yet ended
};

// Forgets every entry, counter, failure and read sizer, and the folder snapshots of field 25; the
// clock goes back to 0 and steps 0.
void Reset();

// Adds or replaces an entry (a file, or a folder with kAttrDirectory in its attributes).
void AddEntry(const FakeEntry& entry);
// Removes the entry at `path`, if any.
void RemoveEntry(const std::u16string& path);
// The entry at `path`, or null.
const FakeEntry* FindFake(const std::u16string& path);

// Makes the `nth` call (1-based, counted from the last Reset) of `op` fail; 0 clears it.
void FailAt(Op op, int nth);
// Makes every call of `op` from now on fail.
void FailAlways(Op op);

// Chooses the count of every sequential read: called with the file's path and the most the caller
// asked for, returns how many bytes to deliver (clamped to what is left and to the maximum, and
// raised to 1 while bytes are left: a read returns 0 only at the end).
void SetReadSizer(std::function<uint32_t(const std::u16string& path, uint32_t max)> sizer);

// The millisecond clock: TickCount returns the current value and then adds `step`.
void SetClock(uint32_t start, uint32_t step);

// The offset of local time from UTC that the time conversions apply, in seconds.
void SetLocalOffset(int64_t seconds);

const Counters& Count();

// Every call of the seam since the last Reset, in order, by the name of its function (a call that
// fails is logged too), and what the last conversion of a local time and the last stamp write
// were given.
struct CallLog {
  std::vector<std::string_view> calls;
  // The calls of a sequential read with what each one was given, one entry for each of their
  // entries in `calls`: "AllocateBlock 65536 #0" (the size, and the block's number in the order of
  // allocation, from 0; a failed allocation numbers none), "ReleaseBlock #0", and
  // "OpenForSequentialRead /d/a", "ReadBytes /d/a", "WaitForBytes /d/a", "CloseFile /d/a" with the
  // path in ASCII ('?' for other units), "ReadBytes /d/a failed" for a read made to fail. A null
  // block or file is "null", one never handed out "?".
  std::vector<std::string> reads;
  SYSTEMTIME last_local_to_stamp{};
  FileStamp last_written{0};
};
const CallLog& Log();

// An entry that every path without one of its own finds, whatever its folder (searches and
// listings still see only the tree); Reset removes it.
void SetFallbackEntry(const FakeEntry& entry);

// The file system's clock, in ticks since 1601: each stamp write sets the file's change time to it,
// and it then moves on by one tick. 0 (as after Reset): stamp writes leave the change time alone.
void SetFileClock(uint64_t ticks);
// Reads the file system's clock and moves it on by one tick, as a write of another program does.
FileStamp TickFileClock();

// Called at the start of every call of the seam, with the name of its function, before the call
// does anything: a test makes another program act at a chosen moment of an edit. Reset removes it.
void SetCallHook(std::function<void(std::string_view function)> hook);

// Queues an event of the watch of the folder at `folder` (when it is watched), as the kernel
// would report a name added or removed, the folder gone, or events lost (`folder` unused).
void Notify(const std::u16string& folder, platform::WatchEvent::Kind kind, const std::u16string& name = u"");

// What the file system keeps of a stamp written: a stamp cut to its tick, or to the end of its
// range. Until set (and after Reset) it keeps the stamp itself.
void SetStampKeeper(std::function<FileStamp(FileStamp written)> keeper);

}  // namespace pf::fake
