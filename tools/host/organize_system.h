// The operating-system calls of `find` and `organize`, beside pfhost_system.h: entries probed
// without following links, renames that never replace, whole copies flushed to disk, byte
// comparison, folders, and the journal's appends. organize_posix.cpp and organize_win32.cpp
// implement them; CMake picks one. Every path is UTF-8 (Windows) or the file system's bytes.
#pragma once

#include <cstdint>
#include <string>

namespace pf::host {

// clang-format off
enum class EntryKind { kMissing, kFile, kFolder, kLink, kOther };
// clang-format on

// The kind of the entry itself: a symbolic link (a reparse point on Windows) is kLink, whatever it
// points to.
EntryKind ProbeEntry(const std::string& path);

// How a move or a copy went.
// clang-format off
enum class MoveResult {
  kDone,
  kExists,       // the target name is taken: nothing was done
  kCrossDevice,  // another file system: a rename cannot do it
  kVanished,     // the source is gone
  kLocked,       // another program holds the source open and will not share it (Windows)
  kFull,         // no room left on the target's device
  kFailed,       // any other failure; the reason is in `why`
};
// clang-format on

// Renames `from` to `to` in one system call that fails when `to` exists (renameat2 with
// RENAME_NOREPLACE; MoveFileExW without MOVEFILE_REPLACE_EXISTING), so no check can race it. A
// link is renamed as the link.
MoveResult RenameNoReplace(const std::string& from, const std::string& to, std::string* why);

// Copies `from` whole to the new name `to` (which must not exist), its bytes flushed to the
// device before it returns, with the source's last-write and access times and permissions; a
// link is copied as a link. On any failure what was made of `to` is removed.
MoveResult CopyWhole(const std::string& from, const std::string& to, std::string* why);

// Whether the two entries hold the same bytes (two links: the same target). False when either
// cannot be read.
bool SameBytes(const std::string& a, const std::string& b);

// Whether the two paths name one entry (the same device and file number), links not followed.
bool SameEntry(const std::string& a, const std::string& b);

// Removes a file or a link; true when it is gone (or was not there).
bool RemoveEntry(const std::string& path);

// Makes one folder; true when it was made, false when it was there already or cannot be made
// (`exists` tells which).
bool MakeFolder(const std::string& path, bool* exists);

// Removes a folder when it is empty; false otherwise.
bool RemoveEmptyFolder(const std::string& path);

// Reads a whole (small) file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* out);

// A journal: opened for appending (made when missing), each Append written through to the file
// in one call, Flush bringing it to the device.
class AppendFile {
 public:
  AppendFile() = default;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  ~AppendFile();
  bool Open(const std::string& path, std::string* why);
  bool Append(const std::string& text);
  bool Flush();

 private:
  intptr_t handle_ = -1;
};

// Whether this file system can hold `name` as one folder entry: on Linux at most 255 bytes and
// no "/"; on Windows also none of < > : " / \ | ? * or a control character, no dot or space at
// its end, and not a device name (CON, PRN, AUX, NUL, COM1..9, LPT1..9, with any extension).
// False with the reason in `why`.
bool NameFits(const std::string& name, std::string* why);

// The local date and time now, as "20261213-203015", for names.
std::string NowForName();

}  // namespace pf::host
