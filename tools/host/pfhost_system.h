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
// interface where the stream is a Windows console, as bytes otherwise. After a write to a stream
// has failed, nothing more is written to it.
void Write(Stream stream, std::string_view utf8);

// Whether a write to `stream` has failed, with the system's words for it in `reason`. A reader
// that closed its end of a pipe (`pfhost show DIR | head`) is not counted: what it did not want is
// dropped silently. Any other failure (a full device, an I/O error) is.
bool WriteFailed(Stream stream, std::string* reason);

// True when the stream is an interactive terminal (or console).
bool IsTerminal(Stream stream);

// clang-format off
enum class PathKind { Missing, File, Folder };
// clang-format on
PathKind ProbePath(const std::string& path);

// The names of the entries of `folder` ("." and ".." left out), in no particular order. False
// when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<std::string>* names);

// A file read from its start, piece by piece; closed when the object goes.
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // False when the file cannot be opened for reading, or is not a regular file: a pipe or a
  // device might keep the reader waiting or never end, and what it gave once is gone.
  bool Open(const std::string& path);
  // Reads up to `size` bytes into `buffer`: the count read, 0 at the end, -1 on a read error.
  int64_t Read(char* buffer, size_t size);

 private:
  intptr_t handle_ = -1;  // a descriptor, or a HANDLE (INVALID_HANDLE_VALUE is -1)
};

// The three stamps of a file, in whole seconds since 1970-01-01 00:00:00 UTC (negative before it,
// the part below the second dropped), read from the entry that the plug-in of this system reads
// for its date and time fields: on Linux the entry itself, a link not followed, and its birth time
// as the creation stamp where the file system keeps one, else its last write, as the plug-in
// does; on Windows the folder entry that FindFirstFileW gives. False when there is none.
struct FileStamps {
  int64_t creation = 0;
  int64_t last_write = 0;
  int64_t last_access = 0;
};
bool ReadStamps(const std::string& path, FileStamps* out);

// The offset from UTC, in seconds east, by which the plug-in of this system shows the stamp
// `utc_seconds` as local time: on Linux the offset of the zone's rules in force at that instant
// (summer time included, as localtime gives it); on Windows the offset in force now, whatever the
// stamp's date, as the system's file-time conversion applies it. False when it cannot be told.
bool LocalOffsetAt(int64_t utc_seconds, int32_t* offset);

// Whether the plug-in of this system can set a file's creation time: Windows keeps one that a
// program may set; Linux keeps a birth time that no program can set.
bool CanSetCreationTime();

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
