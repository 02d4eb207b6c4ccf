// UTF-16 paths of the interface to the UTF-8 paths of the system, and entry names back.
//
// The library has its own codec, for three reasons. What a path names must not depend on the
// host: the C library's conversions (mbstowcs, iconv) follow the locale that the host program
// chose, and the host kit's (tools/host/utf.h) lies above the library, which may not use it. A path
// with an unpaired surrogate must name nothing, where a codec for display (the host kit's,
// std::wstring_convert) puts U+FFFD in its place and would name another file. And the library
// takes heap memory only through AllocateBlock, never for a path: these functions write into the
// caller's fixed buffers.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

namespace pf::platform::posix {

// A path converted for the system calls. Invalid when the text has an unpaired surrogate (no
// name on this system can stand for it) or does not fit PATH_MAX; such a path names nothing.
class NativePath {
 public:
  explicit NativePath(const char16_t* path);
  bool valid() const { return valid_; }
  const char* c_str() const { return bytes_; }
  size_t size() const { return size_; }

 private:
  char bytes_[PATH_MAX];
  size_t size_ = 0;
  bool valid_ = false;
};

// Opens `path` for reading without ever waiting: O_NONBLOCK lets a named pipe with no writer
// open at once (and a waiting writer through, which is why callers that must not let one through
// look the path up first), O_NOCTTY keeps a terminal from becoming the host's, and the descriptor
// is not inherited. -1 on failure.
int OpenForReadingNoWait(const char* path);

// Encodes `text` (up to its terminator) as UTF-8 into `out` of `capacity` bytes, terminated.
// False on an unpaired surrogate or when it does not fit.
bool Utf16ToUtf8(const char16_t* text, char* out, size_t capacity, size_t* length);

// Decodes a UTF-8 entry name into `out` of `capacity` units, terminated. False on bytes that are
// not UTF-8 or when it does not fit.
bool Utf8ToUtf16(const char* text, char16_t* out, size_t capacity);

// UTF-8 length in bytes of `text`; an unpaired surrogate counts as the three bytes of U+FFFD.
int64_t Utf8Length(const char16_t* text);

}  // namespace pf::platform::posix
