// The photo plug-in's fields 7 (rawpair) and 8 (pairname) through its real export table (the
// native library, and the DLL under Wine): today's raw formats in any letter case, the first raw
// of the list's order as the pair's name, answers at once even under DelayIfSlow, and nothing
// written past a capacity or for a file without an answer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "persianfields.h"
#include "photo_plugin_loader.h"
#include "test_support.h"

namespace pf {
namespace {

using test::U16;
using test::U8;

constexpr int32_t kRawPair = 7, kPairName = 8;
constexpr unsigned char kFill = 0xA5;

using test::Photos;

// A field's answer into `capacity` bytes and 16 guard bytes: the type, the text (narrow or wide)
// and whether everything past the written text stayed as it was.
struct Answer {
  int32_t type;
  std::string text;
  bool untouched_after;  // past the capacity; and everywhere for a result code
};
Answer Get(const std::string& path, int32_t index, int32_t capacity = 512, int32_t flags = 0) {
  std::vector<unsigned char> bytes(static_cast<size_t>(capacity < 0 ? 0 : capacity) + 16, kFill);
  const std::u16string wide = U16(path);
  Answer a{Photos().GetValueW(wide.c_str(), index, 0, bytes.data(), capacity, flags), "", true};
  const size_t from = a.type > 0 ? static_cast<size_t>(capacity) : 0;
  for (size_t i = from; i < bytes.size(); ++i) a.untouched_after = a.untouched_after && bytes[i] == kFill;
  if (a.type == MultipleChoice) a.text = reinterpret_cast<const char*>(bytes.data());
  if (a.type == WideString) {
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      char16_t unit;
      std::memcpy(&unit, &bytes[i], 2);
      if (unit == 0) break;
      units += unit;
    }
    a.text = U8(units);
  }
  return a;
}

class PairFields : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"IMG_1.JPG", "IMG_1.NEF", "IMG_1.cr3", "img_2.jpeg", "IMG_2.Dng", "IMG_3.jpg", "IMG_4.ARW",
                             "IMG_5.RAF", "IMG_5.jpeg", "IMG_5.JPG", "notes.txt", "IMG_6.heic", "IMG_6.NEF"})
      test::WriteFile(dir_.Join(name), "x");
  }
  test::TempDir dir_;
};

TEST_F(PairFields, TodaysRawFormats) {
  const struct {
    const char* name;
    const char* rawpair;  // nullptr: ResultFileError
    const char* pairname;
  } kRows[] = {
      {"IMG_1.JPG", "JPEG and raw", "IMG_1.cr3"},  // CR3 comes before NEF in the list
      {"IMG_1.NEF", "JPEG and raw", "IMG_1.JPG"},
      {"IMG_1.cr3", "JPEG and raw", "IMG_1.JPG"},
      {"img_2.jpeg", "JPEG and raw", "IMG_2.Dng"},
      {"IMG_2.Dng", "JPEG and raw", "img_2.jpeg"},
      {"IMG_3.jpg", "JPEG only", nullptr},
      {"IMG_4.ARW", "raw only", nullptr},
      {"IMG_5.RAF", "JPEG and raw", "IMG_5.JPG"},  // .jpg before .jpeg
      {"IMG_6.NEF", "raw only", nullptr},          // a HEIF is no JPEG
      {"IMG_6.heic", nullptr, nullptr},
      {"notes.txt", nullptr, nullptr},
      {"missing.jpg", nullptr, nullptr},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    const std::string path = dir_.Join(row.name);
    for (const int32_t flags : {int32_t{0}, int32_t{DelayIfSlow}}) {  // never delayed: the kept listing answers
      const Answer pair = Get(path, kRawPair, 512, flags);
      EXPECT_TRUE(pair.untouched_after);
      if (row.rawpair == nullptr) {
        EXPECT_EQ(pair.type, ResultFileError);
      } else {
        EXPECT_EQ(pair.type, MultipleChoice);
        EXPECT_EQ(pair.text, row.rawpair);
      }
      const Answer name = Get(path, kPairName, 512, flags);
      EXPECT_TRUE(name.untouched_after);
      if (row.pairname == nullptr) {
        EXPECT_EQ(name.type, ResultFileError);
      } else {
        EXPECT_EQ(name.type, WideString);
        EXPECT_EQ(name.text, row.pairname);
      }
    }
  }
  // A raw that comes later is seen at the next call.
  test::WriteFile(dir_.Join("IMG_3.ORF"), "x");
  EXPECT_EQ(Get(dir_.Join("IMG_3.jpg"), kRawPair).text, "JPEG and raw");
  EXPECT_EQ(Get(dir_.Join("IMG_3.jpg"), kPairName).text, "IMG_3.ORF");
}

// Every capacity from -2 to 24: the value fits, cut and terminated inside, or ResultFileError with
// nothing written.
TEST_F(PairFields, NothingPastTheCapacity) {
  const std::string path = dir_.Join("IMG_1.NEF");
  for (int32_t capacity = -2; capacity <= 24; ++capacity) {
    SCOPED_TRACE(capacity);
    const Answer pair = Get(path, kRawPair, capacity);
    EXPECT_TRUE(pair.untouched_after);
    if (capacity < 1) EXPECT_EQ(pair.type, ResultFileError);
    else EXPECT_EQ(pair.text, std::string("JPEG and raw").substr(0, static_cast<size_t>(capacity - 1)));
    const Answer name = Get(path, kPairName, capacity);
    EXPECT_TRUE(name.untouched_after);
    if (capacity < 2) EXPECT_EQ(name.type, ResultFileError);
    else EXPECT_EQ(name.text, std::string("IMG_1.JPG").substr(0, static_cast<size_t>(capacity / 2 - 1)));
  }
}

}  // namespace
}  // namespace pf
