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
// The same for a path given as bytes (`bytes` of them, no terminator needed): on Linux the name's
// own bytes, handed to the system unchanged (no UTF-16 on the way, so a caller that holds the
// bytes converts nothing); on Windows taken as UTF-8. False as FindEntry, and for an empty path,
// a zero byte inside or one longer than the system takes.
bool FindEntryOfBytes(const char* path, size_t bytes, EntryInfo* out);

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

// ---- Folder listings and watches ------------------------------------------------------------

// What names a folder and, apart, what moves when a name in it changes. On Linux the device and
// the inode name it (the same folder reached by two paths, a bind mount or a symbolic link, gives
// the same numbers), and its last-write and change times, to the nanosecond, move; on Windows its
// creation time names it (volume 0; see win32/folders.cpp) and its last-write time moves. A folder
// put in the place of another under the same path gives other numbers. The times are written by
// the file system's clock, cut to its tick (FAT does not move them when a name is removed): a
// moved time proves a change, a still one proves nothing.
struct FolderStamp {
  uint64_t volume;
  uint64_t index;
  uint64_t changed[2];
};
inline bool SameFolder(const FolderStamp& a, const FolderStamp& b) { return a.volume == b.volume && a.index == b.index; }
inline bool SameFolderUnchanged(const FolderStamp& a, const FolderStamp& b) {
  return SameFolder(a, b) && a.changed[0] == b.changed[0] && a.changed[1] == b.changed[1];
}

// The units at the start of `path` (`length` units) that name the folder a search made from it
// looks in, the last separator included; 0 when the path names no folder of its own (a bare
// name). The folder texts below are such prefixes, `length` units, not terminated.
size_t FolderPartLength(const char16_t* path, size_t length);

// True when a lookup of a name in the folder that finds it proves the name is there now. False on
// a FUSE file system on Linux: the kernel keeps a name it looked up there for a while under each
// spelling (a case-insensitive FAT then finds IMG.CR2 after img.cr2 was removed), so a lookup
// there proves nothing; listings and searches read the folder itself and stay right.
bool LookupsTrusted(const char16_t* folder, size_t length);

// The stamp of a folder, following a symbolic link to it. False when it cannot be read.
bool ReadFolderStamp(const char16_t* folder, size_t length, FolderStamp* out);

// One entry of a listing: its name and, where the system keeps a short name that a search matches
// too, that name (else an empty one). Neither is terminated.
struct ListedName {
  const char16_t* name;
  size_t name_length;
  const char16_t* short_name;
  size_t short_length;
};
// Receives the names of a listing; false stops it (memory ran short).
using NameSink = bool (*)(void* context, const ListedName& entry);

// How much of a folder's changes its watch hears of.
// clang-format off
enum class WatchReach {
  kNone,       // no watch: the folder could not be watched (the system's limit of watches reached)
  kThisMount,  // changes made through this machine's mount; others (a share's server, the folder
               // behind a FUSE mount such as bindfs or sshfs) go unheard
  kEvery,      // every change of the folder's names
};
// clang-format on
// A watch of one folder, started by ListFolder. Its id names it in the events; folders reached by
// two paths may share one id (Linux watches the inode). Windows starts none (win32/folders.cpp).
struct FolderWatch {
  int32_t id = -1;  // -1: none
  WatchReach reach = WatchReach::kNone;
};

// Reads the folder's stamp and then hands `sink` every name that a search of the folder can
// match, "." and ".." aside. With `watch` given, the folder is watched first (before the stamp and
// the names), so that every change the watch reports after the listing began is heard; the watch
// is handed over even when it reaches nothing, and the caller ends it (EndWatch). False when the
// folder cannot be opened, stamped or read, when `sink` stops, or when its searches do not compare
// names as FoldNameUnit says (a folder whose names are case-sensitive on Windows, or folded by
// Unicode rules on Linux); no watch is then left running.
bool ListFolder(const char16_t* folder, size_t length, FolderStamp* stamp, FolderWatch* watch, NameSink sink,
                void* context);

// What a watch heard.
struct WatchEvent {
  // clang-format off
  enum Kind {
    kNameAdded,    // `name` was created in the folder, or renamed into it
    kNameRemoved,  // `name` was removed from the folder, or renamed out of it
    kFolderGone,   // the folder was removed, moved or unmounted, or its watch ended: it tells no more
    kAllLost,      // events were lost: no listing can be trusted (`watch` is -1)
  };
  // clang-format on
  Kind kind;
  int32_t watch;
  const char16_t* name;  // not terminated; for the name events only
  size_t name_length;
};
using WatchSink = void (*)(void* context, const WatchEvent& event);

// Hands `sink` every event heard since the last call, in order, without waiting. Callers take
// turns (the caller holds a lock): the events are read once.
void ReadWatchEvents(WatchSink sink, void* context);
// Ends a watch that no kept listing uses any longer.
void EndWatch(int32_t watch);
// Ends every watch and gives back what holds them (the library is unloaded).
void CloseWatches();
// Tests: from now on, refuse to start a watch as the system does when its limit is reached.
void RefuseWatchesForTest(bool refuse);

// The letter case that searches and lookups of names ignore, as the upper case of one unit: ASCII
// letters only on Linux; on Windows the system's upper-case table.
char16_t FoldNameUnit(char16_t unit);

// ---- Time --------------------------------------------------------------------------------------

// UTC stamp to local calendar time, to the millisecond, as the system's own programs show it:
// on Linux by the zone's rules in force at the stamp's own date (its summer time or not, as
// localtime gives it); on Windows shifted by the current offset from UTC (the time zone and its
// present daylight-saving state), as the system's file-time conversion does. False when it cannot
// be converted.
bool StampToLocalTime(FileStamp utc, SYSTEMTIME* local);
// The inverse, by the same rule, so that a stamp read and written back comes back exactly (below
// the millisecond). `near` is the stamp the local time was read from: where the zone's rules give
// a local time twice (Linux: the hour repeated when the clocks go back), the instant with near's
// offset is taken, else the one nearest to it; Windows reads it not. A local time that never
// happens (Linux: the hour skipped when the clocks go forward) and an invalid record give false.
// wDayOfWeek is not read.
bool LocalTimeToStamp(const SYSTEMTIME& local, FileStamp near, FileStamp* utc);
// Whole seconds since 1970-01-01 00:00:00 UTC.
int64_t CurrentTimeSeconds();
// Milliseconds from an arbitrary start, wrapping at 2^32, of a clock that moves only forward and
// that neither a change of the system time nor the file systems' clocks move (CLOCK_MONOTONIC, the
// tick count).
uint32_t TickCount();

// ---- Files -------------------------------------------------------------------------------------

struct File;
// clang-format off
enum class StampKind { kCreation, kLastAccess, kLastWrite };
// clang-format on

// Opens an existing file to change its stamps, kept from every other stamp editor until it is
// closed (Windows shares it with no other opener; Linux holds an exclusive lock that the next
// editor meets without waiting). A folder, a read-only file, a file that may not be written or
// read, a named pipe, socket or device, and a file another editor holds give null.
File* OpenForStampEdit(const char16_t* path);
// Reads one stamp and, in the same look at the file, its change time: when the file system last
// changed anything of the file (its bytes, its stamps, our own stamp writes included), by the file
// system's own clock. A write of the bytes stamps the last write and the change time with one
// reading of that clock; a read moves the last access alone. Linux: the ctime of statx; Windows:
// the ChangeTime of the file's basic information (Wine gives the ctime). 0 where the file system
// keeps none (FAT on Windows).
bool ReadStamp(File* file, StampKind kind, FileStamp* out, FileStamp* changed);
// Replaces one stamp and leaves the other two alone. A stamp written back as this opening first
// read it comes back exactly, also where the file system keeps finer digits than a FileStamp.
bool WriteStamp(File* file, StampKind kind, FileStamp stamp);

// Opens an existing file for reading from start to end, shared for reading only; a folder gives
// null.
File* OpenForSequentialRead(const char16_t* path);

// clang-format off
enum class ReadStatus {
  kRead,       // `*count` bytes were placed; 0 means the end of the file
  kFailed,
  kWouldWait,  // a stream (a pipe, a terminal) has no byte yet: nothing was placed
};
// clang-format on
// Reads up to `max` bytes. A regular file is read as usual, waiting for the disk; a stream never
// keeps the caller waiting: it answers kWouldWait, and WaitForBytes waits for it.
ReadStatus ReadBytes(File* file, void* buffer, uint32_t max, uint32_t* count);
// Waits until a read of `file` may answer without kWouldWait (bytes, the end or an error), or
// until `milliseconds` have gone by, whichever comes first; it may also return early. False when
// the wait itself failed.
bool WaitForBytes(File* file, uint32_t milliseconds);

// Opens an existing regular file to read it at any offset (the desktop library's photos, and the
// photo plug-in's). Anything else (a folder, a named pipe, a socket, a device) gives null and is
// never opened. The file is shared so that another program may write, rename or delete it
// meanwhile (Windows: read, write and delete sharing; Linux never keeps anyone from it).
File* OpenForReadAt(const char16_t* path);
// The size of a file opened by OpenForReadAt, as it was when opened.
uint64_t OpenedSize(const File* file);
// Reads exactly `size` bytes at `offset`; false when they cannot all be read (the end of the file
// comes first, or an error). Waits for the disk.
bool ReadAt(File* file, uint64_t offset, void* buffer, size_t size);

void CloseFile(File* file);

// ---- Threads and signals between them ----------------------------------------------------------

// A thread that runs `run(context)` (Linux only: the desktop library's). Null when the system
// gives none.
struct Thread;
Thread* StartThread(void (*run)(void*), void* context);
// Waits until the thread's `run` returns, and frees it.
void JoinThread(Thread* thread);

// A flag that one thread raises and another waits for in its own event loop, through a file
// descriptor that is readable while the flag is up (Linux only: the desktop library's). Raising
// and clearing never wait.
struct Signal;
Signal* OpenSignal();  // null when the system has none to give
int SignalDescriptor(const Signal* signal);
void RaiseSignal(Signal* signal);
void ClearSignal(Signal* signal);
void CloseSignal(Signal* signal);

// ---- Memory ------------------------------------------------------------------------------------

// Heap blocks of a call (the comparison's buffers): null when memory is short.
void* AllocateBlock(size_t bytes);
void ReleaseBlock(void* block);

// ---- Owners --------------------------------------------------------------------------------------

// One owner for each kind of handle above: it gives its handle back (CloseFile, SearchClose,
// ReleaseBlock) when it goes, so that a caller's handles go back in the reverse order of their
// owners' declaration, on every way out. Move-only; an empty owner (null) gives back nothing.
template <typename Handle, void (*kGiveBack)(Handle*)>
class Owner {
 public:
  Owner() = default;
  // Takes over `handle` (null: nothing).
  explicit Owner(Handle* handle) : handle_(handle) {}
  Owner(Owner&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Owner& operator=(Owner&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = other.handle_;
      other.handle_ = nullptr;
    }
    return *this;
  }
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;
  ~Owner() { Reset(); }

  Handle* get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Gives the handle back now.
  void Reset() {
    if (handle_ != nullptr) kGiveBack(handle_);
    handle_ = nullptr;
  }

 private:
  Handle* handle_ = nullptr;
};

using OwnedFile = Owner<File, &CloseFile>;
using OwnedSearch = Owner<Search, &SearchClose>;
// A block of AllocateBlock; As() reads it as an array of T.
class OwnedBlock : public Owner<void, &ReleaseBlock> {
 public:
  using Owner::Owner;
  template <typename T>
  T* As() const {
    return static_cast<T*>(get());
  }
};

// ---- Per-thread word ---------------------------------------------------------------------------

// One 64-bit word that each thread holds for itself, 0 until the thread stores another (the
// generator's state). Plain storage: no constructor, no destructor and no per-thread allocation
// by the runtime, so that a library loaded and unloaded many times leaves nothing behind.
uint64_t LoadThreadWord();
void StoreThreadWord(uint64_t word);
// Gives back what holds the words, when the library is unloaded; no thread reads or stores a word
// after it.
void ReleaseThreadWords();

// ---- Threads -----------------------------------------------------------------------------------

// Lets another thread run (a spin lock that found its flag taken).
void YieldThread();

// ---- Fork ----------------------------------------------------------------------------------------

// What a part of the library does when the process forks without exec (Linux; Windows has no
// fork): `prepare` in the forking thread before the fork, then `parent` in the parent, or `child`
// in the child, where the forking thread is the only one. A hook may wait for nothing but what
// `prepare` itself took; `child` frees nothing (the allocator's locks may be held by a thread the
// child does not have).
struct ForkHooks {
  void (*prepare)();
  void (*parent)();
  void (*child)();
};
// Runs `hooks` around every fork from now on; the child, after `hooks.child`, has no watch of the
// parent's either (the descriptor of the watches closed in the child only, the parent's watches
// left as they are: no event of the parent's is read by the child, nor one of the child's by the
// parent). Registered once for the library's load, by the first call: later calls (the same hooks)
// return at once, and none returns before the hooks are in place. False when they could not be
// registered (memory ran short; a later call tries again): whatever a lock of the caller's guards
// would then be copied into a child as it stands. Windows: true, nothing to do.
bool HookFork(const ForkHooks& hooks);

// ---- Version resources and narrow text ---------------------------------------------------------

// The fixed file version of the version resource of `path`; false when there is none or it cannot
// be read. Callers ask only about what their lookup found to be a file, neither a folder nor a
// special file; the Linux side checks again what it opened, before it reads, and opens nothing in
// a way that can wait.
bool ReadFileVersion(const char16_t* path, FileVersion* out);

// Length in bytes, without terminator, of `path` in the system's narrow code page (the ANSI code
// page on Windows; elsewhere the path's bytes: UTF-8, an escaped byte U+DC80..U+DCFF one byte, and
// any other lone surrogate the three of U+FFFD).
int32_t NarrowLength(const char16_t* path);

}  // namespace pf::platform
