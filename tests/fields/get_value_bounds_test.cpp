// The capacity counts bytes. For every text field and every capacity from 0 to 64 bytes, the text
// is the longest prefix that fits with its terminator, and not one byte is written past the
// capacity (guard bytes on both sides of the buffer show it); a capacity without room for the
// layout writes nothing at all. The buffer starts at an odd address: it is the host's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "field_test_util.h"
#include "fixture_files.h"
#include "test_support.h"

namespace pf {
namespace {

// The Guarded struct starts 4-aligned, so 33 guard bytes put value() at an odd address.
constexpr size_t kGuard = 33;
constexpr unsigned char kGuardByte = 0x5A;

// The array holds 128 value bytes but the plug-in is told only `capacity`, at most 64 here; any
// write past the capacity still lands inside the array and shows as a changed guard byte.
struct Guarded {
  unsigned char bytes[kGuard + 128 + kGuard];
  int32_t capacity;
  explicit Guarded(int32_t cap) : capacity(cap) { std::memset(bytes, kGuardByte, sizeof bytes); }
  unsigned char* value() { return bytes + kGuard; }
  // True when no byte outside [guard, guard + written) changed.
  bool UnchangedOutside(size_t written) const {
    for (size_t i = 0; i < sizeof bytes; ++i) {
      // The bytes the call was allowed to write are skipped; every other byte must still be
      // kGuardByte.
      if (i >= kGuard && i < kGuard + written) continue;
      if (bytes[i] != kGuardByte) return false;
    }
    return true;
  }
};

// The plug-in sees g->capacity as the buffer size, not the size of the array behind it.
int32_t Call(const std::u16string& path, int32_t index, Guarded* g, int32_t flags = 0, int32_t unit = 0) {
  return test::Plugin().GetValueW(path.c_str(), index, unit, g->value(), g->capacity, flags);
}

class BufferBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    // link_ and version_ stay empty when no link can be made or no PE fixture exists, and the
    // tests check for that.
    file_ = test::U16(dir_.Join("file.txt"));
    test::WriteFile(dir_.Join("file.txt"), "x");
    folder_ = test::U16(dir_.Join("folder"));
    ASSERT_TRUE(test::MakeDir(dir_.Join("folder")));
    if (test::MakeSymbolicLink(dir_.Join("folder"), dir_.Join("link"), true)) link_ = test::U16(dir_.Join("link"));
    const std::string fixture = test::PeFixtureFolder() + "version_6_65535_7_8.dll";
    if (test::Exists(fixture)) version_ = test::U16(fixture);
  }
  test::TempDir dir_;
  std::u16string file_, folder_, link_, version_;
};

TEST_F(BufferBounds, WideTextFields) {
  struct Case {
    int32_t field;
    const std::u16string* path;
  };
  // Fields 0, 9 and 21 are wide text on a plain file; field 17 is added only when the version
  // fixture exists.
  std::vector<Case> cases = {{0, &file_}, {9, &file_}, {21, &file_}};
  if (!version_.empty()) cases.push_back({17, &version_});
  for (const Case& c : cases) {
    test::ValueBuffer whole;
    // The full text, with 512 bytes of room, is the reference that each shorter capacity is cut
    // from.
    ASSERT_EQ(test::Plugin().GetValueW(c.path->c_str(), c.field, 0, whole.bytes, 512, 0), WideString);
    const std::u16string text = whole.Wide();
    ASSERT_FALSE(text.empty());
    for (int32_t capacity = 0; capacity <= 64; ++capacity) {
      SCOPED_TRACE("field " + std::to_string(c.field) + " capacity " + std::to_string(capacity));
      Guarded g(capacity);
      const int32_t result = Call(*c.path, c.field, &g);
      // Below 2 bytes not even the UTF-16 terminator fits, so the call fails and writes nothing.
      if (capacity < 2) {
        EXPECT_EQ(result, ResultFileError);
        EXPECT_TRUE(g.UnchangedOutside(0));
        continue;
      }
      ASSERT_EQ(result, WideString);
      // Worked: capacity 7 gives 7 / 2 - 1 = 2 units, that is 4 bytes of text and a 2-byte
      // terminator, 6 of 7 bytes; the odd last byte must keep its guard value.
      const size_t units = std::min(text.size(), static_cast<size_t>(capacity / 2 - 1));
      std::u16string got(units, u'\0');
      std::memcpy(got.data(), g.value(), units * 2);
      EXPECT_EQ(got, text.substr(0, units));
      EXPECT_EQ(g.value()[units * 2], 0);
      EXPECT_EQ(g.value()[units * 2 + 1], 0);
      EXPECT_TRUE(g.UnchangedOutside((units + 1) * 2));
      EXPECT_LE((units + 1) * 2, static_cast<size_t>(capacity));
    }
  }
  // The skip comes after the loop, so the checks of fields 0, 9 and 21 have already been made.
  if (version_.empty()) GTEST_SKIP() << "no PE fixtures: the version text was not checked";
}

TEST_F(BufferBounds, FileTypeWord) {
  std::vector<std::pair<const std::u16string*, std::string>> cases = {{&file_, "file"}, {&folder_, "folder"}};
  if (!link_.empty()) cases.push_back({&link_, "reparse point"});
  for (const auto& [path, word] : cases) {
    for (int32_t capacity = 0; capacity <= 64; ++capacity) {
      SCOPED_TRACE(word + " capacity " + std::to_string(capacity));
      Guarded g(capacity);
      const int32_t result = Call(*path, 19, &g);
      // The file type is narrow text: one byte takes just the terminator, so capacity 1 already
      // succeeds, with an empty word.
      if (capacity < 1) {
        EXPECT_EQ(result, ResultFileError);
        EXPECT_TRUE(g.UnchangedOutside(0));
        continue;
      }
      ASSERT_EQ(result, MultipleChoice);
      // Worked: capacity 4 with "folder" keeps "fol" and the terminator.
      const size_t length = std::min(word.size(), static_cast<size_t>(capacity - 1));
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.value()), length), word.substr(0, length));
      EXPECT_EQ(g.value()[length], 0);
      EXPECT_TRUE(g.UnchangedOutside(length + 1));
    }
  }
}

TEST_F(BufferBounds, FixedLayoutsNeedTheirWholeSize) {
  struct Case {
    int32_t field;
    size_t size;
  };
  // clang-format off
  const Case cases[] = {{1, 8}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}, {7, 6}, {8, 4},
                        {10, 4}, {12, 4}, {16, 4}, {20, 4}, {22, 4}, {23, 4}, {24, 4}};
  // clang-format on
  for (const Case& c : cases) {
    for (int32_t capacity = 0; capacity <= 16; ++capacity) {
      SCOPED_TRACE("field " + std::to_string(c.field) + " capacity " + std::to_string(capacity));
      Guarded g(capacity);
      const int32_t result = Call(file_, c.field, &g);
      if (static_cast<size_t>(capacity) < c.size) {
        EXPECT_EQ(result, ResultFileError);
        EXPECT_TRUE(g.UnchangedOutside(0));
      } else {
        // Only a positive result type is asserted here; the exact bytes are checked by the value
        // tests.
        EXPECT_GT(result, 0);
        EXPECT_TRUE(g.UnchangedOutside(c.size));
      }
    }
  }
  if (!version_.empty()) {
    for (int32_t capacity = 0; capacity <= 16; ++capacity) {
      Guarded g(capacity);
      // The version number is a double, so it needs all 8 bytes.
      EXPECT_EQ(Call(version_, 18, &g), capacity < 8 ? int32_t{ResultFileError} : int32_t{NumericFloat});
      EXPECT_TRUE(g.UnchangedOutside(capacity < 8 ? 0 : 8));
    }
  }
  // Field 25 on a JPEG with its twin.
  test::WriteFile(dir_.Join("a.JPG"), "x");
  // The raw twin beside a.JPG gives field 25 a true answer, a 4-byte Boolean.
  test::WriteFile(dir_.Join("a.CR2"), "x");
  const std::u16string jpeg = test::U16(dir_.Join("a.JPG"));
  for (int32_t capacity = 0; capacity <= 8; ++capacity) {
    Guarded g(capacity);
    EXPECT_EQ(Call(jpeg, 25, &g), capacity < 4 ? int32_t{ResultFileError} : int32_t{Boolean});
    EXPECT_TRUE(g.UnchangedOutside(capacity < 4 ? 0 : 4));
  }
}

// With PassThrough the host's size arrives as a double in the first 8 bytes; the converted double
// goes back there, and its text follows at offset 8.
TEST_F(BufferBounds, PassThroughTextIsCutToTheCapacity) {
  const std::u16string path = u"no-lookup-needed.bin";
  const double size = 3221225472.0;  // ten digits in bytes
  const std::u16string text = u"3221225472";
  for (int32_t capacity = 0; capacity <= 64; ++capacity) {
    SCOPED_TRACE("capacity " + std::to_string(capacity));
    Guarded g(capacity);
    std::memcpy(g.value(), &size, sizeof size);
    const int32_t result = Call(path, 1, &g, PassThrough, 0);
    // Below 8 bytes the input double cannot be read, so the call fails and the double the test put
    // there stays unchanged.
    if (capacity < 8) {
      EXPECT_EQ(result, ResultFileError);
      double left;
      std::memcpy(&left, g.value(), sizeof left);
      EXPECT_EQ(left, size);
      EXPECT_TRUE(g.UnchangedOutside(8));
      continue;
    }
    ASSERT_EQ(result, NumericFloat);
    // A capacity of 8 or 9 holds the double but not the 2-byte text terminator, so no text is
    // written.
    if (capacity < 10) {  // room for the float only
      EXPECT_TRUE(g.UnchangedOutside(8));
      continue;
    }
    // Worked: capacity 20 leaves 12 text bytes, (20 - 8) / 2 - 1 = 5 units and a terminator:
    // "32212".
    const size_t units = std::min(text.size(), static_cast<size_t>((capacity - 8) / 2 - 1));
    std::u16string got(units, u'\0');
    std::memcpy(got.data(), g.value() + 8, units * 2);
    EXPECT_EQ(got, text.substr(0, units));
    EXPECT_EQ(g.value()[8 + units * 2], 0);
    EXPECT_EQ(g.value()[8 + units * 2 + 1], 0);
    EXPECT_TRUE(g.UnchangedOutside(8 + (units + 1) * 2));
  }
}

}  // namespace
}  // namespace pf
