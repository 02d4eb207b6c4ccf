// The version note of the Linux build of the plug-in, read from the library file's bytes alone, as
// the PE reader reads a DLL's version resource: the ELF header, the section table, and the notes
// of the section ".note.persian-fields". Every offset and size is checked against the bytes before
// it is used, so arbitrary bytes give false, never a read out of bounds.
#pragma once

#include <cstdint>
#include <span>

#include "windows/pe_version.h"

namespace pf::host {

// The note as the library carries it: owner "persian-fields", type 1, and four 32-bit words in the
// file's byte order, major, minor, patch and 0, as the four numbers of a file version.
inline constexpr char kVersionNoteOwner[] = "persian-fields";
inline constexpr uint32_t kVersionNoteType = 1;

// False when the bytes are no 64-bit little-endian ELF file or hold no such note.
bool ReadElfNoteVersion(std::span<const uint8_t> image, FileVersion* out);

}  // namespace pf::host
