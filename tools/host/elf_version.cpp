/*
 * Reads the plug-in's version note from a 64-bit little-endian ELF image held in memory.
 * ReadElfNoteVersion checks the identification bytes, finds the section header table and the
 * section-name string table, then looks at every section for one named .note.persian-fields.
 * FindVersionNote walks the notes of such a section. Offsets are tested by subtracting from the
 * buffer size rather than adding to the offset.
 */
#include "elf_version.h"

#include <cstring>
#include <string_view>

namespace pf::host {

namespace {

// Little-endian reads at `offset`, false past the end.
bool Read16(std::span<const uint8_t> b, uint64_t offset, uint16_t* out) {
  if (offset > b.size() || b.size() - offset < 2) return false;
  *out = static_cast<uint16_t>(b[offset] | b[offset + 1] << 8);
  return true;
}
bool Read32(std::span<const uint8_t> b, uint64_t offset, uint32_t* out) {
  if (offset > b.size() || b.size() - offset < 4) return false;
  *out = 0;
  // Starts from the highest byte and shifts left each step, so byte offset+3 lands in the top
  // eight bits.
  for (int i = 3; i >= 0; --i) *out = *out << 8 | b[offset + static_cast<uint64_t>(i)];
  return true;
}
bool Read64(std::span<const uint8_t> b, uint64_t offset, uint64_t* out) {
  uint32_t low = 0, high = 0;
  if (!Read32(b, offset, &low) || !Read32(b, offset + 4, &high)) return false;
  *out = uint64_t{high} << 32 | low;
  return true;
}

// Whether [offset, offset + size) lies inside the bytes.
bool Inside(std::span<const uint8_t> b, uint64_t offset, uint64_t size) {
  return offset <= b.size() && size <= b.size() - offset;
}

// Note name and descriptor fields are padded to 4 bytes: 15 gives 18 & ~3 = 16.
constexpr uint64_t Align4(uint64_t n) { return (n + 3) & ~uint64_t{3}; }

// The notes of one section, [offset, offset + size): the version note's four words.
bool FindVersionNote(std::span<const uint8_t> b, uint64_t offset, uint64_t size, FileVersion* out) {
  // sizeof counts the array's terminating zero, so name_size must include it.
  const std::string_view owner(kVersionNoteOwner, sizeof kVersionNoteOwner);  // with its terminator
  uint64_t at = offset;
  const uint64_t end = offset + size;
  // Each note starts with three 32-bit words: name size, descriptor size and type.
  while (end - at >= 12) {
    uint32_t name_size = 0, desc_size = 0, type = 0;
    Read32(b, at, &name_size);
    Read32(b, at + 4, &desc_size);
    Read32(b, at + 8, &type);
    const uint64_t name_at = at + 12;
    const uint64_t desc_at = name_at + Align4(name_size);
    // A note that runs past the section ends the whole search with false rather than being
    // skipped.
    if (Align4(name_size) > end - name_at || Align4(desc_size) > end - desc_at) return false;
    if (type == kVersionNoteType && name_size == owner.size() && desc_size == 16 &&
        std::memcmp(b.data() + name_at, owner.data(), owner.size()) == 0) {
      uint32_t words[4];
      // The parts of a FileVersion are 16-bit, so any word above 0xFFFF rejects the note.
      for (uint64_t i = 0; i < 4; ++i) Read32(b, desc_at + 4 * i, &words[i]);
      for (uint32_t word : words)
        if (word > 0xFFFF) return false;
      *out = {static_cast<uint16_t>(words[0]), static_cast<uint16_t>(words[1]), static_cast<uint16_t>(words[2]),
              static_cast<uint16_t>(words[3])};
      return true;
    }
    at = desc_at + Align4(desc_size);
  }
  return false;
}

}  // namespace

bool ReadElfNoteVersion(std::span<const uint8_t> b, FileVersion* out) {
  // e_ident: the magic, 64-bit (class 2), little-endian (data 1).
  if (b.size() < 64 || std::memcmp(b.data(), "\x7F" "ELF", 4) != 0 || b[4] != 2 || b[5] != 1) return false;
  uint64_t table = 0;
  uint16_t entry_size = 0, count = 0, names_index = 0;
  Read64(b, 0x28, &table);         // e_shoff
  Read16(b, 0x3A, &entry_size);    // e_shentsize
  Read16(b, 0x3C, &count);         // e_shnum
  Read16(b, 0x3E, &names_index);   // e_shstrndx
  // Each entry must be at least 64 bytes, the size of a 64-bit section header. The whole table
  // must lie inside the bytes, and names_index must name one of its entries.
  if (entry_size < 64 || names_index >= count || !Inside(b, table, uint64_t{entry_size} * count)) return false;
  auto section = [&](uint16_t index, uint32_t* name, uint64_t* offset, uint64_t* size) {
    const uint64_t at = table + uint64_t{entry_size} * index;
    Read32(b, at, name);          // sh_name
    Read64(b, at + 0x18, offset);  // sh_offset
    Read64(b, at + 0x20, size);    // sh_size
    return Inside(b, *offset, *size);
  };
  uint32_t unused = 0;
  uint64_t names = 0, names_size = 0;
  if (!section(names_index, &unused, &names, &names_size)) return false;
  const std::string_view wanted(".note.persian-fields");
  for (uint16_t i = 0; i < count; ++i) {
    uint32_t name = 0;
    uint64_t offset = 0, size = 0;
    // A section outside the bytes, or with a name offset past the string table, is skipped.
    if (!section(i, &name, &offset, &size) || name >= names_size) continue;
    const char* text = reinterpret_cast<const char*>(b.data() + names + name);
    const size_t room = static_cast<size_t>(names_size - name);
    // room must exceed the name's length so the byte after it can be read. Requiring that byte to
    // be zero rejects names that only begin with the wanted text.
    if (room <= wanted.size() || std::string_view(text, wanted.size()) != wanted || text[wanted.size()] != '\0')
      continue;
    // If a matching section holds no valid note, later sections of the same name are still tried.
    if (FindVersionNote(b, offset, size, out)) return true;
  }
  return false;
}

}  // namespace pf::host
