// The set-up and clean-up of a comparison over the stand-in platform: the order in which buffers
// and files are taken and given back, a step that fails, a read that fails, and the host's
// callback that aborts.
#include "compare/compare_files.h"

#include <gtest/gtest.h>

#include <string>

#include "compare/text_compare.h"
#include "compare_cases.h"
#include "fake_platform.h"

namespace pf {
namespace {

int32_t g_reports = 0;
int32_t AbortingCallback(int32_t) {
  ++g_reports;
  return 1;
}

class CompareSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    const std::string text = test::MakeText(400000, "\n", 5);  // a few pieces
    AddFile(u"/d/a", text);
    AddFile(u"/d/b", test::ReplaceLineEnds(text, "\r\n"));
  }
  void TearDown() override { fake::Reset(); }
  static void AddFile(const std::u16string& path, const std::string& content) {
    fake::FakeEntry entry;
    entry.path = path;
    entry.content = content;
    fake::AddEntry(entry);
  }
  static int32_t Run(CompareProgressCallback callback = nullptr, int32_t index = TextCompareIndex,
                     const char16_t* first = u"/d/a", const char16_t* second = u"/d/b") {
    return CompareFilesAsText(callback, index, first, second);
  }
  // The calls of the set-up and clean-up with what they were given, and the first reading of the
  // clock, one line: reads and waits aside. A block of the comparison's buffer size shows as
  // "buffer".
  static std::string Story() {
    const fake::CallLog& log = fake::Log();
    std::string story;
    size_t next_read = 0;
    bool ticked = false;
    for (const std::string_view call : log.calls) {
      if (call == "TickCount" && !ticked) {
        story += "TickCount ";
        ticked = true;
      }
      const bool of_a_read = call == "AllocateBlock" || call == "ReleaseBlock" || call == "OpenForSequentialRead" ||
                             call == "ReadBytes" || call == "WaitForBytes" || call == "CloseFile";
      if (!of_a_read) continue;
      std::string entry = log.reads.at(next_read++);
      const std::string buffer_size = "AllocateBlock " + std::to_string(kCompareBufferBytes);
      if (entry.starts_with(buffer_size)) entry = "AllocateBlock buffer" + entry.substr(buffer_size.size());
      if (call != "ReadBytes" && call != "WaitForBytes") story += entry + " ";
    }
    EXPECT_EQ(next_read, log.reads.size());
    return story;
  }
  // The reads made to fail: "ReadBytes /d/a failed", one line.
  static std::string FailedReads() {
    std::string failed;
    for (const std::string& entry : fake::Log().reads)
      if (entry.ends_with(" failed")) failed += entry + " ";
    return failed;
  }
};

// Each row: what fails, the result, and the whole story (reads aside): buffers of the size the
// comparison needs, taken and opened, then closed and given back in the reverse order of taking. A
// file that does not open is missing here.
TEST_F(CompareSetupTest, SetUpAndCleanUpInTheirOrder) {
  struct Row {
    const char* name;
    int fail_allocation;  // 1-based, 0 none
    const char16_t* first;
    const char16_t* second;
    int32_t expected;
    const char* story;
  };
  const Row rows[] = {
      {"Success", 0, u"/d/a", u"/d/b", CompareEqualText,
       "AllocateBlock buffer #0 AllocateBlock buffer #1 OpenForSequentialRead /d/a OpenForSequentialRead /d/b "
       "TickCount CloseFile /d/b CloseFile /d/a ReleaseBlock #1 ReleaseBlock #0 "},
      {"FirstBuffer", 1, u"/d/a", u"/d/b", CompareFileError, "AllocateBlock buffer "},
      {"SecondBuffer", 2, u"/d/a", u"/d/b", CompareFileError,
       "AllocateBlock buffer #0 AllocateBlock buffer ReleaseBlock #0 "},
      {"FirstFile", 0, u"/d/missing", u"/d/b", CompareFileError,
       "AllocateBlock buffer #0 AllocateBlock buffer #1 OpenForSequentialRead /d/missing ReleaseBlock #1 "
       "ReleaseBlock #0 "},
      {"SecondFile", 0, u"/d/a", u"/d/missing", CompareFileError,
       "AllocateBlock buffer #0 AllocateBlock buffer #1 OpenForSequentialRead /d/a OpenForSequentialRead /d/missing "
       "CloseFile /d/a ReleaseBlock #1 ReleaseBlock #0 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    fake::FailAt(fake::Op::kAllocate, row.fail_allocation);
    EXPECT_EQ(Run(nullptr, TextCompareIndex, row.first, row.second), row.expected);
    EXPECT_EQ(Story(), row.story);
    EXPECT_EQ(fake::Count().open_files, 0);
    EXPECT_EQ(fake::Count().live_blocks, 0);
  }
}

TEST_F(CompareSetupTest, AnotherIndexTouchesNothing) {
  EXPECT_EQ(Run(nullptr, TextCompareIndex + 1), CompareUnsupported);
  EXPECT_EQ(Run(nullptr, TextCompareIndex - 1), CompareUnsupported);
  EXPECT_TRUE(fake::Log().calls.empty());
}

// A read that fails, on either file and in either pass, gives 0, and both files are closed and
// both buffers released, in the reverse order of taking.
TEST_F(CompareSetupTest, AFailedReadClosesBothFiles) {
  for (int at = 1; at <= 8; ++at) {
    SCOPED_TRACE(at);
    SetUp();
    fake::FailAt(fake::Op::kReadBytes, at);
    EXPECT_EQ(Run(), CompareDifferent);
    EXPECT_EQ(FailedReads(), at % 2 == 1 ? "ReadBytes /d/a failed " : "ReadBytes /d/b failed ");
    const std::string story = Story();
    EXPECT_TRUE(story.ends_with("TickCount CloseFile /d/b CloseFile /d/a ReleaseBlock #1 ReleaseBlock #0 ")) << story;
  }
}

// The host's callback is called, and its answer aborts: the clock of the stand-in jumps.
TEST_F(CompareSetupTest, TheHostCallbackCanAbort) {
  fake::SetClock(0, 501);
  g_reports = 0;
  EXPECT_EQ(Run(AbortingCallback), CompareAborted);
  EXPECT_EQ(g_reports, 1);
  EXPECT_TRUE(Story().ends_with("TickCount CloseFile /d/b CloseFile /d/a ReleaseBlock #1 ReleaseBlock #0 "))
      << Story();
  // Without a callback the same clock makes no report and the comparison runs to its end.
  SetUp();
  fake::SetClock(0, 501);
  EXPECT_EQ(Run(nullptr), CompareEqualText);
}

}  // namespace
}  // namespace pf
