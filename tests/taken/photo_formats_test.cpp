// The one list of photo names: every format the reader knows, any letter case, names as bytes.
#include "taken/photo_formats.h"

#include <gtest/gtest.h>

#include <string>

namespace pf::taken {
namespace {

bool Photo(const std::string& name) { return IsPhotoName(name.data(), name.size()); }

TEST(PhotoFormatsTest, EveryFormatTheReaderKnows) {
  for (const char* name : {"a.jpg", "a.JPEG", "a.jpe", "a.tif", "a.TIFF", "a.cr2", "a.CR3", "a.nef", "a.arw",
                           "a.dng", "a.orf", "a.rw2", "a.raf", "a.pef", "a.heic", "a.HEIF", "a.hif", "a.avif",
                           "a.AvIf", "a.png", "a.PNG", "a.webp", "a.WebP", "/dir.x/IMG_1.JPG"}) {
    EXPECT_TRUE(Photo(name)) << name;
  }
}

TEST(PhotoFormatsTest, OtherNames) {
  for (const char* name : {"", ".", "jpg", "a.", "a.jp", "a.jpgx", "a.txt", "a.jpg.txt", "a.jpg/b", "dir.jpg/",
                           "a.j\xC3\xA9g", "a.webp ", "a. png"}) {
    EXPECT_FALSE(Photo(name)) << name;
  }
  EXPECT_FALSE(IsPhotoName(nullptr, 0));
}

TEST(PhotoFormatsTest, NamesAreBytes) {
  // Not UTF-8 (the Windows Arabic code page): the extension still counts; and the length, not a
  // NUL, ends the name.
  EXPECT_TRUE(Photo("\xE9\xF3\xD1.jpg"));
  EXPECT_TRUE(Photo(std::string("a\0b.png", 7)));
  EXPECT_TRUE(IsPhotoName("a.jpgx", 5));  // the first five bytes: "a.jpg"
  // Only ASCII letters fold: 0xC9 is no 'i'.
  EXPECT_FALSE(Photo("a.t\xC9" "f"));
}

}  // namespace
}  // namespace pf::taken
