// The names of files that may hold a date taken: the extensions of every format the reader knows,
// kept here beside the reader so that no caller keeps a list of its own that falls behind it.
//
// 1. A name is bytes (a Linux name need not be UTF-8): only its last '.' and the ASCII letters and
//    digits after it count; ASCII letters match in either case, any other byte only itself.
// 2. The reader itself goes by what the bytes are (date_taken.h); this list only says which names
//    are worth asking about without looking inside.
// Tests: tests/taken/photo_formats_test.cpp.
#pragma once

#include <cstddef>

namespace pf::taken {

// True when `name` (`bytes` bytes, a file name or a path; no NUL needed) ends in the extension of a
// photo format the reader reads: JPEG, TIFF and the TIFF-based raws, CR3, RAF, HEIC/HEIF, AVIF,
// PNG and WebP.
bool IsPhotoName(const char* name, size_t bytes);

}  // namespace pf::taken
