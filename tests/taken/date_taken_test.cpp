// The date taken of hand-built photos of every format (the table of photo_cases.cpp), and the
// reader on hostile files: every one cut short at every length, the fields that lead to the date
// pointed outside the file or outside their own structure, an IFD cycle, walks longer than the
// budget, a source that fails halfway. Every read goes through CheckedSource, which fails the test
// on a read past the size, a first read that is not the head, or more than kReadBudget in all.
#include "taken/date_taken.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "checked_source.h"
#include "photo_fixtures.h"

namespace pf::taken {
namespace {

using fixtures::Fixture;

// The reader's memory: one block for every read of the tests, as a caller keeps one.
Scratch scratch;

std::optional<DateTaken> Read(const std::string& bytes, size_t fail_read = 0) {
  CheckedSource source(bytes, fail_read);
  return ReadDateTaken(source, scratch);
}

// The answer as one line, so that a failure shows both whole.
std::string Show(const std::optional<DateTaken>& date) {
  return fixtures::DateText(date) + " " + fixtures::OffsetText(date);
}

void Patch(std::string& bytes, const fixtures::Field& field, uint64_t value) {
  for (int i = 0; i < field.width; ++i) {
    const int shift = 8 * (field.big_endian ? field.width - 1 - i : i);
    bytes[field.at + i] = static_cast<char>((value >> shift) & 0xFF);
  }
}

class HandFixtureTest : public ::testing::TestWithParam<Fixture> {};

TEST_P(HandFixtureTest, ReadsItsDate) {
  const Fixture& f = GetParam();
  EXPECT_EQ(Show(Read(f.bytes)), Show(f.expected));
}

// Cut short anywhere, a photo gives its date (without its offset when the offset's text is cut
// off) or nothing, and never reads past the cut. Large
// fixtures are cut at every length around their fields and every 251 bytes elsewhere.
TEST_P(HandFixtureTest, CutShortAtEveryLength) {
  const Fixture& f = GetParam();
  std::vector<bool> cut(f.bytes.size(), f.bytes.size() <= 8192);
  for (size_t at = 0; at < f.bytes.size(); at += 251) cut[at] = true;
  for (const fixtures::Field& field : f.fields) {
    for (size_t at = field.at > 64 ? field.at - 64 : 0; at < std::min(f.bytes.size(), field.at + 64); ++at) cut[at] = true;
  }
  bool refused_once = !f.expected;
  for (size_t length = 0; length < f.bytes.size(); ++length) {
    if (!cut[length]) continue;
    const std::string prefix = f.bytes.substr(0, length);
    const auto date = Read(prefix);
    if (date) {  // the offset's text may be what was cut off
      ASSERT_EQ(fixtures::DateText(date), fixtures::DateText(f.expected)) << "cut at " << length;
      if (date->has_offset) {
        ASSERT_EQ(Show(date), Show(f.expected)) << "cut at " << length;
      }
    } else {
      refused_once = true;
    }
  }
  EXPECT_TRUE(refused_once) << "no cut took the date away";
}

// Each field that leads to the date, pointed at the end of the file, past it, and at the most its
// width holds: no date, and no read outside.
TEST_P(HandFixtureTest, FieldsPointedOutsideTheFile) {
  const Fixture& f = GetParam();
  for (const fixtures::Field& field : f.fields) {
    const uint64_t widest = field.width == 8 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << (8 * field.width)) - 1;
    for (uint64_t value : {uint64_t{f.bytes.size()}, uint64_t{f.bytes.size()} + 1, widest, widest - 3}) {
      if (value > widest) continue;
      std::string bytes = f.bytes;
      Patch(bytes, field, value);
      EXPECT_EQ(Show(Read(bytes)), Show(std::nullopt)) << field.name << " = " << value;
    }
  }
}

std::vector<Fixture> AllFixtures() {
  std::vector<Fixture> all = fixtures::HandFixtures();
  for (Fixture& f : fixtures::ReaderOnlyFixtures()) all.push_back(std::move(f));
  return all;
}

INSTANTIATE_TEST_SUITE_P(Formats, HandFixtureTest, ::testing::ValuesIn(AllFixtures()),
                         [](const auto& row) { return row.param.name; });

Fixture FindHand(const std::string& name) {
  for (Fixture& f : AllFixtures()) {
    if (f.name == name) return f;
  }
  ADD_FAILURE() << "no fixture " << name;
  return {};
}

const fixtures::Field& FieldOf(const Fixture& f, const std::string& name) {
  for (const fixtures::Field& field : f.fields) {
    if (field.name == name) return field;
  }
  ADD_FAILURE() << "no field " << name << " in " << f.name;
  return f.fields.front();
}

// Offsets inside the file but outside the structure that holds them: the Exif IFD of a JPEG
// pointed just past its Exif segment (at the quantisation table), the JPEG of a RAF made longer
// than the file, a CR3's CMT2 reaching past its uuid box.
TEST(DateTakenTest, OffsetsOutsideTheirStructure) {
  {
    Fixture f = FindHand("jpeg");
    const fixtures::Field& length = FieldOf(f, "APP1 length");
    const size_t segment_end = length.at + ((uint8_t(f.bytes[length.at]) << 8) | uint8_t(f.bytes[length.at + 1]));
    const size_t tiff_at = length.at + 2 + 6;
    Patch(f.bytes, FieldOf(f, "Exif IFD offset"), segment_end - tiff_at + 2);
    EXPECT_EQ(Show(Read(f.bytes)), Show(std::nullopt));
  }
  {
    Fixture f = FindHand("cr3");
    const fixtures::Field& size = FieldOf(f, "CMT2 size");
    const uint32_t cmt2 = (uint8_t(f.bytes[size.at]) << 24) | (uint8_t(f.bytes[size.at + 1]) << 16) |
                          (uint8_t(f.bytes[size.at + 2]) << 8) | uint8_t(f.bytes[size.at + 3]);
    Patch(f.bytes, size, cmt2 + 8);  // into the mdat that follows moov
    EXPECT_EQ(Show(Read(f.bytes)), Show(std::nullopt));
  }
  {
    Fixture f = FindHand("heic");
    Patch(f.bytes, FieldOf(f, "Exif extent length"), 4);  // the item's TIFF lies past it
    EXPECT_EQ(Show(Read(f.bytes)), Show(std::nullopt));
  }
}

// An IFD that names itself as the next one and as its own Exif IFD ends; so does an Exif IFD
// that points back at the first.
TEST(DateTakenTest, IfdCycles) {
  Fixture f = fixtures::Tiff({.texts = {.date = "", .offset = ""}});
  const uint32_t first = 8;
  // The first IFD: count, 2 entries, then the next IFD's offset.
  const fixtures::Field next{"next IFD", first + 2 + 2 * 12, 4, false};
  Patch(f.bytes, next, first);
  EXPECT_EQ(Show(Read(f.bytes)), Show(std::nullopt));
  Patch(f.bytes, FieldOf(f, "Exif IFD offset"), first);
  EXPECT_EQ(Show(Read(f.bytes)), Show(std::nullopt));
}

// A chain of long IFDs far apart, each pointing at a long Exif IFD without a date: the budget ends
// the walk before its end, and the reader gives up having read at most kReadBudget (CheckedSource).
TEST(DateTakenTest, WalkLongerThanTheBudget) {
  std::string bytes = "II*";
  bytes += '\0';
  const auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  bytes.resize(8);
  constexpr uint32_t kEntries = 1000, kSpacing = 70000;
  for (int ifd = 0; ifd < 6; ++ifd) {
    const uint32_t at = 100 + ifd * kSpacing;
    bytes.resize(at + 2 + kEntries * 12 + 4);
    if (ifd == 0) put32(4, at);
    bytes[at] = static_cast<char>(kEntries & 0xFF), bytes[at + 1] = static_cast<char>(kEntries >> 8);
    for (uint32_t e = 0; e < kEntries; ++e) bytes[at + 2 + e * 12] = 1;  // tag 1, nothing we read
    put32(at + 2 + kEntries * 12, ifd < 5 ? at + kSpacing : 0);
    // The first entry points at an Exif IFD half way to the next IFD, as long and as empty.
    const uint32_t exif = at + kSpacing / 2;
    bytes[at + 2] = 0x69, bytes[at + 3] = static_cast<char>(0x87), bytes[at + 4] = 4, put32(at + 6, 1), put32(at + 10, exif);
    bytes.resize(exif + 2 + kEntries * 12 + 4);
    bytes[exif] = static_cast<char>(kEntries & 0xFF), bytes[exif + 1] = static_cast<char>(kEntries >> 8);
    for (uint32_t e = 0; e < kEntries; ++e) bytes[exif + 2 + e * 12] = 1;
  }
  CheckedSource source(bytes);
  EXPECT_FALSE(ReadDateTaken(source, scratch));
  EXPECT_LE(source.total(), kReadBudget);
  EXPECT_GT(source.total(), kReadBudget - 12 * kEntries - 6) << "the budget, not the size, ended it";
}

// The far pieces of a photo are read where they lie, within the budget: a HEIC's Exif item 1 MiB
// into the file, a JPEG's Exif segment after two full APP2 segments.
TEST(DateTakenTest, FarPiecesWithinTheBudget) {
  {
    Fixture f = FindHand("heic_mdat_to_end");  // mdat runs to the end, so it may grow
    const fixtures::Field& offset = FieldOf(f, "Exif extent offset");
    const uint32_t item = (uint8_t(f.bytes[offset.at]) << 24) | (uint8_t(f.bytes[offset.at + 1]) << 16) |
                          (uint8_t(f.bytes[offset.at + 2]) << 8) | uint8_t(f.bytes[offset.at + 3]);
    const std::string item_bytes = f.bytes.substr(item);
    f.bytes.resize(item);
    f.bytes.resize(1 << 20, '\0');
    f.bytes += item_bytes;
    Patch(f.bytes, offset, 1 << 20);
    EXPECT_EQ(Show(Read(f.bytes)), Show(f.expected));
  }
  {
    const Fixture jpeg = FindHand("jpeg");
    std::string bytes = jpeg.bytes.substr(0, 2);
    for (int i = 0; i < 2; ++i) {
      bytes += "\xFF\xE2\xFF\xFF";
      bytes.append(0xFFFF - 2, 'x');
    }
    bytes += jpeg.bytes.substr(2);
    EXPECT_EQ(Show(Read(bytes)), Show(jpeg.expected));
  }
}

// A source that fails: the reader gives up on the file, and asks for nothing more, even where it
// had found a date in the first IFD before the read that failed (its Exif IFD's).
TEST(DateTakenTest, SourceThatFails) {
  const Fixture far = FindHand("tiff_exif_ifd_past_first_read");
  CheckedSource whole(far.bytes);
  ASSERT_EQ(Show(ReadDateTaken(whole, scratch)), Show(far.expected));
  ASSERT_GE(whole.reads(), 2u);
  for (size_t fail = 1; fail <= whole.reads(); ++fail) {
    CheckedSource failing(far.bytes, fail);
    EXPECT_FALSE(ReadDateTaken(failing, scratch)) << "read " << fail << " failed";
    EXPECT_EQ(failing.reads(), fail);
  }
  // The first IFD's date, then a next IFD far away (an empty one) whose read fails.
  Fixture first = fixtures::Tiff({.texts = {.date = "2001:01:01 01:01:01", .offset = ""}, .date_in_first_ifd = true});
  Patch(first.bytes, {"next IFD", 8 + 2 + 2 * 12, 4, false}, 100000);
  first.bytes.resize(100100);
  EXPECT_EQ(Show(Read(first.bytes)), "2001:01:01 01:01:01 -");
  EXPECT_EQ(Show(Read(first.bytes, 2)), Show(std::nullopt));
}

TEST(DateTakenTest, EmptyAndTinyFiles) {
  for (const std::string& bytes : {std::string(), std::string("\xFF"), std::string("\xFF\xD8\xFF"), std::string("II*")}) {
    EXPECT_FALSE(Read(bytes));
  }
  const std::string photo = FindHand("jpeg").bytes;
  MemorySource memory(photo.data(), photo.size());
  EXPECT_EQ(Show(ReadDateTaken(memory, scratch)), "2021:07:01 10:00:00 -");
}

}  // namespace
}  // namespace pf::taken
