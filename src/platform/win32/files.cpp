// File contents and stamps on Windows. A File holds the system's handle and, for a file opened to
// be read at offsets, its size when it was opened.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "windows/device_names.h"
#include "platform/platform.h"
#include "platform/win32/windows_support.h"

namespace pf::platform {

struct File {
  HANDLE handle;
  uint64_t size;  // OpenForReadAt: the size when opened; 0 otherwise
};

namespace {

// Only a file on a disk is ours to read or edit: a handle to anything else (a console, a pipe, a
// port that a device path reached after all) is closed unused.
File* FromHandle(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return nullptr;
  }
  auto* file = new (std::nothrow) File{handle, 0};
  if (file == nullptr) CloseHandle(handle);
  return file;
}

// The same for a handle opened to edit a stamp, which must leave the other stamps as they were.
// Wine answers GetFileType for a regular file by reading its first bytes, and on Linux a read can
// move the last-access stamp; the stamp taken before the question is put back if it moved. Windows
// itself reads nothing there, so the stamp never moves and nothing is written.
File* FromEditHandle(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  FILETIME before;
  const bool known = GetFileTime(handle, nullptr, &before, nullptr) != 0;
  File* file = FromHandle(handle);
  FILETIME after;
  if (file != nullptr && known && GetFileTime(handle, nullptr, &after, nullptr) &&
      CompareFileTime(&before, &after) != 0) {
    SetFileTime(handle, nullptr, &before, nullptr);
  }
  return file;
}
HANDLE ToHandle(File* file) { return file->handle; }

// The three slots of GetFileTime/SetFileTime: only the chosen one is given.
struct Slots {
  FILETIME* creation = nullptr;
  FILETIME* last_access = nullptr;
  FILETIME* last_write = nullptr;
};
Slots SlotFor(StampKind kind, FILETIME* ft) {
  Slots slots;
  switch (kind) {
    case StampKind::kCreation: slots.creation = ft; break;
    case StampKind::kLastAccess: slots.last_access = ft; break;
    case StampKind::kLastWrite: slots.last_write = ft; break;
  }
  return slots;
}

}  // namespace

// No sharing, and no FILE_FLAG_BACKUP_SEMANTICS: a folder does not open. A device name is never
// handed to the system: opening a serial port can wait for it.
File* OpenForStampEdit(const char16_t* path) {
  if (path == nullptr || windows::NamesDevice(path)) return nullptr;
  return FromEditHandle(CreateFileW(win32::Wide(path), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The four times of the file's basic information come from one query, so that the stamp and the
// change time are of the same moment; GetFileTime reads the same information without the change
// time. FAT keeps no change time and gives 0.
bool ReadStamp(File* file, StampKind kind, FileStamp* out, FileStamp* changed) {
  FILE_BASIC_INFO info;
  if (!GetFileInformationByHandleEx(ToHandle(file), FileBasicInfo, &info, sizeof info)) return false;
  const LARGE_INTEGER* found = &info.LastWriteTime;
  if (kind == StampKind::kCreation) found = &info.CreationTime;
  if (kind == StampKind::kLastAccess) found = &info.LastAccessTime;
  out->ticks = static_cast<uint64_t>(found->QuadPart);
  changed->ticks = static_cast<uint64_t>(info.ChangeTime.QuadPart);
  return true;
}

bool WriteStamp(File* file, StampKind kind, FileStamp stamp) {
  FILETIME ft = win32::ToFiletime(stamp);
  const Slots slots = SlotFor(kind, &ft);
  return SetFileTime(ToHandle(file), slots.creation, slots.last_access, slots.last_write) != 0;
}

File* OpenForSequentialRead(const char16_t* path) {
  if (path == nullptr || windows::NamesDevice(path)) return nullptr;
  return FromHandle(CreateFileW(win32::Wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

// Files are read synchronously, as disk files are: a read never answers kWouldWait, so there is
// never anything to wait for.
ReadStatus ReadBytes(File* file, void* buffer, uint32_t max, uint32_t* count) {
  DWORD got = 0;
  if (!ReadFile(ToHandle(file), buffer, max, &got, nullptr)) return ReadStatus::kFailed;
  *count = got;
  return ReadStatus::kRead;
}

bool WaitForBytes(File*, uint32_t) { return true; }

// Shared for reading, writing and deleting: a photo being read never keeps another program from
// writing, renaming or deleting it (Windows then removes the name at once or when the handle
// closes, and the reads of this handle go on). Device names and what is not a file on a disk (a
// folder does not open without FILE_FLAG_BACKUP_SEMANTICS) are refused.
File* OpenForReadAt(const char16_t* path) {
  if (path == nullptr || path[0] == 0 || windows::NamesDevice(path)) return nullptr;
  File* file = FromHandle(CreateFileW(win32::Wide(path), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file == nullptr) return nullptr;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file->handle, &size) || size.QuadPart < 0) {
    CloseFile(file);
    return nullptr;
  }
  file->size = static_cast<uint64_t>(size.QuadPart);
  return file;
}

uint64_t OpenedSize(const File* file) { return file->size; }

// Synchronous reads at the offset that the OVERLAPPED record carries, at most 1 GiB at a time.
bool ReadAt(File* file, uint64_t offset, void* buffer, size_t size) {
  auto* into = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    const DWORD piece = static_cast<DWORD>(size < (size_t{1} << 30) ? size : (size_t{1} << 30));
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(file->handle, into, piece, &got, &at) || got == 0) return false;  // an error, or the end
    into += got;
    offset += got;
    size -= got;
  }
  return true;
}

void CloseFile(File* file) {
  if (file == nullptr) return;
  CloseHandle(file->handle);
  delete file;
}

void* AllocateBlock(size_t bytes) { return std::malloc(bytes); }

void ReleaseBlock(void* block) { std::free(block); }

int32_t NarrowLength(const char16_t* path) {
  // The count includes the terminator, as the source's -1 length asks.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, win32::Wide(path), -1, nullptr, 0, nullptr, nullptr);
  return bytes > 0 ? bytes - 1 : 0;
}

}  // namespace pf::platform
