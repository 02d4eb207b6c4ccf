// Linux names that are not UTF-8, through the real export table: a path carries each such byte as
// the lone surrogate U+DC00 + byte, and the plug-in reaches the file by those very bytes. The
// fixture is a photo named in the Windows Arabic code page (the bytes E9 F3 D1 and ".jpg", as an
// archive made on Windows leaves it), its raw companion named the same way, and a photo named in
// UTF-8 beside them.
#include <gtest/gtest.h>

#include <string>

#include "field_test_util.h"
#include "persianfields.h"
#include "test_support.h"

namespace pf {
namespace {

using test::ValueBuffer;

constexpr int32_t kSize = 1, kWriteDate = 4, kPathLengthNarrow = 23, kPathLengthWide = 24, kRawCompanion = 25;

class ByteNames : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir.Join("\xE9\xF3\xD1.jpg"), "12345");
    test::WriteFile(dir.Join("\xE9\xF3\xD1.CR2"), "raw");
    test::WriteFile(dir.Join("\xD8\xB3.jpg"), "123");  // U+0633 seen, in UTF-8
    ASSERT_TRUE(test::SetStamps(dir.Join("\xE9\xF3\xD1.jpg"), 0, 0, test::UtcTicks(2024, 3, 20, 12, 0, 0)));
  }

  // `name` (UTF-16, escapes and all) in the fixture folder.
  std::u16string Path(const std::u16string& name) const { return test::U16(dir.path()) + u"/" + name; }

  int32_t Get(const std::u16string& path, int32_t index, ValueBuffer* buffer) const {
    return test::Plugin().GetValueW(path.c_str(), index, 0, buffer->bytes, sizeof buffer->bytes, 0);
  }

  test::TempDir dir;
};

// clang-format off
const std::u16string kArabicCodePage = u"\xDCE9\xDCF3\xDCD1.jpg";
// clang-format on

TEST_F(ByteNames, FieldsOfAFileNamedInAnotherCodePage) {
  if (test::IsWindows()) GTEST_SKIP() << "a Windows path is UTF-16 as the system takes it";
  const std::u16string path = Path(kArabicCodePage);
  ValueBuffer size, date, narrow, wide, twin;
  ASSERT_EQ(Get(path, kSize, &size), Numeric64);
  EXPECT_EQ(size.As<int64_t>(), 5);
  ASSERT_EQ(Get(path, kWriteDate, &date), Date);
  const DateValue written = date.As<DateValue>();
  EXPECT_EQ(written.year, 1403);  // 2024-03-20, noon UTC: 1403-01-01
  EXPECT_EQ(written.month, 1);
  EXPECT_EQ(written.day, 1);
  // The narrow length counts the name's own bytes: seven, one for each escape.
  ASSERT_EQ(Get(path, kPathLengthNarrow, &narrow), Numeric32);
  EXPECT_EQ(narrow.As<int32_t>(), static_cast<int32_t>(dir.path().size() + 1 + 7));
  ASSERT_EQ(Get(path, kPathLengthWide, &wide), Numeric32);
  EXPECT_EQ(wide.As<int32_t>(), static_cast<int32_t>(path.size()));
  // Field 25 finds the raw companion among the folder's names, and the photo from the raw side.
  ASSERT_EQ(Get(path, kRawCompanion, &twin), Boolean);
  EXPECT_EQ(twin.As<int32_t>(), 1);
  ValueBuffer raw_twin;
  ASSERT_EQ(Get(Path(u"\xDCE9\xDCF3\xDCD1.CR2"), kRawCompanion, &raw_twin), Boolean);
  EXPECT_EQ(raw_twin.As<int32_t>(), 1);
}

TEST_F(ByteNames, TheUtf8NeighbourIsReachedAsBefore) {
  if (test::IsWindows()) GTEST_SKIP() << "a Windows path is UTF-16 as the system takes it";
  ValueBuffer size, twin;
  ASSERT_EQ(Get(Path(u"\u0633.jpg"), kSize, &size), Numeric64);
  EXPECT_EQ(size.As<int64_t>(), 3);
  ASSERT_EQ(Get(Path(u"\u0633.jpg"), kRawCompanion, &twin), Boolean);
  EXPECT_EQ(twin.As<int32_t>(), 0);
}

// A path that is no byte path's form names nothing, and the buffer stays as it was: escapes that
// spell the UTF-8 neighbour's name (its one form is the character), escapes of bytes no name
// holds, and lone surrogates that stand for no byte.
TEST_F(ByteNames, OtherSpellingsNameNothing) {
  if (test::IsWindows()) GTEST_SKIP() << "a Windows path is UTF-16 as the system takes it";
  // clang-format off
  const std::u16string kSpellings[] = {
      u"\xDCD8\xDCB3.jpg",          // the bytes of U+0633, escaped
      u"\xDCE9\xDCF3.jpg",          // a name that is not there
      u"\xDC69\xDCF3\xDCD1.jpg",    // U+DC00 + 'i': an ASCII byte is never escaped
      u"\xDDE9\xDCF3\xDCD1.jpg",    // past the escapes
      u"\xD8E9\xDCF3\xDCD1.jpg",    // a high surrogate pairs with the next unit: another character
  };
  // clang-format on
  for (const std::u16string& name : kSpellings) {
    SCOPED_TRACE(test::Codes(name));
    for (int32_t index : {kSize, kWriteDate, kRawCompanion}) {
      ValueBuffer buffer;
      EXPECT_EQ(Get(Path(name), index, &buffer), ResultFileError);
      EXPECT_TRUE(buffer.Untouched());
    }
  }
}

}  // namespace
}  // namespace pf
