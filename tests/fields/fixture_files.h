// What the field tests need beyond the shared support: attribute bits, links, file sizes and our
// own DLL; the PE fixtures are tests/windows/'s (pe_fixtures.h). One implementation per platform.
#pragma once

#include <cstdint>
#include <string>

#include "pe_fixtures.h"

namespace pf::test {

// Adds attribute bits (hidden 0x2, system 0x4, archive 0x20, ...) where the platform keeps them;
// false where it does not (Linux: hidden comes from a leading dot in the name).
bool AddAttributeBits(const std::string& path, uint32_t bits);
// Takes the archive bit away where the platform keeps it; false elsewhere.
bool ClearArchiveBit(const std::string& path);
// A symbolic link at `link` to `target`; false where links cannot be made.
bool MakeSymbolicLink(const std::string& target, const std::string& link, bool to_folder);
// Sets the file's size, growing it without writing (sparse where the file system can).
bool SetFileSize(const std::string& path, uint64_t size);

// Whether a watch of this process's inotify descriptors (the plug-in's) is on `folder`, as
// /proc/self/fdinfo lists them. Never on Windows, where the plug-in watches no folder. The
// machine's inotify instances and watches are shared by every program of the user, so a test of
// field 25 asks this instead of taking a watch for granted.
bool FolderWatched(const std::string& folder);

// The Windows build of our own plug-in: in the Windows build the DLL beside the test program; in
// the Linux build the one the build was configured with (PF_WINDOWS_DLL), which the Linux PE
// reader then reads: "" when none was named, and it may not exist.
std::string OwnWindowsLibrary();

}  // namespace pf::test
