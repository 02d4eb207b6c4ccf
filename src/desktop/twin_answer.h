// "JPG+RAW present" for the desktop library, by today's raw formats (twin/photo_pair.h): the one
// call of the twin room's code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pf::desktop {

// 1 when a JPEG has a camera raw file of the same stem beside it or the reverse, 0 when not, -1
// when the name is neither by today's list (or it cannot be told). `path` (`length` units) names
// an entry that the caller has found.
int32_t TwinOf(const char16_t* path, size_t length);

// Whether TwinOf may answer anything but -1 for `path`, by its name alone (nothing is looked
// up): whether it is a JPEG or raw name.
bool TwinAsked(const char16_t* path, size_t length);
// The same for a path given as bytes: only the last component's extension is read, and the
// extensions that count are ASCII, so no decoding is needed.
bool TwinAskedOfBytes(const char* path, size_t bytes);

// Gives back the kept folder listings behind TwinOf and their watches (the library is
// unloaded), so that a process that loads the library again and again does not run out of them.
void ForgetTwinListings();

}  // namespace pf::desktop
