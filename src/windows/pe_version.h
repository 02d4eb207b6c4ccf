// The fixed file version of a PE image's version resource, read from the image's bytes alone:
// DOS header, PE header, section table, resource directory (type RT_VERSION, first name, first
// language), VS_VERSIONINFO and its VS_FIXEDFILEINFO. Every offset is read through the bounded
// reader's regions (the image, a section's data, the resources), so arbitrary bytes give false,
// never an out-of-bounds read. No
// operating-system header: the posix side of the platform feeds it from a file, the console host
// from the plug-in it loaded, the tests and fuzzers from memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "bytes/byte_source.h"

namespace pf {

// The fixed file version of a version resource.
struct FileVersion {
  uint16_t major;
  uint16_t minor;
  uint16_t build;
  uint16_t revision;
};

}  // namespace pf

namespace pf::windows {

// False when the bytes are no PE image, hold no version resource, or the resource has no fixed
// part with the VS_FIXEDFILEINFO signature.
bool ReadPeFileVersion(bytes::ByteSource& source, FileVersion* out);

// The same over bytes in memory.
bool ReadPeFileVersion(std::span<const uint8_t> image, FileVersion* out);

}  // namespace pf::windows
