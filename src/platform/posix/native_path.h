// The UTF-16 paths of the interface as the byte paths of the system (bytes/utf8.h holds the codec
// and the convention for bytes that are not UTF-8: a lone U+DC80..U+DCFF is the byte 0x80..0xFF).
//
// The library converts with its own codec, for three reasons. What a path names must not depend on the
// host: the C library's conversions (mbstowcs, iconv) follow the locale that the host program
// chose. A path with any other unpaired surrogate must name nothing, where a codec for display
// puts U+FFFD in its place and would name another file. And the library takes heap memory only
// through AllocateBlock, never for a path: the conversion writes into a fixed buffer.
#pragma once

#include <climits>
#include <cstddef>

namespace pf::platform::posix {

// A path converted for the system calls. Invalid when the text is no byte path's form (an unpaired
// surrogate other than the escape of a byte, or escapes that spell a character) or does not fit
// PATH_MAX; such a path names nothing.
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

}  // namespace pf::platform::posix
