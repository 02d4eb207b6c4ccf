// The PE version reader over bytes: the fixture libraries the build makes, small images built
// here (PE32 and PE32+), every truncation, and hostile offsets and sizes, none of which may read
// outside the bytes (run it under the address sanitizer to see that).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pe_fixtures.h"
#include "windows/pe_version.h"
#include "test_support.h"

namespace pf {
namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v), b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF), Put16(b, at + 2, v >> 16);
}

// Where the pieces of a built image lie.
constexpr size_t kPeAt = 0x40;
constexpr size_t kCoffAt = kPeAt + 4;
constexpr size_t kOptionalAt = kCoffAt + 20;
constexpr size_t kRawAt = 0x200;       // the resource section in the file
constexpr uint32_t kRsrcRva = 0x1000;  // and in memory
constexpr size_t kLevel2 = 0x18, kLevel3 = 0x30, kDataEntry = 0x48, kVersionInfo = 0x58;
constexpr size_t kVersionInfoSize = 92;
constexpr size_t kRsrcSize = kVersionInfo + kVersionInfoSize;

struct Layout {
  size_t directories;  // data directories, from the image start
  size_t count;        // NumberOfRvaAndSizes
  size_t section_table;
};

Layout LayoutOf(bool pe32_plus) {
  const size_t optional_size = pe32_plus ? 240 : 224;
  return {kOptionalAt + (pe32_plus ? 112 : 96), kOptionalAt + (pe32_plus ? 108 : 92), kOptionalAt + optional_size};
}

// A one-section image whose resources hold a version resource of version a.b.c.d.
Bytes BuildImage(bool pe32_plus, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  Bytes image(kRawAt + kRsrcSize, 0);
  image[0] = 'M', image[1] = 'Z';
  Put32(image, 0x3C, kPeAt);
  std::memcpy(&image[kPeAt], "PE\0\0", 4);
  Put16(image, kCoffAt, pe32_plus ? 0x8664 : 0x14C);
  Put16(image, kCoffAt + 2, 1);                       // one section
  Put16(image, kCoffAt + 16, pe32_plus ? 240 : 224);  // SizeOfOptionalHeader
  Put16(image, kOptionalAt, pe32_plus ? 0x20B : 0x10B);
  const Layout layout = LayoutOf(pe32_plus);
  Put32(image, layout.count, 16);
  Put32(image, layout.directories + 16, kRsrcRva);
  Put32(image, layout.directories + 20, kRsrcSize);
  std::memcpy(&image[layout.section_table], ".rsrc\0\0\0", 8);
  Put32(image, layout.section_table + 8, kRsrcSize);
  Put32(image, layout.section_table + 12, kRsrcRva);
  Put32(image, layout.section_table + 16, kRsrcSize);
  Put32(image, layout.section_table + 20, kRawAt);

  const size_t r = kRawAt;
  Put16(image, r + 14, 1), Put32(image, r + 16, 16), Put32(image, r + 20, 0x80000000u | kLevel2);  // RT_VERSION
  Put16(image, r + kLevel2 + 14, 1), Put32(image, r + kLevel2 + 16, 1), Put32(image, r + kLevel2 + 20, 0x80000000u | kLevel3);
  Put16(image, r + kLevel3 + 14, 1), Put32(image, r + kLevel3 + 16, 0x409), Put32(image, r + kLevel3 + 20, kDataEntry);
  Put32(image, r + kDataEntry, kRsrcRva + kVersionInfo), Put32(image, r + kDataEntry + 4, kVersionInfoSize);
  const size_t v = r + kVersionInfo;
  Put16(image, v, kVersionInfoSize), Put16(image, v + 2, 52), Put16(image, v + 4, 0);
  const char key[] = "VS_VERSION_INFO";
  for (size_t i = 0; i < sizeof key; ++i) Put16(image, v + 6 + 2 * i, static_cast<uint8_t>(key[i]));
  Put32(image, v + 40, 0xFEEF04BDu), Put32(image, v + 44, 0x10000);
  Put32(image, v + 48, (uint32_t{a} << 16) | b), Put32(image, v + 52, (uint32_t{c} << 16) | d);
  return image;
}

bool Read(const Bytes& image, FileVersion* out) { return windows::ReadPeFileVersion(std::span<const uint8_t>(image), out); }

TEST(PeVersion, BuiltImagesOfBothKinds) {
  for (bool pe32_plus : {false, true}) {
    SCOPED_TRACE(pe32_plus ? "PE32+" : "PE32");
    FileVersion v{};
    ASSERT_TRUE(Read(BuildImage(pe32_plus, 6, 10, 0, 65535), &v));
    EXPECT_EQ(v.major, 6);
    EXPECT_EQ(v.minor, 10);
    EXPECT_EQ(v.build, 0);
    EXPECT_EQ(v.revision, 65535);
  }
}

TEST(PeVersion, FixtureLibraries) {
  const std::string folder = test::PeFixtureFolder();
  if (!test::Exists(folder + "no_version.dll")) GTEST_SKIP() << "no PE fixtures: the build found no mingw windres and gcc";
  struct Case {
    const char* file;
    bool present;
    FileVersion expected;
  };
  const Case cases[] = {{"version_6_10_0_0.dll", true, {6, 10, 0, 0}},
                        {"version_1_2_3_4.dll", true, {1, 2, 3, 4}},
                        {"version_6_65535_7_8.dll", true, {6, 65535, 7, 8}},
                        {"no_version.dll", false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = test::ReadFile(folder + c.file);
    const Bytes image(text.begin(), text.end());
    FileVersion v{};
    ASSERT_EQ(Read(image, &v), c.present);
    if (!c.present) continue;
    EXPECT_EQ(v.major, c.expected.major);
    EXPECT_EQ(v.minor, c.expected.minor);
    EXPECT_EQ(v.build, c.expected.build);
    EXPECT_EQ(v.revision, c.expected.revision);
  }
}

TEST(PeVersion, EveryTruncation) {
  const Bytes whole = BuildImage(true, 1, 2, 3, 4);
  for (size_t length = 0; length < whole.size(); ++length) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    FileVersion v{};
    // The fixed part is the last thing in the image: every cut loses some of it.
    EXPECT_FALSE(Read(cut, &v)) << length;
  }
}

TEST(PeVersion, HostileOffsetsAndSizes) {
  const bool kind = true;
  const Layout layout = LayoutOf(kind);
  const size_t r = kRawAt;
  struct Case {
    const char* name;
    std::function<void(Bytes&)> spoil;
  };
  const Case cases[] = {
      {"NoMz", [](Bytes& b) { b[1] = 'Y'; }},
      {"PeHeaderPastTheEnd", [](Bytes& b) { Put32(b, 0x3C, 0xFFFFFFF0u); }},
      {"PeHeaderAtTheLastBytes", [](Bytes& b) { Put32(b, 0x3C, static_cast<uint32_t>(b.size() - 2)); }},
      {"NoPeSignature", [](Bytes& b) { b[kPeAt + 2] = 1; }},
      {"UnknownMagic", [](Bytes& b) { Put16(b, kOptionalAt, 0x107); }},
      {"NoSections", [](Bytes& b) { Put16(b, kCoffAt + 2, 0); }},
      {"CountlessSections", [](Bytes& b) { Put16(b, kCoffAt + 2, 0xFFFF); }},
      {"TwoDataDirectories", [=](Bytes& b) { Put32(b, layout.count, 2); }},
      {"OptionalHeaderTooShort", [](Bytes& b) { Put16(b, kCoffAt + 16, 120); }},
      {"OptionalHeaderHuge", [](Bytes& b) { Put16(b, kCoffAt + 16, 0xFFFF); }},
      {"NoResources", [=](Bytes& b) { Put32(b, layout.directories + 16, 0); }},
      {"ResourcesOutsideEverySection", [=](Bytes& b) { Put32(b, layout.directories + 16, 0x9000); }},
      {"SectionRawDataPastTheEnd", [=](Bytes& b) { Put32(b, layout.section_table + 20, 0xFFFFFF00u); }},
      {"SectionRawSizeHuge", [=](Bytes& b) { Put32(b, layout.section_table + 16, 0xFFFFFFFFu); Put32(b, layout.directories + 20, 0xFFFFFFFFu); Put16(b, r + kLevel2 + 14, 0xFFFF); }},
      {"SectionAddressWraps", [=](Bytes& b) { Put32(b, layout.section_table + 12, 0xFFFFFFF0u); Put32(b, layout.directories + 16, 0xFFFFFFF8u); }},
      {"RootEntriesPastTheResources", [=](Bytes& b) { Put16(b, r + 12, 0x7FFF); Put16(b, r + 14, 0x7FFF); }},
      {"NoVersionType", [=](Bytes& b) { Put32(b, r + 16, 3); }},
      {"VersionTypeAsName", [=](Bytes& b) { Put32(b, r + 16, 0x80000010u); }},
      {"TypeIsALeaf", [=](Bytes& b) { Put32(b, r + 20, kLevel2); }},
      {"SubdirectoryPastTheEnd", [=](Bytes& b) { Put32(b, r + 20, 0xFFFFFFF0u); }},
      {"SubdirectoryIsTheRoot", [=](Bytes& b) { Put32(b, r + kLevel2 + 20, 0x80000000u); }},
      {"LanguageIsASubdirectory", [=](Bytes& b) { Put32(b, r + kLevel3 + 20, 0x80000000u | kLevel3); }},
      {"DataEntryPastTheResources", [=](Bytes& b) { Put32(b, r + kLevel3 + 20, 0x7FFFFFF0u); }},
      {"DataRvaPastEverything", [=](Bytes& b) { Put32(b, r + kDataEntry, 0xFFFFFFF0u); }},
      {"DataRvaAtTheSectionEnd", [=](Bytes& b) { Put32(b, r + kDataEntry, kRsrcRva + kRsrcSize - 4); }},
      {"DataSizeTooSmall", [=](Bytes& b) { Put32(b, r + kDataEntry + 4, 40); }},
      {"BlockLongerThanItsData", [=](Bytes& b) { Put16(b, r + kVersionInfo, 0xFFFF); }},
      {"NoFixedPart", [=](Bytes& b) { Put16(b, r + kVersionInfo + 2, 0); }},
      {"WrongKey", [=](Bytes& b) { b[r + kVersionInfo + 6] = 'X'; }},
      {"WrongSignature", [=](Bytes& b) { Put32(b, r + kVersionInfo + 40, 0xFEEF04BCu); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes image = BuildImage(kind, 1, 2, 3, 4);
    c.spoil(image);
    FileVersion v{};
    EXPECT_FALSE(Read(image, &v));
  }
}

// Random damage to the headers and resources of a built image and of a real library: any answer
// is allowed, as long as the reader stays inside the bytes.
TEST(PeVersion, RandomDamageStaysInBounds) {
  std::vector<Bytes> originals = {BuildImage(false, 1, 2, 3, 4), BuildImage(true, 1, 2, 3, 4)};
  const std::string fixture = test::ReadFile(test::PeFixtureFolder() + "version_1_2_3_4.dll");
  if (!fixture.empty()) originals.emplace_back(fixture.begin(), fixture.end());
  std::mt19937 random(20261212);
  int found = 0;
  for (const Bytes& original : originals) {
    for (int round = 0; round < 20000; ++round) {
      Bytes image = original;
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int i = 0; i < flips; ++i) {
        // Headers and the resource tree are where offsets live: aim most of the damage there.
        const size_t span = random() % 2 == 0 ? std::min<size_t>(image.size(), 0x400) : image.size();
        image[random() % span] = static_cast<uint8_t>(random());
      }
      if (random() % 8 == 0) image.resize(random() % image.size());
      FileVersion v{};
      found += Read(image, &v) ? 1 : 0;
    }
  }
  EXPECT_GT(found, 0);  // most damage misses the parts that matter
}

// ---- How many reads a version costs ----------------------------------------------------------

// A byte source over memory that counts its reads, and refuses those longer than `longest`.
struct CountingSource final : bytes::ByteSource {
  CountingSource(const Bytes* of, size_t most = SIZE_MAX) : image(of), longest(most) {}
  const Bytes* image;
  size_t longest = SIZE_MAX;
  int reads = 0;

  uint64_t Size() const override { return image->size(); }
  bool ReadAt(uint64_t offset, void* out, size_t size) override {
    ++reads;
    if (size > longest || offset > image->size() || size > image->size() - offset) return false;
    std::memcpy(out, image->data() + offset, size);
    return true;
  }
  CountingSource& Source() { return *this; }
};

// The built image as a large library lays it out: its resource section at `raw_at` in the file,
// behind the code, and its version block `far` bytes into that section, behind other resources.
Bytes SpreadOut(bool pe32_plus, size_t raw_at, size_t far) {
  const Bytes built = BuildImage(pe32_plus, 1, 2, 3, 4);
  const Layout layout = LayoutOf(pe32_plus);
  Bytes image(raw_at + far + kVersionInfoSize, 0);
  std::copy(built.begin(), built.begin() + kRawAt, image.begin());
  std::copy(built.begin() + kRawAt, built.begin() + kRawAt + kVersionInfo, image.begin() + static_cast<std::ptrdiff_t>(raw_at));
  std::copy(built.begin() + kRawAt + kVersionInfo, built.end(), image.begin() + static_cast<std::ptrdiff_t>(raw_at + far));
  const uint32_t section_size = static_cast<uint32_t>(far + kVersionInfoSize);
  Put32(image, layout.section_table + 8, section_size);
  Put32(image, layout.section_table + 16, section_size);
  Put32(image, layout.section_table + 20, static_cast<uint32_t>(raw_at));
  Put32(image, raw_at + kDataEntry, kRsrcRva + static_cast<uint32_t>(far));
  return image;
}

// Headers and section table in one read, the resource tree in one more, the version block in a
// third: a few reads, not one for every field on the way.
TEST(PeVersion, AFewReadsOfTheFile) {
  struct Case {
    const char* name;
    Bytes image;
    int most_reads;
    bool built = true;  // version 1.2.3.4
  };
  std::vector<Case> cases = {
      {"everything in the first 4 KiB", BuildImage(true, 1, 2, 3, 4), 1},
      {"resources at 64 KiB", SpreadOut(true, 0x10000, kVersionInfo), 2},
      {"version 1 MiB into the resources", SpreadOut(true, 0x10000, 0x100000), 3},
      {"PE32, resources at 4 MiB, version 8 MiB in", SpreadOut(false, 0x400000, 0x800000), 3},
  };
  const std::string folder = test::PeFixtureFolder();
  for (const char* name : {"version_6_10_0_0.dll", "version_1_2_3_4.dll", "version_6_65535_7_8.dll"}) {
    const std::string text = test::ReadFile(folder + name);
    if (!text.empty()) cases.push_back({name, Bytes(text.begin(), text.end()), 4, false});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingSource counting{&c.image};
    FileVersion v{};
    ASSERT_TRUE(windows::ReadPeFileVersion(counting.Source(), &v));
    EXPECT_LE(counting.reads, c.most_reads);
    if (c.built) EXPECT_TRUE(v.major == 1 && v.minor == 2 && v.build == 3 && v.revision == 4);
    std::printf("%s: %d reads\n", c.name, counting.reads);
  }
}

// The windows change how the bytes are fetched, never the answer: over damaged images, the reader
// answers the same as when every window's read fails and each request is read on its own.
TEST(PeVersion, WindowsChangeNoAnswer) {
  std::vector<Bytes> originals = {BuildImage(false, 1, 2, 3, 4), SpreadOut(true, 0x2000, 0x3000)};
  const std::string fixture = test::ReadFile(test::PeFixtureFolder() + "version_1_2_3_4.dll");
  if (!fixture.empty()) originals.emplace_back(fixture.begin(), fixture.end());
  std::mt19937 random(20261213);
  int found = 0;
  for (const Bytes& original : originals) {
    for (int round = 0; round < 5000; ++round) {
      Bytes image = original;
      for (int i = 0, flips = 1 + static_cast<int>(random() % 4); i < flips; ++i) {
        image[random() % image.size()] = static_cast<uint8_t>(random());
      }
      if (random() % 8 == 0) image.resize(random() % image.size());
      FileVersion windowed{}, piecemeal{};
      const bool a = Read(image, &windowed);
      CountingSource narrow{&image, 128};  // no window fits; the version block (92 bytes) does
      const bool b = windows::ReadPeFileVersion(narrow.Source(), &piecemeal);
      ASSERT_EQ(a, b) << "round " << round;
      if (a) EXPECT_EQ(std::memcmp(&windowed, &piecemeal, sizeof windowed), 0) << "round " << round;
      found += a ? 1 : 0;
    }
  }
  EXPECT_GT(found, 0);
}

}  // namespace
}  // namespace pf
