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

#include <cstring>

namespace pf::windows {

namespace {

constexpr uint32_t kResourceTypeVersion = 16;  // RT_VERSION
constexpr uint32_t kSubdirectoryBit = 0x80000000u;
constexpr uint32_t kNameIsStringBit = 0x80000000u;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BDu;
constexpr size_t kFixedInfoSize = 52;
// Limits that no real image comes near; they keep a hostile one from making the reader walk long.
constexpr uint32_t kMaxSections = 96;
constexpr uint32_t kMaxDirectoryEntries = 4096;

// Reads in windows, so that a version costs a few reads of the file rather than one per field:
// the first request near the start loads the image's first kHeadBytes, which hold the DOS header,
// the PE header and the section table of every image the linkers make, and stay for the section
// lookups that come later; a request outside it loads kWindowBytes from where it begins into a
// second window, which then serves the resource directories that follow it, or the version block.
// A typical image costs three reads: the headers, the resource tree, the version block. A window
// never reaches past `length`, and every request is checked against `length` before any window
// is consulted, so the windows change how many reads are made, never which bytes are used.
class Reader {
 public:
  explicit Reader(const ByteSource& source) : source_(source) {}

  bool Bytes(uint64_t offset, void* out, size_t size) {
    if (offset > source_.length || size > source_.length - offset) return false;
    if (head_.Copy(offset, out, size) || other_.Copy(offset, out, size)) return true;
    if (offset + size <= kHeadBytes && head_.Load(source_, 0, kHeadBytes)) return head_.Copy(offset, out, size);
    if (size <= kWindowBytes && other_.Load(source_, offset, kWindowBytes)) return other_.Copy(offset, out, size);
    // Larger than a window, or a window's read failed (the file may have shrunk under us): the
    // bytes asked for alone.
    return source_.read(source_.context, offset, out, size);
  }
  bool U16(uint64_t offset, uint32_t* out) {
    uint8_t b[2];
    if (!Bytes(offset, b, sizeof b)) return false;
    *out = static_cast<uint32_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool U32(uint64_t offset, uint32_t* out) {
    uint8_t b[4];
    if (!Bytes(offset, b, sizeof b)) return false;
    *out = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
  }

 private:
  static constexpr size_t kHeadBytes = 4096;
  static constexpr size_t kWindowBytes = 8192;

  template <size_t kCapacity>
  struct Window {
    uint64_t offset = 0;
    size_t size = 0;  // 0: nothing loaded
    uint8_t bytes[kCapacity];

    bool Copy(uint64_t at, void* out, size_t count) const {
      if (at < offset || at - offset > size || count > size - (at - offset)) return false;
      std::memcpy(out, bytes + (at - offset), count);
      return true;
    }
    // Up to kCapacity bytes from `at`, as many as the image holds there.
    bool Load(const ByteSource& source, uint64_t at, size_t want) {
      const uint64_t left = source.length - at;  // callers pass `at` within the image
      const size_t count = left < want ? static_cast<size_t>(left) : want;
      size = 0;
      if (count == 0 || !source.read(source.context, at, bytes, count)) return false;
      offset = at, size = count;
      return true;
    }
  };

  const ByteSource& source_;
  Window<kHeadBytes> head_;
  Window<kWindowBytes> other_;
};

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

// The section whose raw data holds the byte at `rva`: its file offset there, and how many bytes
// of raw data follow from it to the section's end.
bool LocateRva(Reader& reader, const Image& image, uint32_t rva, uint64_t* offset, uint64_t* available) {
  for (uint32_t i = 0; i < image.section_count; ++i) {
    const uint64_t at = image.section_table + uint64_t{40} * i;
    Section s;
    if (!reader.U32(at + 8, &s.virtual_size) || !reader.U32(at + 12, &s.virtual_address) ||
        !reader.U32(at + 16, &s.raw_size) || !reader.U32(at + 20, &s.raw_offset))
      return false;
    if (rva < s.virtual_address || uint64_t{rva} - s.virtual_address >= s.raw_size) continue;
    const uint64_t into = uint64_t{rva} - s.virtual_address;
    *offset = uint64_t{s.raw_offset} + into;
    *available = s.raw_size - into;
    return true;
  }
  return false;
}

bool ReadHeaders(Reader& reader, Image* image) {
  uint8_t mz[2];
  if (!reader.Bytes(0, mz, 2) || mz[0] != 'M' || mz[1] != 'Z') return false;
  uint32_t pe = 0;
  if (!reader.U32(0x3C, &pe)) return false;
  uint8_t signature[4];
  if (!reader.Bytes(pe, signature, 4) || std::memcmp(signature, "PE\0\0", 4) != 0) return false;
  const uint64_t coff = uint64_t{pe} + 4;
  uint32_t sections = 0, optional_size = 0, magic = 0;
  if (!reader.U16(coff + 2, &sections) || !reader.U16(coff + 16, &optional_size)) return false;
  const uint64_t optional = coff + 20;
  if (!reader.U16(optional, &magic)) return false;
  uint32_t count_at = 0, directories_at = 0;
  if (magic == 0x10B) {
    count_at = 92, directories_at = 96;
  } else if (magic == 0x20B) {
    count_at = 108, directories_at = 112;
  } else {
    return false;
  }
  uint32_t directory_count = 0;
  if (!reader.U32(optional + count_at, &directory_count) || directory_count < 3) return false;
  // The resource entry must lie inside the optional header as its size declares it.
  if (directories_at + 3 * 8 > optional_size) return false;
  if (!reader.U32(optional + directories_at + 16, &image->resource_rva) ||
      !reader.U32(optional + directories_at + 20, &image->resource_size))
    return false;
  if (image->resource_rva == 0 || image->resource_size < 16) return false;
  if (sections == 0 || sections > kMaxSections) return false;
  image->section_table = optional + optional_size;
  image->section_count = sections;
  return true;
}

// Looks up one level of the resource tree: the directory at `directory` (offset within the
// resources) and an entry with id `id`, or the first entry of any kind when `id` is negative.
// Yields the entry's offset word.
bool FindResourceEntry(Reader& reader, uint64_t base, uint32_t resource_size, uint32_t directory,
                       int64_t id, uint32_t* entry_offset) {
  if (uint64_t{directory} + 16 > resource_size) return false;
  uint32_t named = 0, ids = 0;
  if (!reader.U16(base + directory + 12, &named) || !reader.U16(base + directory + 14, &ids)) return false;
  const uint32_t total = named + ids;
  if (total == 0 || total > kMaxDirectoryEntries) return false;
  if (uint64_t{directory} + 16 + uint64_t{8} * total > resource_size) return false;
  for (uint32_t i = 0; i < total; ++i) {
    const uint64_t entry = base + directory + 16 + uint64_t{8} * i;
    uint32_t name = 0, offset = 0;
    if (!reader.U32(entry, &name) || !reader.U32(entry + 4, &offset)) return false;
    if (id < 0 || ((name & kNameIsStringBit) == 0 && name == static_cast<uint64_t>(id))) {
      *entry_offset = offset;
      return true;
    }
  }
  return false;
}

}  // namespace

bool ReadPeFileVersion(const ByteSource& source, FileVersion* out) {
  Reader reader(source);
  Image image{};
  if (!ReadHeaders(reader, &image)) return false;
  // The resources as the section's raw data holds them; every offset of the tree is checked
  // against this size before it is read.
  uint64_t base = 0, available = 0;
  if (!LocateRva(reader, image, image.resource_rva, &base, &available)) return false;
  const uint32_t resource_size = static_cast<uint32_t>(available < image.resource_size ? available : image.resource_size);
  if (resource_size < 16) return false;

  // Type RT_VERSION, then the first name, then the first language: two subdirectories and a leaf.
  uint32_t offset = 0;
  if (!FindResourceEntry(reader, base, resource_size, 0, kResourceTypeVersion, &offset)) return false;
  if ((offset & kSubdirectoryBit) == 0) return false;
  if (!FindResourceEntry(reader, base, resource_size, offset & ~kSubdirectoryBit, -1, &offset)) return false;
  if ((offset & kSubdirectoryBit) == 0) return false;
  if (!FindResourceEntry(reader, base, resource_size, offset & ~kSubdirectoryBit, -1, &offset)) return false;
  if ((offset & kSubdirectoryBit) != 0 || uint64_t{offset} + 16 > resource_size) return false;
  uint32_t data_rva = 0, data_size = 0;
  if (!reader.U32(base + offset, &data_rva) || !reader.U32(base + offset + 4, &data_size)) return false;

  // VS_VERSIONINFO header, key and fixed part: 40 + 52 bytes at the least.
  constexpr size_t kFixedAt = 40;
  if (data_size < kFixedAt + kFixedInfoSize) return false;
  uint64_t data = 0;
  if (!LocateRva(reader, image, data_rva, &data, &available) || available < kFixedAt + kFixedInfoSize) return false;
  uint8_t block[kFixedAt + kFixedInfoSize];
  if (!reader.Bytes(data, block, sizeof block)) return false;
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
  const ByteSource source{
      [](void* context, uint64_t offset, void* bytes, size_t size) {
        const auto* span = static_cast<const std::span<const uint8_t>*>(context);
        if (offset > span->size() || size > span->size() - offset) return false;
        std::memcpy(bytes, span->data() + offset, size);
        return true;
      },
      &image, image.size()};
  return ReadPeFileVersion(source, out);
}

}  // namespace pf::windows
