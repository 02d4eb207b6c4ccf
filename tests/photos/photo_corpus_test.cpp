// The date-taken reader's fuzz corpus as photos on disk, through ContentGetValueW: of the built
// plug-in (the native library, sanitized in the linux-asan preset, and the DLL under Wine), and of
// the exports linked in, whose reads a hook counts. No input may crash either, write past a
// buffer, give anything but a value or ResultFileError, or read the file past its size or past
// the reader's budget.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "persianfields.h"
#include "photos/photo_source.h"
#include "taken/date_taken.h"
#include "photo_plugin_loader.h"
#include "test_support.h"

namespace pf {

namespace {

constexpr int32_t kTypes[] = {String, Date, Time, Numeric32, WideString, WideString, String};

using test::Photos;

struct ReadCount {
  uint64_t file_size = 0;
  size_t reads = 0;
  size_t bytes = 0;
  bool past_size = false, first_read_wrong = false;
};

void CountRead(void* context, uint64_t offset, size_t size) {
  auto* count = static_cast<ReadCount*>(context);
  if (offset > count->file_size || size > count->file_size - offset) count->past_size = true;
  if (count->reads++ == 0 && (offset != 0 || size > taken::kFirstReadBytes)) count->first_read_wrong = true;
  count->bytes += size;
}

// One value call into a buffer with guard bytes behind it.
int32_t ValueOf(decltype(&::ContentGetValueW) get, const std::u16string& path, int32_t index, bool* guards_intact) {
  unsigned char buffer[64 + 16];
  std::memset(buffer, 0xA5, sizeof buffer);
  const int32_t result = get(path.c_str(), index, 0, buffer, 64, 0);
  *guards_intact = true;
  for (size_t i = 64; i < sizeof buffer; ++i) *guards_intact = *guards_intact && buffer[i] == 0xA5;
  return result;
}

TEST(PhotoCorpus, EveryInputThroughBothCalls) {
  test::TempDir dir;
  const std::string photo = dir.Join("input.jpg");
  const std::u16string wide = test::U16(photo);
  size_t inputs = 0, dated = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(PF_TAKEN_CORPUS, error)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    test::WriteFile(photo, bytes);
    ++inputs;
    for (int32_t index = 0; index < 7; ++index) {
      SCOPED_TRACE(entry.path().filename().string() + " field " + std::to_string(index));
      ReadCount count;
      count.file_size = bytes.size();
      photos::SetReadHookForTest(&CountRead, &count);
      bool linked_guards = false, built_guards = false;
      const int32_t linked = ValueOf(&::ContentGetValueW, wide, index, &linked_guards);
      photos::SetReadHookForTest(nullptr, nullptr);
      const int32_t built = ValueOf(Photos().GetValueW, wide, index, &built_guards);
      EXPECT_TRUE(linked == kTypes[index] || linked == ResultFileError) << linked;
      EXPECT_EQ(built, linked);
      EXPECT_TRUE(linked_guards && built_guards);
      EXPECT_FALSE(count.past_size);
      EXPECT_FALSE(count.first_read_wrong);
      EXPECT_LE(count.bytes, taken::kReadBudget);
      if (index == 0 && linked == String) ++dated;
    }
  }
  ASSERT_FALSE(error) << "cannot read " << PF_TAKEN_CORPUS;
  EXPECT_GT(inputs, 100u);
  EXPECT_GT(dated, 0u);  // some inputs are photos with a date: the values were computed, not refused
  std::printf("%zu inputs, %zu with a date taken\n", inputs, dated);
}

}  // namespace

}  // namespace pf
