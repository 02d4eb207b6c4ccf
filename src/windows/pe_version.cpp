// Layouts read here, all little-endian:
//   DOS header: "MZ" at 0; e_lfanew (u32) at 0x3C, the offset of the PE header.
//   PE header: "PE\0\0"; COFF header of 20 bytes (NumberOfSections u16 at +2, SizeOfOptionalHeader
//   u16 at +16); optional header with Magic 0x10B (PE32: NumberOfRvaAndSizes at +92, data
//   directories at +96) or 0x20B (PE32+: at +108 and +112). Data directory 2 is the resources
//   (RVA u32, size u32). Section headers of 40 bytes follow the optional header: VirtualSize at +8,
//   VirtualAddress at +12, SizeOfRawData at +16, PointerToRawData at +20.
//   Resource directory: 16 bytes, NumberOfNamedEntries u16 at +12, NumberOfIdEntries at +14, then
//   8-byte entries (name or id u32, offset u32; the top bit of the offset marks a subdirectory;
//   offsets count from the start of the resource directory). A data entry holds the data's RVA
//   and size.
//   VS_VERSIONINFO: wLength, wValueLength, wType (u16 each), the key "VS_VERSION_INFO" in UTF-16
//   with its terminator, padding to a 4-byte boundary, then VS_FIXEDFILEINFO (52 bytes:
//   signature 0xFEEF04BD, struct version, dwFileVersionMS, dwFileVersionLS, ...).
#include "windows/pe_version.h"

#include <cstdint>
#include <cstring>

#include "bytes/bounded_reader.h"

namespace pf::windows {

namespace {

using bytes::Region;

constexpr uint32_t kResourceTypeVersion = 16;  // RT_VERSION
constexpr uint32_t kSubdirectoryBit = 0x80000000u;
constexpr uint32_t kNameIsStringBit = 0x80000000u;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BDu;
constexpr size_t kFixedInfoSize = 52;
// Limits that no real image comes near; they keep a hostile one from making the reader walk long.
constexpr uint32_t kMaxSections = 96;
constexpr uint32_t kMaxDirectoryEntries = 4096;

// Reads in windows (bytes/bounded_reader.h), so that a version costs a few reads of the file
// rather than one per field: the first read takes the image's first kHeadBytes, which hold the DOS
// header, the PE header and the section table of every image the linkers make, and stay for the
// section lookups that come later; a request outside it takes kWindowBytes from where it begins,
// which then serve the resource directories that follow it, or the version block. A typical image
// costs three reads: the headers, the resource tree, the version block. A source that refuses a
// window's read is asked again for the bytes alone, so the windows change how many reads are made,
// never which bytes are used. Every offset is read through a Region: the image, a section's raw
// data, the resources, a directory; none is compared with a length by hand.
constexpr size_t kHeadBytes = 4096;
constexpr size_t kWindowBytes = 8192;
constexpr bytes::ReaderLimits kLimits{
    .first_read = kHeadBytes, .step = kWindowBytes, .budget = SIZE_MAX, .retry_exact = true};

bool U16(const Region& region, uint64_t offset, uint32_t* out) { return region.U16(offset, false, out); }
bool U32(const Region& region, uint64_t offset, uint32_t* out) { return region.U32(offset, false, out); }

struct Section {
  uint32_t virtual_address;
  uint32_t virtual_size;
  uint32_t raw_size;
  uint32_t raw_offset;
};

struct Image {
  uint64_t section_table;
  uint32_t section_count;
  uint32_t resource_rva;
  uint32_t resource_size;
};

// The raw data of the section that holds the byte at `rva`, from that byte to the section's end
// (as far as the image goes).
bool LocateRva(const Region& file, const Image& image, uint32_t rva, Region* out) {
  for (uint32_t i = 0; i < image.section_count; ++i) {
    Region header;
    Section s;
    if (!file.Part(image.section_table + uint64_t{40} * i, 40, &header) || !U32(header, 8, &s.virtual_size) ||
        !U32(header, 12, &s.virtual_address) || !U32(header, 16, &s.raw_size) || !U32(header, 20, &s.raw_offset))
      return false;
    if (rva < s.virtual_address || uint64_t{rva} - s.virtual_address >= s.raw_size) continue;
    const uint64_t into = uint64_t{rva} - s.virtual_address;
    *out = file.From(uint64_t{s.raw_offset} + into).Prefix(s.raw_size - into);
    return true;
  }
  return false;
}

bool ReadHeaders(const Region& file, Image* image) {
  uint8_t mz[2];
  if (!file.Read(0, mz, 2) || mz[0] != 'M' || mz[1] != 'Z') return false;
  uint32_t pe = 0;
  if (!U32(file, 0x3C, &pe)) return false;
  uint8_t signature[4];
  if (!file.Read(pe, signature, 4) || std::memcmp(signature, "PE\0\0", 4) != 0) return false;
  const Region coff = file.From(uint64_t{pe} + 4);
  uint32_t sections = 0, optional_size = 0, magic = 0;
  if (!U16(coff, 2, &sections) || !U16(coff, 16, &optional_size)) return false;
  // The optional header as its size declares it: the resource entry must lie inside.
  const Region optional = coff.From(20).Prefix(optional_size);
  if (!U16(optional, 0, &magic)) return false;
  uint32_t count_at = 0, directories_at = 0;
  if (magic == 0x10B) {
    count_at = 92, directories_at = 96;
  } else if (magic == 0x20B) {
    count_at = 108, directories_at = 112;
  } else {
    return false;
  }
  uint32_t directory_count = 0;
  if (!U32(optional, count_at, &directory_count) || directory_count < 3) return false;
  if (!U32(optional, directories_at + 16, &image->resource_rva) ||
      !U32(optional, directories_at + 20, &image->resource_size))
    return false;
  if (image->resource_rva == 0 || image->resource_size < 16) return false;
  if (sections == 0 || sections > kMaxSections) return false;
  image->section_table = optional.start() + optional_size;
  image->section_count = sections;
  return true;
}

// Looks up one level of the resource tree: the directory at `directory` (offset within the
// resources) and an entry with id `id`, or the first entry of any kind when `id` is negative.
// Yields the entry's offset word.
bool FindResourceEntry(const Region& resources, uint32_t directory, int64_t id, uint32_t* entry_offset) {
  Region header, entries;
  uint32_t named = 0, ids = 0;
  if (!resources.Part(directory, 16, &header) || !U16(header, 12, &named) || !U16(header, 14, &ids)) return false;
  const uint32_t total = named + ids;
  if (total == 0 || total > kMaxDirectoryEntries) return false;
  if (!resources.Part(uint64_t{directory} + 16, uint64_t{8} * total, &entries)) return false;
  for (uint32_t i = 0; i < total; ++i) {
    uint32_t name = 0, offset = 0;
    if (!U32(entries, uint64_t{8} * i, &name) || !U32(entries, uint64_t{8} * i + 4, &offset)) return false;
    if (id < 0 || ((name & kNameIsStringBit) == 0 && name == static_cast<uint64_t>(id))) {
      *entry_offset = offset;
      return true;
    }
  }
  return false;
}

}  // namespace

bool ReadPeFileVersion(bytes::ByteSource& source, FileVersion* out) {
  uint8_t scratch[kHeadBytes + kWindowBytes];
  bytes::BoundedReader reader(source, scratch, kLimits);
  reader.Start();  // refused, each request is read on its own
  const Region file = Region::Whole(reader);
  Image image{};
  if (!ReadHeaders(file, &image)) return false;
  // The resources as the section's raw data holds them: no offset of the tree reaches past them.
  Region raw;
  if (!LocateRva(file, image, image.resource_rva, &raw)) return false;
  const Region resources = raw.Prefix(image.resource_size);
  if (resources.length() < 16) return false;

  // Type RT_VERSION, then the first name, then the first language: two subdirectories and a leaf.
  uint32_t offset = 0;
  if (!FindResourceEntry(resources, 0, kResourceTypeVersion, &offset)) return false;
  if ((offset & kSubdirectoryBit) == 0) return false;
  if (!FindResourceEntry(resources, offset & ~kSubdirectoryBit, -1, &offset)) return false;
  if ((offset & kSubdirectoryBit) == 0) return false;
  if (!FindResourceEntry(resources, offset & ~kSubdirectoryBit, -1, &offset)) return false;
  Region leaf;
  if ((offset & kSubdirectoryBit) != 0 || !resources.Part(offset, 16, &leaf)) return false;
  uint32_t data_rva = 0, data_size = 0;
  if (!U32(leaf, 0, &data_rva) || !U32(leaf, 4, &data_size)) return false;

  // VS_VERSIONINFO header, key and fixed part: 40 + 52 bytes at the least.
  constexpr size_t kFixedAt = 40;
  if (data_size < kFixedAt + kFixedInfoSize) return false;
  Region data;
  uint8_t block[kFixedAt + kFixedInfoSize];
  if (!LocateRva(file, image, data_rva, &data) || !data.Read(0, block, sizeof block)) return false;
  const auto u16 = [&](size_t at) { return static_cast<uint32_t>(block[at] | (block[at + 1] << 8)); };
  const auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
  const uint32_t total_length = u16(0), value_length = u16(2);
  if (total_length < kFixedAt + kFixedInfoSize || total_length > data_size) return false;
  if (value_length < kFixedInfoSize) return false;
  static constexpr char kKey[] = "VS_VERSION_INFO";  // 15 letters and the terminator, in UTF-16
  for (size_t i = 0; i < sizeof kKey; ++i) {
    if (u16(6 + 2 * i) != static_cast<uint32_t>(kKey[i])) return false;
  }
  if (u32(kFixedAt) != kFixedInfoSignature) return false;
  const uint32_t ms = u32(kFixedAt + 8), ls = u32(kFixedAt + 12);
  out->major = static_cast<uint16_t>(ms >> 16);
  out->minor = static_cast<uint16_t>(ms & 0xFFFF);
  out->build = static_cast<uint16_t>(ls >> 16);
  out->revision = static_cast<uint16_t>(ls & 0xFFFF);
  return true;
}

bool ReadPeFileVersion(std::span<const uint8_t> image, FileVersion* out) {
  bytes::MemorySource source(image.data(), image.size());
  return ReadPeFileVersion(source, out);
}

}  // namespace pf::windows
