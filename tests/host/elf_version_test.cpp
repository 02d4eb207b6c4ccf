// The version note of the Linux library, as pfhost --version reads it: found in the built library
// with the project's version, and no read outside the bytes of a damaged copy (truncated anywhere,
// its note's sizes and the section table's offsets and counts made absurd, or another owner).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "elf_version.h"
#include "test_support.h"

namespace pf::host {
namespace {

std::vector<uint8_t> LibraryBytes() {
  std::ifstream in(test::PluginPath(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Text(const FileVersion& v) {
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build) + "." +
         std::to_string(v.revision);
}

// Where the note's owner lies in the file: the note's header is the 12 bytes before it.
size_t OwnerAt(const std::vector<uint8_t>& bytes) {
  const std::string owner(kVersionNoteOwner, sizeof kVersionNoteOwner);
  for (size_t i = 12; i + owner.size() <= bytes.size(); ++i)
    if (std::memcmp(bytes.data() + i, owner.data(), owner.size()) == 0) return i;
  return 0;
}

TEST(ElfVersionNote, TheBuiltLibraryCarriesTheProjectVersion) {
  const std::vector<uint8_t> bytes = LibraryBytes();
  ASSERT_FALSE(bytes.empty()) << test::PluginPath();
  FileVersion version{};
  ASSERT_TRUE(ReadElfNoteVersion(bytes, &version));
  EXPECT_EQ(Text(version), std::string(PF_VERSION) + ".0");
}

TEST(ElfVersionNote, DamagedCopiesGiveNoVersionAndNoStrayRead) {
  const std::vector<uint8_t> bytes = LibraryBytes();
  const size_t owner = OwnerAt(bytes);
  ASSERT_NE(owner, 0u) << "no version note in " << test::PluginPath();
  FileVersion version{};
  // Cut short anywhere: the reader works on the copy's own heap block, which ASan bounds.
  for (size_t size : {size_t{0}, size_t{4}, size_t{63}, size_t{64}, owner, owner + 16, bytes.size() - 1}) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(ReadElfNoteVersion(cut, &version)) << "cut to " << size << " bytes";
  }
  struct Damage {
    const char* name;
    size_t at;
    uint32_t value;
  };
  const uint64_t table = [&] {
    uint64_t t = 0;
    std::memcpy(&t, bytes.data() + 0x28, 8);
    return t;
  }();
  const Damage damages[] = {
      {"owner size huge", owner - 12, 0xFFFFFFFF},  {"version size huge", owner - 8, 0xFFFFFFF0},
      {"version size short", owner - 8, 12},        {"another type", owner - 4, 2},
      {"another owner", owner, 0x6B726F77},         {"a word past 16 bits", owner + 16, 0x10000},
      {"section table far", 0x28, 0x7FFFFFF0},      {"section table past 2^32", 0x2C, 1},
      {"no section names", 0x3E, 0xFFFF},           {"entries too small", 0x3A, 0x0010},
      {"ELF32", 4, 0x00010101},
  };
  for (const Damage& d : damages) {
    std::vector<uint8_t> copy = bytes;
    const size_t width = d.at == 0x3E || d.at == 0x3A ? 2 : 4;
    std::memcpy(copy.data() + d.at, &d.value, width);
    if (d.at == 4) copy[4] = 1;  // class 1: 32-bit
    EXPECT_FALSE(ReadElfNoteVersion(copy, &version)) << d.name << ": " << Text(version);
  }
  // Every section's offset and size pointed past the end, one section at a time.
  uint16_t count = 0;
  std::memcpy(&count, bytes.data() + 0x3C, 2);
  for (uint16_t i = 0; i < count; ++i) {
    std::vector<uint8_t> copy = bytes;
    const uint64_t far = copy.size() - 4;
    std::memcpy(copy.data() + table + 64u * i + 0x18, &far, 8);
    ReadElfNoteVersion(copy, &version);  // may still find the note in another section; reads stay inside
  }
}

}  // namespace
}  // namespace pf::host
