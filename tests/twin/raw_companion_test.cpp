// Field 25 over fixture folders: each row lays out a folder, asks about one of its entries, and
// names the answer. Letter case on both sides, folders and dotless entries among the matches,
// names with two extensions, and paths longer than 259 units.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "field_test_util.h"
#include "test_support.h"

namespace pf {
namespace {

using test::GetValue;
using test::ValueBuffer;

// One entry a case lays out, named relative to the case's folder with '/' between parts (Native
// turns it into the platform's separator); folder picks a directory over a one-byte file.
struct Entry {
  const char* name;
  bool folder;
};

// One row: title becomes the test name (':' turned to '_'), the entries are made in order so a
// folder precedes what it holds, and asked names one of them.
struct RawCase {
  const char* title;
  std::vector<Entry> entries;  // what the folder holds, the asked entry included
  const char* asked;
  int32_t expected;  // 1 or 0 (as a Boolean), or ResultFileError
};

// Rows ending in ResultFileError ask an entry that is neither a JPG nor one of the raw extensions
// shown, so the call must fail and leave the buffer alone; the other rows expect a Boolean of 1 or
// 0.
const RawCase kRawCases[] = {
    {"JpegWithCr2", {{"IMG_0001.JPG", false}, {"IMG_0001.CR2", false}}, "IMG_0001.JPG", 1},
    {"JpegWithOnlyNef", {{"IMG_0001.JPG", false}, {"IMG_0001.NEF", false}}, "IMG_0001.JPG", 0},
    {"JpegAlone", {{"IMG_0001.JPG", false}, {"IMG_0002.CR2", false}}, "IMG_0001.JPG", 0},
    {"LowerJpegUpperRaw", {{"img_0001.jpg", false}, {"IMG_0001.cr2", false}}, "img_0001.jpg", 1},
    {"MixedCaseJpeg", {{"Img_0001.Jpg", false}, {"iMG_0001.rAw", false}}, "Img_0001.Jpg", 1},
    {"EveryRawExtension:Cam", {{"a.JPG", false}, {"a.cam", false}}, "a.JPG", 1},
    {"EveryRawExtension:Ccd", {{"a.jpg", false}, {"a.CCD", false}}, "a.jpg", 1},
    {"EveryRawExtension:Crw", {{"a.JPG", false}, {"A.Crw", false}}, "a.JPG", 1},
    {"RawWithJpeg", {{"IMG_0001.CRW", false}, {"IMG_0001.JPG", false}}, "IMG_0001.CRW", 1},
    {"RawWithLowerJpeg", {{"IMG_0001.CR2", false}, {"img_0001.jpg", false}}, "IMG_0001.CR2", 1},
    {"LowerRawWithUpperJpeg", {{"img_0001.raw", false}, {"IMG_0001.JPG", false}}, "img_0001.raw", 1},
    {"RawWithOnlyJpegFourLetters", {{"IMG_0001.CRW", false}, {"IMG_0001.JPEG", false}}, "IMG_0001.CRW", 0},
    {"RawAlone", {{"IMG_0001.RAW", false}}, "IMG_0001.RAW", 0},
    {"RawWithJpegFolder", {{"IMG_0001.CAM", false}, {"IMG_0001.JPG", true}}, "IMG_0001.CAM", 1},
    {"FolderNamedLikeRaw", {{"IMG_0001.JPG", false}, {"IMG_0001.RAW", true}}, "IMG_0001.JPG", 1},
    {"DotlessEntryIsPassedOver", {{"IMG_0001.JPG", false}, {"IMG_0001", false}, {"IMG_0001.CR2", false}}, "IMG_0001.JPG", 1},
    {"DotlessEntryAlone", {{"IMG_0001.JPG", false}, {"IMG_0001", false}}, "IMG_0001.JPG", 0},
    {"DotlessFolderAlone", {{"IMG_0001.JPG", false}, {"img_0001", true}}, "IMG_0001.JPG", 0},
    {"LongerStemIsNoTwin", {{"IMG_0001.JPG", false}, {"IMG_00011.CR2", false}, {"IMG_000.CR2", false}}, "IMG_0001.JPG", 0},
    {"LastExtensionCounts", {{"IMG_0001.JPG", false}, {"IMG_0001.CR2.xmp", false}}, "IMG_0001.JPG", 0},
    {"TwoExtensionsLastRaw", {{"IMG_0001.JPG", false}, {"IMG_0001.edit.CR2", false}}, "IMG_0001.JPG", 1},
    {"DoubleExtensionAlone", {{"IMG.CR2.JPG", false}}, "IMG.CR2.JPG", 0},
    {"DoubleExtensionWithCrw", {{"IMG.CR2.JPG", false}, {"IMG.CR2.CRW", false}}, "IMG.CR2.JPG", 1},
    // IMG.CR2 has the stem IMG: it is the stem of the pattern alone, not a raw twin of IMG.CR2.JPG.
    {"DoubleExtensionStemAlone", {{"IMG.CR2.JPG", false}, {"IMG.CR2", false}}, "IMG.CR2.JPG", 0},
    {"WildcardLettersAreLiteral", {{"IMG[1].JPG", false}, {"IMG1.CR2", false}}, "IMG[1].JPG", 0},
    {"Png", {{"IMG_0001.PNG", false}, {"IMG_0001.CR2", false}}, "IMG_0001.PNG", ResultFileError},
    {"JpegFourLetters", {{"IMG_0001.JPEG", false}, {"IMG_0001.CR2", false}}, "IMG_0001.JPEG", ResultFileError},
    {"Nef", {{"IMG_0001.NEF", false}, {"IMG_0001.JPG", false}}, "IMG_0001.NEF", ResultFileError},
    {"TrailingBlank", {{"IMG_0001.JPG ", false}, {"IMG_0001.CR2", false}}, "IMG_0001.JPG ", ResultFileError},
    {"NoDotInName", {{"IMG_0001", false}, {"IMG_0001.CR2", false}}, "IMG_0001", ResultFileError},
    {"DotOnlyInFolderName", {{"Photos.2020", true}, {"Photos.2020/IMG", false}}, "Photos.2020/IMG", ResultFileError},
    {"FolderNamedJpeg", {{"Album.JPG", true}, {"Album.CR2", false}}, "Album.JPG", 1},
};

// Copies relative and swaps each '/' for test::Separator(), e.g. "Photos.2020/IMG" stays as is
// where the separator is '/'.
std::string Native(const std::string& relative) {
  std::string out = relative;
  for (char& c : out) {
    if (c == '/') c = test::Separator();
  }
  return out;
}

class RawCompanion : public ::testing::TestWithParam<RawCase> {};

// Each row gets a fresh TempDir, so no case sees another's entries.
TEST_P(RawCompanion, Answer) {
  const RawCase& c = GetParam();
  // The entry "IMG_0001.JPG " could not keep its trailing blank there, so the row would not test
  // what it names.
  if (test::IsWindows() && std::string(c.title) == "TrailingBlank")
    GTEST_SKIP() << "Windows drops a trailing blank from a file name";
  test::TempDir dir;
  // Entries are made in table order; a nested name such as "Photos.2020/IMG" needs its folder
  // listed before it.
  for (const Entry& e : c.entries) {
    const std::string path = dir.Join(Native(e.name));
    if (e.folder) {
      ASSERT_TRUE(test::MakeDir(path)) << path;
    } else {
      test::WriteFile(path, "x");
    }
  }
  ValueBuffer buffer;
  const int32_t result = GetValue(dir.Join(Native(c.asked)), 25, &buffer);
  // A failing call must leave the buffer untouched, not just return the error code.
  if (c.expected == ResultFileError) {
    EXPECT_EQ(result, ResultFileError);
    EXPECT_TRUE(buffer.Untouched());
  } else {
    ASSERT_EQ(result, Boolean);
    EXPECT_EQ(buffer.As<int32_t>(), c.expected);
    // The byte after the four-byte answer must still hold test::kFill: the call wrote no more than
    // its Boolean.
    EXPECT_EQ(buffer.bytes[4], test::kFill);
  }
}

// Test names may hold only letters, digits and '_', so "EveryRawExtension:Cam" is named
// "EveryRawExtension_Cam".
INSTANTIATE_TEST_SUITE_P(Folders, RawCompanion, ::testing::ValuesIn(kRawCases), [](const auto& info) {
  std::string name = info.param.title;
  for (char& ch : name) {
    if (ch == ':') ch = '_';
  }
  return name;
});

// The same table from kept listings: every case's folder is listed by its first call and answered
// from the kept listing by the second, and both answers are the table's.
TEST(RawCompanionSettled, KeptListingsAnswerAsTheTable) {
  // All rows share one TempDir, each in a folder named like its test, so every row is laid out
  // before any question is asked.
  test::TempDir dir;
  std::vector<const RawCase*> cases;
  for (const RawCase& c : kRawCases) {
    // The same skip as in RawCompanion.Answer, for the same trailing-blank row.
    if (test::IsWindows() && std::string(c.title) == "TrailingBlank") continue;
    std::string folder = c.title;
    for (char& ch : folder) {
      if (ch == ':') ch = '_';
    }
    ASSERT_TRUE(test::MakeDir(dir.Join(folder)));
    for (const Entry& e : c.entries) {
      // The row's entries go under its own folder, so a nested name gains one more level.
      const std::string path = dir.Join(folder + test::Separator() + Native(e.name));
      if (e.folder) {
        ASSERT_TRUE(test::MakeDir(path)) << path;
      } else {
        test::WriteFile(path, "x");
      }
    }
    cases.push_back(&c);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  for (const RawCase* c : cases) {
    SCOPED_TRACE(c->title);
    std::string folder = c->title;
    for (char& ch : folder) {
      if (ch == ':') ch = '_';
    }
    const std::string asked = dir.Join(folder + test::Separator() + Native(c->asked));
    // Call 0 is the first question in that folder and call 1 follows it at once; both must give
    // the table's answer.
    for (int call = 0; call < 2; ++call) {
      ValueBuffer buffer;
      const int32_t result = GetValue(asked, 25, &buffer);
      // Only the result is checked on failure here; the buffer is checked by RawCompanion.Answer.
      if (c->expected == ResultFileError) {
        EXPECT_EQ(result, ResultFileError);
      } else {
        ASSERT_EQ(result, Boolean);
        EXPECT_EQ(buffer.As<int32_t>(), c->expected) << "call " << call;
      }
    }
  }
}

// Only a raw file exists: a twin alone does not make the missing JPEG answerable, so the call
// fails and writes nothing.
TEST(RawCompanionLookup, NeedsTheAskedEntryItself) {
  test::TempDir dir;
  test::WriteFile(dir.Join("IMG_0001.CR2"), "x");
  ValueBuffer buffer;
  EXPECT_EQ(GetValue(dir.Join("IMG_0001.JPG"), 25, &buffer), ResultFileError);
  EXPECT_TRUE(buffer.Untouched());
}

// Paths longer than 259 units: Windows takes them with the \\?\ prefix.
std::string LongForm(const std::string& path) { return test::IsWindows() ? "\\\\?\\" + path : path; }

TEST(RawCompanionLongPath, WholePathCounts) {
  test::TempDir dir;
  const std::string base = LongForm(dir.path());
  // Folder names of 100 letters until the folder's path passes 300 units.
  std::string folder = base;
  // Each step adds a separator and 100 letters, 101 units; from a base of 60 units three steps
  // give 363, past 300.
  while (folder.size() < 300) {
    folder += test::Separator() + std::string(100, 'd');
    ASSERT_TRUE(test::MakeDir(folder)) << folder.size();
  }
  const std::string sep(1, test::Separator());
  test::WriteFile(folder + sep + "IMG_0001.JPG", "x");
  test::WriteFile(folder + sep + "IMG_0001.CR2", "x");
  test::WriteFile(folder + sep + "IMG_0002.JPG", "x");
  // A raw file whose JPEG differs only in letter case is twinned (1), while IMG_0004.CRW has no
  // JPEG (0).
  test::WriteFile(folder + sep + "IMG_0003.RAW", "x");
  test::WriteFile(folder + sep + "img_0003.jpg", "x");
  test::WriteFile(folder + sep + "IMG_0004.CRW", "x");
  struct Case {
    const char* name;
    int32_t expected;
  };
  // Both directions are asked: JPEG to raw for IMG_0001.JPG and raw to JPEG for IMG_0003.RAW and
  // IMG_0001.CR2.
  for (const Case& c : {Case{"IMG_0001.JPG", 1}, Case{"IMG_0002.JPG", 0}, Case{"IMG_0003.RAW", 1},
                        Case{"IMG_0001.CR2", 1}, Case{"IMG_0004.CRW", 0}}) {
    SCOPED_TRACE(c.name);
    ValueBuffer buffer;
    ASSERT_EQ(GetValue(folder + sep + c.name, 25, &buffer), Boolean);
    EXPECT_EQ(buffer.As<int32_t>(), c.expected);
  }
}

// The first 259 units of this path end in "IMG.JPG" inside a folder name, and a raw file IMG.CR2
// lies beside that folder: a pattern made from those units would search the wrong folder and
// answer 1 for a PNG.
TEST(RawCompanionLongPath, CutInsideAFolderNameFindsNothing) {
  test::TempDir dir;
  const std::string base = LongForm(dir.path());
  const std::string sep(1, test::Separator());
  // Lengths are counted in UTF-16 units, the unit of the 259 limit; the padding letters add one
  // unit each.
  const size_t base_units = test::U16(base).size();
  // Keeps the padding name at least one letter long: it has 259 - 9 - base_units letters.
  ASSERT_LT(base_units + 2 + 7, 259u);
  // base_units + 1 + (250 - base_units) + 1 + 7 = 259, so the path of "IMG.JPG" inside this folder
  // is exactly 259 units, as the next line asserts.
  std::string padding_folder = base + sep + std::string(259 - 7 - base_units - 2, 'p');
  ASSERT_TRUE(test::MakeDir(padding_folder));
  ASSERT_EQ(test::U16(padding_folder + sep + "IMG.JPG").size(), 259u);
  // The trap's name starts with "IMG.JPG", so the first 259 units of any path inside it end in
  // "IMG.JPG".
  const std::string trap = padding_folder + sep + "IMG.JPG_folder";
  ASSERT_TRUE(test::MakeDir(trap));
  // This raw file would be IMG.JPG's twin, and would make the PNG's answer 1 if those 259 units
  // were searched.
  test::WriteFile(padding_folder + sep + "IMG.CR2", "x");
  test::WriteFile(trap + sep + "photo.PNG", "x");
  test::WriteFile(trap + sep + "photo.JPG", "x");

  ValueBuffer png, jpg;
  // The PNG is no JPEG or raw file, so the call fails whatever lies beside the trap.
  EXPECT_EQ(GetValue(trap + sep + "photo.PNG", 25, &png), ResultFileError);
  EXPECT_TRUE(png.Untouched());
  // photo.JPG has no raw twin in the trap, so the answer is 0, not the 1 that IMG.CR2 would give.
  ASSERT_EQ(GetValue(trap + sep + "photo.JPG", 25, &jpg), Boolean);
  EXPECT_EQ(jpg.As<int32_t>(), 0);
}

}  // namespace
}  // namespace pf
