// The native library's version, kept in the file as the DLL keeps its version resource: an ELF
// note in the section ".note.persian-fields", which pfhost --version (or `readelf -n`) reads from
// the file without calling into the library. It is data only, no tenth export. Owner
// "persian-fields", type 1, and the file version's four numbers as 32-bit words: major, minor,
// patch and 0, the last as the DLL's revision.
#include <cstdint>

namespace {

struct VersionNote {
  uint32_t owner_size;
  uint32_t version_size;
  uint32_t type;
  char owner[16];  // "persian-fields" and its terminator, padded to a multiple of four
  uint32_t version[4];
};

__attribute__((section(".note.persian-fields"), used, aligned(4)))
const VersionNote kVersionNote = {sizeof "persian-fields", 4 * sizeof(uint32_t), 1, "persian-fields",
                                  {PF_VERSION_MAJOR, PF_VERSION_MINOR, PF_VERSION_PATCH, 0}};

}  // namespace
