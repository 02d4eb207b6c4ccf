// How the photo plug-in reads a photo, through its exports linked into the test: a stop request
// ends the read between two reads of the file, and another program may rename and delete the
// photo while it is open (on Windows, the share modes; run under Wine). The photo is a TIFF whose
// date lies past the first read, so that the reader reads the file twice.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "persianfields.h"
#include "photo_fixtures.h"
#include "photos/photo_source.h"
#include "test_support.h"

namespace pf {

namespace {

using test::U16;

std::string TwoReadPhoto() {
  return taken::fixtures::Tiff({.texts = {.date = "2021:07:01 10:00:05"}, .exif_ifd_gap = 100000}).bytes;
}

int32_t TakenYear(const std::string& path, int32_t* year) {
  const std::u16string wide = U16(path);
  return ContentGetValueW(wide.c_str(), 3, 0, year, sizeof *year, 0);
}

// The hook's calls; `action` runs at the first.
struct HookCalls {
  int count = 0;
  void (*action)(HookCalls*) = nullptr;
  std::string from, to;
  bool acted = false;
};

void OnBetweenReads(void* context) {
  auto* calls = static_cast<HookCalls*>(context);
  if (++calls->count == 1 && calls->action != nullptr) calls->action(calls);
}

class PhotoReads : public ::testing::Test {
 protected:
  void TearDown() override { photos::SetBetweenReadsHookForTest(nullptr, nullptr); }
  test::TempDir dir_;
};

TEST_F(PhotoReads, TwoReadsAnswer) {
  const std::string path = dir_.Join("far.tif");
  test::WriteFile(path, TwoReadPhoto());
  HookCalls calls;
  photos::SetBetweenReadsHookForTest(&OnBetweenReads, &calls);
  int32_t year = 0;
  EXPECT_EQ(TakenYear(path, &year), Numeric32);
  EXPECT_EQ(year, 1400);
  EXPECT_GE(calls.count, 1);  // the photo was read more than once
}

// The stop comes while the photo is open, after its first read: the second is never made.
TEST_F(PhotoReads, StopBetweenReads) {
  const std::string path = dir_.Join("far.tif");
  test::WriteFile(path, TwoReadPhoto());
  HookCalls calls;
  calls.action = [](HookCalls*) { ContentStopGetValueW(nullptr); };
  photos::SetBetweenReadsHookForTest(&OnBetweenReads, &calls);
  int32_t year = -7;
  EXPECT_EQ(TakenYear(path, &year), ResultFileError);
  EXPECT_EQ(year, -7);
  EXPECT_EQ(calls.count, 1);
  // The next call lowers the flag and reads the photo whole.
  calls.action = nullptr;
  EXPECT_EQ(TakenYear(path, &year), Numeric32);
  EXPECT_EQ(year, 1400);
}

// Another process renames the open photo and then deletes it under its new name; both succeed,
// the plug-in's read goes on, and once the call is over no name is left.
TEST_F(PhotoReads, RenamedAndDeletedWhileOpen) {
  HookCalls calls;
  calls.from = dir_.Join("held.tif");
  calls.to = dir_.Join("renamed.tif");
  test::WriteFile(calls.from, TwoReadPhoto());
  calls.action = [](HookCalls* c) {
    const std::string command =
        test::IsWindows() ? "cmd /c move \"" + c->from + "\" \"" + c->to + "\" >nul && cmd /c del \"" + c->to + "\""
                          : "mv '" + c->from + "' '" + c->to + "' && rm '" + c->to + "'";
    c->acted = std::system(command.c_str()) == 0;
    EXPECT_FALSE(test::Exists(c->from));
  };
  photos::SetBetweenReadsHookForTest(&OnBetweenReads, &calls);
  int32_t year = 0;
  EXPECT_EQ(TakenYear(calls.from, &year), Numeric32);
  EXPECT_EQ(year, 1400);
  EXPECT_GE(calls.count, 1);
  EXPECT_TRUE(calls.acted);
  EXPECT_FALSE(test::Exists(calls.from));
  EXPECT_FALSE(test::Exists(calls.to));
}

}  // namespace

}  // namespace pf
