// The few operating-system services of the console host: its entry point hands the command line
// over as UTF-8, and the host writes, lists folders and probes paths through these functions.
// pfhost_posix.cpp and pfhost_win32.cpp implement them; CMake picks one. Every text is UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pf::host {

// The host proper (pfhost.cpp): runs the command line (without the program name) and returns
// the exit status.
int RunHost(const std::vector<std::string>& args);

// clang-format off
enum class Stream { Out, Err };
// clang-format on

// Writes UTF-8 text to standard output or standard error: through the console's wide-character
// interface where the stream is a Windows console, as bytes otherwise.
void Write(Stream stream, std::string_view utf8);

// True when the stream is an interactive terminal (or console).
bool IsTerminal(Stream stream);

// clang-format off
enum class PathKind { Missing, File, Folder };
// clang-format on
PathKind ProbePath(const std::string& path);

// The names of the entries of `folder` ("." and ".." left out), in no particular order. False
// when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<std::string>* names);

// Reads the first `limit` bytes of the file at `path` (all of it when it is shorter). False when
// it cannot be opened or read.
bool ReadFileStart(const std::string& path, size_t limit, std::string* bytes);

// `path` made absolute against the current folder, without resolving links, in the form the
// platform's own programs pass to a plug-in (on Windows a drive path with back slashes).
std::string AbsolutePath(const std::string& path);

// `folder` and `name` joined with the platform's separator.
std::string JoinPath(const std::string& folder, const std::string& name);

// From now on an interrupt (Ctrl+C) only raises a flag that InterruptRequested reports, so that
// a running comparison can be asked to stop and clean up.
void CatchInterrupt();
bool InterruptRequested();

}  // namespace pf::host
