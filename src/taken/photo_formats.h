// The names of the files whose date taken the reader may find: the one list, for every caller
// that must choose which files to read before reading them (the desktop extension's columns).
#pragma once

#include <cstddef>

namespace pf::taken {

// Whether a file named `name` (`bytes` bytes, a last component or a whole path; not terminated)
// is, by its extension, in a format whose date taken the reader reads. ASCII letters in any case.
bool IsPhotoName(const char* name, size_t bytes);

}  // namespace pf::taken
