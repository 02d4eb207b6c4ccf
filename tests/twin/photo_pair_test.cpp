// Today's photo pairs over fixture folders: each row lays out a folder, asks about one entry and
// names the kind, the presence and the other file's name; asked twice, so that the second answer
// comes from the kept listing. Then changes between calls, a bare name, and field 25's answers for
// the same files, which stay as they were whichever is asked first.
#include "twin/photo_pair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "twin/raw_companion.h"
#include "twin/snapshot_cache.h"
#include "persianfields.h"
#include "test_support.h"

namespace pf {
namespace {

using test::U16;
using test::U8;

struct Entry {
  const char* name;
  bool folder;
};

struct PairCase {
  const char* title;
  std::vector<Entry> entries;  // what the folder holds, the asked entry included
  const char* asked;
  PairKind kind;
  PairPresence presence;
  const char* partner;       // "" without one
  bool case_sensitive_only;  // two spellings of one name: not on Windows
};

constexpr PairKind kJ = PairKind::kJpeg, kR = PairKind::kRaw, kN = PairKind::kNeither;
constexpr PairPresence kBoth = PairPresence::kJpegAndRaw, kJOnly = PairPresence::kJpegOnly,
                       kROnly = PairPresence::kRawOnly, kUnknown = PairPresence::kUnknown;

// clang-format off
const PairCase kPairCases[] = {
    {"JpegWithNef", {{"IMG_0001.JPG", false}, {"IMG_0001.NEF", false}}, "IMG_0001.JPG", kJ, kBoth, "IMG_0001.NEF", false},
    {"LowerJpegWithLowerDng", {{"dsc_1.jpg", false}, {"dsc_1.dng", false}}, "dsc_1.jpg", kJ, kBoth, "dsc_1.dng", false},
    {"UpperJpegWithMixedCr3", {{"A.JPG", false}, {"A.Cr3", false}}, "A.JPG", kJ, kBoth, "A.Cr3", false},
    {"JpegFourLettersWithArw", {{"b.JPEG", false}, {"b.arw", false}}, "b.JPEG", kJ, kBoth, "b.arw", false},
    {"ArwWithJpegFourLetters", {{"b.ARW", false}, {"b.jpeg", false}}, "b.ARW", kR, kBoth, "b.jpeg", false},
    {"X3fAnd3frWithJpeg", {{"c.x3f", false}, {"c.jpg", false}, {"d.3FR", false}}, "c.x3f", kR, kBoth, "c.jpg", false},
    {"StemOtherCase", {{"img.jpg", false}, {"IMG.NEF", false}}, "img.jpg", kJ, kBoth, "IMG.NEF", false},
    {"PersianStem", {{"عکس.jpg", false}, {"عکس.RW2", false}}, "عکس.jpg", kJ, kBoth, "عکس.RW2", false},
    // The list's order picks one: CR3 before NEF before RAW; .jpg before .jpeg.
    {"SeveralRawsListOrder", {{"IMG.jpg", false}, {"IMG.RAW", false}, {"IMG.NEF", false}, {"IMG.CR3", false}},
     "IMG.jpg", kJ, kBoth, "IMG.CR3", false},
    {"SeveralJpegsListOrder", {{"IMG.NEF", false}, {"IMG.jpeg", false}, {"IMG.JPG", false}}, "IMG.NEF", kR, kBoth,
     "IMG.JPG", false},
    {"SeveralJpegsAskedTheSecond", {{"IMG.NEF", false}, {"IMG.jpeg", false}, {"IMG.JPG", false}}, "IMG.jpeg", kJ,
     kBoth, "IMG.NEF", false},
    // Two spellings on a file system that keeps both: by their units ('N' before 'n').
    {"TwoSpellingsByUnits", {{"IMG.jpg", false}, {"IMG.nef", false}, {"IMG.NEF", false}}, "IMG.jpg", kJ, kBoth,
     "IMG.NEF", true},
    {"FolderCounts", {{"IMG.jpg", false}, {"IMG.NEF", true}}, "IMG.jpg", kJ, kBoth, "IMG.NEF", false},
    {"JpegAlone", {{"IMG.jpg", false}, {"IMG.png", false}, {"IMG_1.NEF", false}}, "IMG.jpg", kJ, kJOnly, "", false},
    {"RawAlone", {{"IMG.ORF", false}, {"IMG.tif", false}}, "IMG.ORF", kR, kROnly, "", false},
    {"LongerOrShorterStem", {{"IMG_0001.jpg", false}, {"IMG_00011.NEF", false}, {"IMG_000.NEF", false}},
     "IMG_0001.jpg", kJ, kJOnly, "", false},
    {"SidecarIsNoRaw", {{"IMG.jpg", false}, {"IMG.NEF.xmp", false}}, "IMG.jpg", kJ, kJOnly, "", false},
    // The stem is all before the last dot: IMG.edit.NEF has the stem IMG.edit (field 25 differs).
    {"TwoExtensionsOtherStem", {{"IMG.jpg", false}, {"IMG.edit.NEF", false}}, "IMG.jpg", kJ, kJOnly, "", false},
    {"TwoExtensionsSameStem", {{"IMG.edit.jpg", false}, {"IMG.edit.NEF", false}}, "IMG.edit.jpg", kJ, kBoth,
     "IMG.edit.NEF", false},
    {"StemAloneIsNoPair", {{"IMG.jpg", false}, {"IMG", false}}, "IMG.jpg", kJ, kJOnly, "", false},
    {"WildcardLettersAreLiteral", {{"IMG[1].jpg", false}, {"IMG1.NEF", false}}, "IMG[1].jpg", kJ, kJOnly, "", false},
    {"NoExtension", {{"IMG", false}, {"IMG.NEF", false}}, "IMG", kN, kUnknown, "", false},
    {"NoExtensionOnlyALeadingDot", {{".nef", false}, {".jpg", false}}, ".nef", kN, kUnknown, "", false},
    {"OtherExtensionPng", {{"IMG.png", false}, {"IMG.NEF", false}}, "IMG.png", kN, kUnknown, "", false},
    {"OtherExtensionTrailingBlank", {{"IMG.jpg ", false}, {"IMG.NEF", false}}, "IMG.jpg ", kN, kUnknown, "", true},
    {"NoExtensionDotInFolderName", {{"Photos.jpg", true}, {"Photos.jpg/IMG", false}}, "Photos.jpg/IMG", kN,
     kUnknown, "", false},
};
// clang-format on

std::string Native(const std::string& relative) {
  std::string out = relative;
  for (char& c : out) {
    if (c == '/') c = test::Separator();
  }
  return out;
}

PhotoPairAnswer Ask(const std::string& path) {
  const std::u16string wide = U16(path);
  return AskPhotoPair(PhotoPairQuestion{wide.c_str(), wide.size()});
}

void ExpectAnswer(const PhotoPairAnswer& a, PairKind kind, PairPresence presence, const std::string& partner) {
  EXPECT_EQ(a.presence, presence);
  if (presence != PairPresence::kUnknown) EXPECT_EQ(a.kind, kind);
  EXPECT_EQ(U8(std::u16string(a.partner, a.partner_length)), partner);
  EXPECT_EQ(a.partner[a.partner_length], u'\0');
}

class PhotoPair : public ::testing::TestWithParam<PairCase> {};

TEST_P(PhotoPair, Answers) {
  const PairCase& c = GetParam();
  if (c.case_sensitive_only && test::IsWindows()) GTEST_SKIP() << "Windows keeps one spelling of a name";
  ForgetFolderSnapshots();
  test::TempDir dir;
  for (const Entry& e : c.entries) {
    const std::string path = dir.Join(Native(e.name));
    if (e.folder) {
      ASSERT_TRUE(test::MakeDir(path)) << path;
    } else {
      test::WriteFile(path, "x");
    }
  }
  const std::string asked = dir.Join(Native(c.asked));
  {
    SCOPED_TRACE("listed");
    ExpectAnswer(Ask(asked), c.kind, c.presence, c.partner);
  }
  {
    SCOPED_TRACE("from the kept listing");
    ExpectAnswer(Ask(asked), c.kind, c.presence, c.partner);
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, PhotoPair, ::testing::ValuesIn(kPairCases),
                         [](const auto& info) { return std::string(info.param.title); });

// Names added and removed between calls show at the next call, the order of the list kept.
TEST(PhotoPairChanges, ShowAtTheNextCall) {
  ForgetFolderSnapshots();
  test::TempDir dir;
  const std::string jpeg = dir.Join("IMG.jpg");
  test::WriteFile(jpeg, "x");
  ExpectAnswer(Ask(jpeg), kJ, kJOnly, "");
  struct Step {
    const char* name;
    bool add;
    PairPresence presence;
    const char* partner;
  };
  const Step kSteps[] = {
      {"IMG.NEF", true, kBoth, "IMG.NEF"},
      {"IMG.txt", true, kBoth, "IMG.NEF"},
      {"IMG.CR3", true, kBoth, "IMG.CR3"},
      {"IMG.CR3", false, kBoth, "IMG.NEF"},
      {"IMG.NEF", false, kJOnly, ""},
      {"IMG.arw", true, kBoth, "IMG.arw"},
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(std::string(s.add ? "add " : "remove ") + s.name);
    if (s.add) {
      test::WriteFile(dir.Join(s.name), "x");
    } else {
      ASSERT_TRUE(test::RemoveFile(dir.Join(s.name)));
    }
    ExpectAnswer(Ask(jpeg), kJ, s.presence, s.partner);
  }
  ExpectAnswer(Ask(dir.Join("IMG.arw")), kR, kBoth, "IMG.jpg");
  ASSERT_TRUE(test::Rename(jpeg, dir.Join("IMG.jpeg")));
  ExpectAnswer(Ask(dir.Join("IMG.arw")), kR, kBoth, "IMG.jpeg");
  ASSERT_TRUE(test::RemoveFile(dir.Join("IMG.jpeg")));
  ExpectAnswer(Ask(dir.Join("IMG.arw")), kR, kROnly, "");
}

// A bare name has no folder to list: it is searched in the current folder, by the same rules.
TEST(PhotoPairBareName, IsSearched) {
  test::TempDir dir;
  for (const char* name : {"IMG.jpg", "IMG.NEF", "IMG.CR2", "IMG.edit.DNG", "OTHER.jpg", "IMG"}) test::WriteFile(dir.Join(name), "x");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::u8path(dir.path()));
  const PhotoPairAnswer jpeg = Ask("IMG.jpg");
  const PhotoPairAnswer raw = Ask("IMG.NEF");
  const PhotoPairAnswer other = Ask("OTHER.jpg");
  std::filesystem::current_path(before);
  ExpectAnswer(jpeg, kJ, kBoth, "IMG.CR2");
  ExpectAnswer(raw, kR, kBoth, "IMG.jpg");
  ExpectAnswer(other, kJ, kJOnly, "");
}

// Field 25 for the same files, in this process (the same kept listings) and through the plug-in
// library: its own list and answers, whether pairs or field 25 are asked first of a folder.
TEST(PhotoPairField25, AnswersAsBefore) {
  struct Row {
    const char* name;
    PairPresence pair;
    TwinAnswer field25;
  };
  const Row kRows[] = {
      {"IMG_1.JPG", kBoth, TwinAnswer::kNo},
      {"IMG_1.NEF", kBoth, TwinAnswer::kError},
      {"IMG_2.jpg", kBoth, TwinAnswer::kNo},
      {"IMG_2.dng", kBoth, TwinAnswer::kError},
      {"IMG_3.Jpg", kBoth, TwinAnswer::kNo},
      {"IMG_3.CR3", kBoth, TwinAnswer::kError},
      {"IMG_4.JPG", kBoth, TwinAnswer::kNo},
      {"IMG_4.arw", kBoth, TwinAnswer::kError},
      {"IMG_5.JPG", kBoth, TwinAnswer::kYes},
      {"IMG_5.CR2", kBoth, TwinAnswer::kYes},
      {"IMG_6.jpeg", kBoth, TwinAnswer::kError},
      {"IMG_6.crw", kBoth, TwinAnswer::kNo},
      {"IMG_7.JPG", kJOnly, TwinAnswer::kYes},
      {"IMG_7.edit.RAW", kROnly, TwinAnswer::kNo},
      {"IMG_8.JPG", kJOnly, TwinAnswer::kNo},
      {"IMG_8.CR2.xmp", kUnknown, TwinAnswer::kError},
  };
  for (const bool pairs_first : {true, false}) {
    SCOPED_TRACE(pairs_first ? "pairs asked first" : "field 25 asked first");
    ForgetFolderSnapshots();
    test::TempDir dir;
    for (const Row& r : kRows) test::WriteFile(dir.Join(r.name), "x");
    for (int round = 0; round < 2; ++round) {
      for (const Row& r : kRows) {
        SCOPED_TRACE(r.name);
        const std::string path = dir.Join(r.name);
        const std::u16string wide = U16(path);
        if (pairs_first == (round == 0)) {
          EXPECT_EQ(Ask(path).presence, r.pair);
        } else {
          EXPECT_EQ(TwinExists(wide.c_str(), wide.size()), r.field25);
          int32_t present = -7;
          const int32_t type = test::Plugin().GetValueW(wide.c_str(), 25, 0, &present, sizeof present, 0);
          if (r.field25 == TwinAnswer::kError) {
            EXPECT_EQ(type, ResultFileError);
          } else {
            EXPECT_EQ(type, Boolean);
            EXPECT_EQ(present, r.field25 == TwinAnswer::kYes ? 1 : 0);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace pf
