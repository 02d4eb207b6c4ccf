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
