// The console host's operating-system services on Windows: the wide-character entry point,
// output through WriteConsoleW on a console (so that Persian text shows whatever the console's
// code page) and as UTF-8 bytes into files and pipes, FindFirstFileW listings, attribute probes,
// the stamps of folder entries and the local offset of file times, reads and the console's Ctrl+C
// handler.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "pfhost_system.h"
#include "system_error.h"
#include "utf_win32.h"

namespace pf::host {

namespace {

volatile LONG g_interrupted = 0;

// How writing to a stream went: 0 so far so good, else the error that stopped it.
DWORD g_write_error[2] = {0, 0};

DWORD& WriteError(Stream stream) { return g_write_error[stream == Stream::Out ? 0 : 1]; }

// A pipe whose reader has gone: ERROR_NO_DATA while the pipe is being closed, ERROR_BROKEN_PIPE
// once it is, ERROR_PIPE_NOT_CONNECTED when no process holds the other end (Wine's word for a
// POSIX EPIPE).
bool IsClosedPipe(DWORD error) {
  return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

// The error of a write that failed, or that took no byte and gave no reason (a write fault).
DWORD FailedWriteError(BOOL ok) {
  const DWORD error = ok ? 0 : GetLastError();
  return error != 0 ? error : ERROR_WRITE_FAULT;
}

HANDLE StreamHandle(Stream stream) {
  return GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  InterlockedExchange(&g_interrupted, 1);
  return TRUE;
}

}  // namespace

void Write(Stream stream, std::string_view utf8) {
  DWORD& error = WriteError(stream);
  const HANDLE handle = StreamHandle(stream);
  // A stream that failed takes nothing more; a program started without one has nowhere to write.
  if (error != 0 || handle == INVALID_HANDLE_VALUE || handle == nullptr) return;
  if (IsConsole(handle)) {
    const std::wstring wide = Wide(utf8);
    size_t done = 0;
    while (done < wide.size()) {
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(wide.size() - done, 8192));
      DWORD written = 0;
      const BOOL ok = WriteConsoleW(handle, wide.data() + done, chunk, &written, nullptr);
      if (!ok || written == 0) {
        error = FailedWriteError(ok);
        return;
      }
      done += written;
    }
    return;
  }
  while (!utf8.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(utf8.size(), 1u << 20));
    const BOOL ok = WriteFile(handle, utf8.data(), chunk, &written, nullptr);
    if (!ok || written == 0) {
      error = FailedWriteError(ok);
      return;
    }
    utf8.remove_prefix(written);
  }
}

bool WriteFailed(Stream stream, std::string* reason) {
  const DWORD error = WriteError(stream);
  if (error == 0 || IsClosedPipe(error)) return false;
  *reason = SystemErrorText(error);
  return true;
}

bool IsTerminal(Stream stream) { return IsConsole(StreamHandle(stream)); }

PathKind ProbePath(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
}

bool ListFolder(const std::string& folder, std::vector<std::string>* names) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(Wide(JoinPath(folder, "*")).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names->push_back(Narrow(name));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return true;
}

InputFile::~InputFile() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool InputFile::Open(const std::string& path) {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE && GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    handle_ = -1;
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  return file != INVALID_HANDLE_VALUE;
}

int64_t InputFile::Read(char* buffer, size_t size) {
  if (handle_ == -1) return -1;
  DWORD n = 0;
  const DWORD want = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  if (!ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, want, &n, nullptr)) return -1;
  return n;
}

namespace {

// 100-ns ticks since 1601 to 1970, and a FILETIME to whole seconds since 1970.
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kEpochSeconds = 11'644'473'600;

int64_t UnixSeconds(const FILETIME& stamp) {
  const uint64_t ticks = (uint64_t{stamp.dwHighDateTime} << 32) | stamp.dwLowDateTime;
  return static_cast<int64_t>(ticks / kTicksPerSecond) - kEpochSeconds;
}

}  // namespace

bool ReadStamps(const std::string& path, FileStamps* out) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(Wide(path).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  out->creation = UnixSeconds(entry.ftCreationTime);
  out->last_write = UnixSeconds(entry.ftLastWriteTime);
  out->last_access = UnixSeconds(entry.ftLastAccessTime);
  return true;
}

bool LocalOffsetAt(int64_t utc_seconds, int32_t* offset) {
  if (utc_seconds < -kEpochSeconds) return false;
  const uint64_t ticks = static_cast<uint64_t>(utc_seconds + kEpochSeconds) * kTicksPerSecond;
  const FILETIME utc = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  FILETIME local;
  if (!FileTimeToLocalFileTime(&utc, &local)) return false;
  const uint64_t local_ticks = (uint64_t{local.dwHighDateTime} << 32) | local.dwLowDateTime;
  *offset = static_cast<int32_t>((static_cast<int64_t>(local_ticks) - static_cast<int64_t>(ticks)) / kTicksPerSecond);
  return true;
}

bool CanSetCreationTime() { return true; }

std::string AbsolutePath(const std::string& path) {
  const std::wstring wide = Wide(path);
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD n = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (n == 0 || n >= size) return path;
  full.resize(n);
  return Narrow(full);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
  return folder + "\\" + name;
}

void CatchInterrupt() { SetConsoleCtrlHandler(OnControl, TRUE); }

bool InterruptRequested() { return InterlockedCompareExchange(&g_interrupted, 0, 0) != 0; }

}  // namespace pf::host

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(pf::host::Narrow(argv[i]));
  return pf::host::RunHost(args);
}
