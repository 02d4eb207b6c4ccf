// What the tests share: the real plug-in loaded through its export table, UTF-8/UTF-16 helpers,
// and a temporary folder with files whose contents, stamps and attributes the tests set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin_library.h"

namespace pf::test {

std::u16string U16(const std::string& utf8);
std::string U8(const std::u16string& utf16);

// The plug-in beside the test program, loaded once through LoadLibraryW/dlopen; every test that
// goes through the export table uses it. Aborts the test program if it does not load.
const host::PluginApi& Plugin();
// Its full path, UTF-8.
std::string PluginPath();

// True when the test runs as a Windows program (under Wine here).
bool IsWindows();
// True when Windows programs run under Wine.
bool UnderWine();
// The path separator of the platform.
char Separator();
// Whether the kernel refuses this process an inotify watch on `folder` now: the user's inotify
// instances or watches, which every program of the user shares, all taken. False on Windows,
// which has none.
bool WatchRefusedNow(const std::string& folder);

// A fresh folder, removed with everything in it when the object goes. Removal must succeed: on
// Windows an open file cannot be removed, so a leaked handle fails the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string Join(const std::string& name) const { return path_ + Separator() + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool MakeDir(const std::string& path);
bool Exists(const std::string& path);
// Renames a file or folder (also to another letter case of its own name); removes a file.
bool Rename(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);
// Removes an empty folder.
bool RemoveDir(const std::string& path);

// Stamps as 100-ns ticks since 1601-01-01 UTC.
struct Stamps {
  uint64_t creation;
  uint64_t last_access;
  uint64_t last_write;
};
bool GetStamps(const std::string& path, Stamps* out);
// The change time of `path` (Linux: ctime; Windows: the ChangeTime of its basic information), and
// its last write, from one look at the file.
bool GetChangeAndLastWrite(const std::string& path, uint64_t* changed, uint64_t* last_write);
// Appends `bytes` to an existing file, as another program writing it would (opened, written and
// closed again, sharing everything).
bool AppendToFile(const std::string& path, const std::string& bytes);
// Sets the stamps that are nonzero (creation only where the platform can).
bool SetStamps(const std::string& path, uint64_t creation, uint64_t last_access, uint64_t last_write);
// The ticks of a UTC calendar time.
uint64_t UtcTicks(int year, int month, int day, int hour, int minute, int second, int ms = 0);

// The present, as ticks of the system clock.
uint64_t NowTicks();
// Any reader of a file moves its last-access stamp to the present, whatever the code under test
// does: an indexer, a backup, Wine answering a question about the file. A test that compares that
// stamp takes NowTicks() before its first look, and a stamp found at or after that moment may be
// a reader's, which it cannot judge; the edits of the tests write dates years away from the
// present, so a stamp the code under test moved shows. `since` less a day and a minute is
// allowed for: a file system that keeps the last access as a date (FAT) stamps the day's start.
bool ReaderMayHaveMoved(uint64_t last_access, uint64_t since);

// The read-only state: the attribute on Windows, the owner's write bit elsewhere.
bool SetReadOnly(const std::string& path, bool read_only);

// Sets the time zone of the process (TZ on both sides; Wine reads it at start, so a Windows test
// program can only report whether the zone it runs in is the one asked for).
bool SetTimeZone(const std::string& tz);

// True when `draws` are consecutive outputs of the library's generator from some state.
bool AreConsecutiveDraws(const std::vector<int32_t>& draws);

}  // namespace pf::test
