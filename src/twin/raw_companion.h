// Field 25, "JPG+RAW present": whether a JPEG has a camera raw file of the same stem beside it,
// or a raw file a JPEG. Names only: no file is opened or read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pf {

// The extensions that count and how names are compared: photo_names.h.

// What field 25 finds for a file.
// clang-format off
enum class TwinAnswer {
  kNo,     // no twin beside it
  kYes,    // a twin exists
  kError,  // no extension, an extension that is neither the JPEG nor a raw one, or memory for a
           // long path's working copy could not be had
};
// clang-format on

// Whether the JPEG or raw file `path` (`length` units before its terminator, however many), whose
// own directory entry the caller has found, has its twin beside it. The one entry of field 25 for
// any caller: the plug-in's value (fields/get_value.cpp) and whoever else asks.
TwinAnswer TwinExists(const char16_t* path, size_t length);

}  // namespace pf
