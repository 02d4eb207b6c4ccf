// "Compare as text" as the host calls it, through the real export table of the loaded library
// (the DLL under Wine), and the set-up and clean-up of a comparison over fake services.
#include "compare/compare_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "compare/text_compare.h"
#include "compare_cases.h"
#include "compare_files_os.h"
#include "test_support.h"

namespace pf {
namespace {

using test::Plugin;
using test::TextCase;
using test::U16;

// Bytes reported by the callback of the export tests; never asked to abort.
int64_t g_reported = 0;
int32_t CountingCallback(int32_t bytes) {
  g_reported += bytes;
  return 0;
}
int g_reports_seen = 0;
int32_t AbortAtFirstReport(int32_t bytes) {
  g_reported += bytes;
  ++g_reports_seen;
  return 1;
}

class CompareExportTest : public ::testing::Test {
 protected:
  std::string Put(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.Join(name);
    test::WriteFile(path, bytes);
    return path;
  }
  static int32_t Compare(const std::string& first, const std::string& second,
                         int32_t index = TextCompareIndex,
                         CompareProgressCallback callback = CountingCallback) {
    return Plugin().CompareFilesW(callback, index, U16(first).c_str(), U16(second).c_str(), nullptr);
  }
  test::TempDir dir_;
};

TEST_F(CompareExportTest, EveryCaseThroughTheExport) {
  std::vector<TextCase> cases = test::LineEndCases();
  for (auto& c : test::LargeCases()) cases.push_back(std::move(c));
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_reported = 0;
    EXPECT_EQ(Compare(Put("first.txt", c.first), Put("second.txt", c.second)), c.expected);
    // Reports, when the comparison is slow enough to make any, count only the first file.
    EXPECT_LE(g_reported, static_cast<int64_t>(c.first.size()));
  }
}

TEST_F(CompareExportTest, AFileAgainstItselfIsIdentical) {
  const std::string path = Put("self.txt", test::MakeText(100000, "\r\n", 1));
  EXPECT_EQ(Compare(path, path), CompareIdentical);
}

TEST_F(CompareExportTest, AnyOtherCompareIndexIsUnsupportedBeforeAnyFileIsOpened) {
  const std::string path = Put("a.txt", "abc");
  const std::string missing = dir_.Join("missing.txt");
  for (int32_t index : {TextCompareIndex - 1, TextCompareIndex + 1, 0, -1}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(Compare(path, path, index), CompareUnsupported);
    EXPECT_EQ(Compare(missing, missing, index), CompareUnsupported);  // not even looked for
  }
}

// A file that does not open gives -1; the first file, when open, is closed again (on Windows the
// folder's removal at the end of the test fails otherwise; elsewhere open descriptors are
// counted).
TEST_F(CompareExportTest, AFileThatDoesNotOpenIsAFileError) {
  const std::string present = Put("present.txt", "abc");
  const std::string missing = dir_.Join("missing.txt");
  const std::string folder = dir_.Join("folder");
  ASSERT_TRUE(test::MakeDir(folder));
  const int open_before = test::OpenDescriptorCount();
  EXPECT_EQ(Compare(present, missing), CompareFileError);
  EXPECT_EQ(Compare(missing, present), CompareFileError);
  EXPECT_EQ(Compare(missing, missing), CompareFileError);
  EXPECT_EQ(Compare(present, folder), CompareFileError);
  EXPECT_EQ(Compare(folder, present), CompareFileError);
  EXPECT_EQ(Compare(folder, folder), CompareFileError);
  EXPECT_EQ(Compare(present, dir_.Join("\u0645\u062a\u0646.txt")), CompareFileError);
  EXPECT_EQ(test::OpenDescriptorCount(), open_before);
}

TEST_F(CompareExportTest, PathsAreUtf16AllTheWay) {
  const std::string text = test::MakeText(5000, "\n", 2);
  const std::string first = Put("\u0645\u062a\u0646 \u06f1.txt", text);
  const std::string second = Put("\u0645\u062a\u0646 \u06f2 \U0001F600.txt", test::ReplaceLineEnds(text, "\r\n"));
  EXPECT_EQ(Compare(first, second), CompareEqualText);
}

// Tolerated here, although the host always passes one: no reports, same results.
TEST_F(CompareExportTest, ANullCallbackIsTolerated) {
  const std::string text = test::MakeText(300000, "\n", 3);
  const std::string lf = Put("lf.txt", text);
  const std::string crlf = Put("crlf.txt", test::ReplaceLineEnds(text, "\r\n"));
  EXPECT_EQ(Compare(lf, lf, TextCompareIndex, nullptr), CompareIdentical);
  EXPECT_EQ(Compare(lf, crlf, TextCompareIndex, nullptr), CompareEqualText);
}

// A file that another program holds open for writing does not open, since the comparison shares
// reading only (Windows); elsewhere no such lock exists.
TEST_F(CompareExportTest, AFileHeldOpenForWritingIsAFileError) {
  const std::string path = Put("held.txt", "abc");
  const std::string other = Put("other.txt", "abc");
  if (!test::CanHoldOpenForWriting()) GTEST_SKIP() << "this system has no sharing modes";
  test::HeldForWriting held(path);
  ASSERT_TRUE(held.ok());
  EXPECT_EQ(Compare(path, other), CompareFileError);
  EXPECT_EQ(Compare(other, path), CompareFileError);
}

// On Linux a named pipe is read as a stream of bytes like any file that is not a folder: reads
// return what the writer has written so far, and the result does not depend on it.
TEST_F(CompareExportTest, APipeIsReadAsAStream) {
  if (!test::CanMakePipes()) GTEST_SKIP() << "no named pipes on this system";
  const std::string text = test::MakeText(200000, "\n", 4);
  const std::string crlf = Put("crlf.txt", test::ReplaceLineEnds(text, "\r\n"));
  const std::string pipe = dir_.Join("pipe");
  test::PipeWriter writer(pipe, text);
  ASSERT_TRUE(writer.ok());
  EXPECT_EQ(Compare(pipe, crlf), CompareEqualText) << "a named pipe with a writer must be compared";
}

// A named pipe whose writer holds it open and writes nothing keeps the comparison waiting, but
// not the host: the progress check runs at its usual interval, reporting the bytes read so far,
// and the first nonzero answer ends the comparison with -2, the pipe on either side. That it ends
// is shown by the answer and the one report; a comparison that never would meets CTest's limit.
TEST_F(CompareExportTest, APipeThatNeverDeliversIsAbortedAtTheFirstReport) {
  if (!test::CanMakePipes()) GTEST_SKIP() << "no named pipes on this system";
  const std::string content = test::MakeText(1000, "\n", 9);
  const std::string text = Put("text.txt", content);
  for (const bool pipe_first : {true, false}) {
    SCOPED_TRACE(pipe_first ? "pipe first" : "pipe second");
    const std::string pipe = dir_.Join(pipe_first ? "silent-1" : "silent-2");
    test::PipeWriter writer(pipe, "", test::PipeWriter::kHoldOpenSilently);
    ASSERT_TRUE(writer.ok());
    g_reported = 0;
    g_reports_seen = 0;
    const int32_t result = pipe_first ? Compare(pipe, text, TextCompareIndex, AbortAtFirstReport)
                                      : Compare(text, pipe, TextCompareIndex, AbortAtFirstReport);
    EXPECT_EQ(result, CompareAborted);
    EXPECT_EQ(g_reports_seen, 1);
    // What was read of the first file: nothing from the pipe, the whole text otherwise.
    EXPECT_EQ(g_reported, pipe_first ? 0 : static_cast<int64_t>(content.size()));
  }
}

// A pipe whose writer is slow (pieces of a few kilobytes with pauses between them) is still read
// to its end and compared as usual; reports along the way never count more than was read.
TEST_F(CompareExportTest, APipeWithASlowWriterIsComparedToTheEnd) {
  if (!test::CanMakePipes()) GTEST_SKIP() << "no named pipes on this system";
  const std::string text = test::MakeText(150000, "\n", 10);
  const std::string crlf = Put("crlf.txt", test::ReplaceLineEnds(text, "\r\n"));
  std::string changed = text;
  changed[140000] = '#';
  const struct {
    const char* name;
    std::string bytes;
    int32_t expected;
  } rows[] = {
      {"same text", text, CompareEqualText},
      {"a late difference", changed, CompareDifferent},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string pipe =
        dir_.Join(std::string("slow-") + (row.expected == CompareDifferent ? "d" : "s"));
    test::PipeWriter writer(pipe, row.bytes, test::PipeWriter::kSlowly);
    ASSERT_TRUE(writer.ok());
    g_reported = 0;
    EXPECT_EQ(Compare(pipe, crlf), row.expected);
    EXPECT_LE(g_reported, static_cast<int64_t>(row.bytes.size()));
  }
}

// ---- Set-up and clean-up over fake services -------------------------------------------------

// The fake system: two files by name, a log of every call, and a step that fails on demand.
struct FakeSystem {
  std::map<std::u16string, std::string> files;
  std::string log;
  int allocations = 0;
  int fail_allocation = -1;  // 0-based
  std::u16string fail_open;  // this path does not open
  int fail_read = -1;        // the n-th read over both files, 0-based
  int reads = 0;
  uint32_t clock = 0;
  uint32_t clock_step = 0;
  std::vector<void*> live_blocks;
};
FakeSystem* g_fake = nullptr;

struct FakeFile {
  std::string name;
  const std::string* data;
  size_t offset;
};

void* FakeAllocate(size_t bytes) {
  const int index = g_fake->allocations++;
  g_fake->log += "alloc" + std::to_string(index) + " ";
  if (bytes != kCompareBufferBytes) g_fake->log += "(bad size) ";
  if (index == g_fake->fail_allocation) return nullptr;
  void* block = std::malloc(bytes);
  g_fake->live_blocks.push_back(block);
  return block;
}
void FakeRelease(void* block) {
  for (size_t k = 0; k < g_fake->live_blocks.size(); ++k) {
    if (g_fake->live_blocks[k] == block) {
      g_fake->log += "release" + std::to_string(k) + " ";
      g_fake->live_blocks[k] = nullptr;
    }
  }
  std::free(block);
}
platform::File* FakeOpen(const char16_t* path) {
  const std::u16string name(path);
  g_fake->log += "open:" + test::U8(name) + " ";
  const auto it = g_fake->files.find(name);
  if (name == g_fake->fail_open || it == g_fake->files.end()) return nullptr;
  return reinterpret_cast<platform::File*>(new FakeFile{test::U8(name), &it->second, 0});
}
platform::ReadStatus FakeRead(platform::File* file, void* into, uint32_t max, uint32_t* count) {
  auto* f = reinterpret_cast<FakeFile*>(file);
  if (g_fake->reads++ == g_fake->fail_read) {
    g_fake->log += "failread:" + f->name + " ";
    return platform::ReadStatus::kFailed;
  }
  const size_t n = std::min<size_t>(max, f->data->size() - f->offset);
  std::memcpy(into, f->data->data() + f->offset, n);
  f->offset += n;
  *count = static_cast<uint32_t>(n);
  return platform::ReadStatus::kRead;
}
bool FakeWait(platform::File*, uint32_t) {
  g_fake->log += "wait ";
  return true;
}
void FakeClose(platform::File* file) {
  auto* f = reinterpret_cast<FakeFile*>(file);
  g_fake->log += "close:" + f->name + " ";
  delete f;
}
uint32_t FakeTicks() {
  if (g_fake->log.find("tick") == std::string::npos) g_fake->log += "tick ";
  const uint32_t now = g_fake->clock;
  g_fake->clock += g_fake->clock_step;
  return now;
}
constexpr CompareFileServices kFake = {FakeAllocate, FakeRelease, FakeOpen, FakeRead,
                                       FakeWait, FakeClose, FakeTicks};

int32_t g_reports = 0;
int32_t AbortingCallback(int32_t) {
  ++g_reports;
  return 1;
}

class CompareSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_fake = &fake_;
    fake_.files[u"a"] = test::MakeText(400000, "\n", 5);  // a few pieces
    fake_.files[u"b"] = test::ReplaceLineEnds(fake_.files[u"a"], "\r\n");
  }
  void TearDown() override { g_fake = nullptr; }
  int32_t Run(CompareProgressCallback callback = nullptr, int32_t index = TextCompareIndex) {
    return CompareFilesWith(kFake, callback, index, u"a", u"b");
  }
  FakeSystem fake_;
};

// Each row: what fails, the result, and the whole log (reads aside).
TEST_F(CompareSetupTest, SetUpAndCleanUpInTheirOrder) {
  struct Row {
    const char* name;
    int fail_allocation;
    const char16_t* fail_open;
    int32_t expected;
    const char* log;
  };
  const Row rows[] = {
      {"Success", -1, u"", CompareEqualText,
       "alloc0 alloc1 open:a open:b tick close:a close:b release0 release1 "},
      {"FirstBuffer", 0, u"", CompareFileError, "alloc0 "},
      {"SecondBuffer", 1, u"", CompareFileError, "alloc0 alloc1 release0 "},
      {"FirstFile", -1, u"a", CompareFileError, "alloc0 alloc1 open:a release0 release1 "},
      {"SecondFile", -1, u"b", CompareFileError,
       "alloc0 alloc1 open:a open:b close:a release0 release1 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fake_ = FakeSystem();
    SetUp();
    fake_.fail_allocation = row.fail_allocation;
    fake_.fail_open = row.fail_open;
    EXPECT_EQ(Run(), row.expected);
    EXPECT_EQ(fake_.log, row.log);
  }
}

TEST_F(CompareSetupTest, AnotherIndexTouchesNothing) {
  EXPECT_EQ(Run(nullptr, TextCompareIndex + 1), CompareUnsupported);
  EXPECT_EQ(Run(nullptr, TextCompareIndex - 1), CompareUnsupported);
  EXPECT_EQ(fake_.log, "");
}

// A read that fails, on either file and in either pass, gives 0, and both files are closed and
// both buffers released, in order.
TEST_F(CompareSetupTest, AFailedReadClosesBothFiles) {
  for (int at = 0; at < 8; ++at) {
    SCOPED_TRACE(at);
    fake_ = FakeSystem();
    SetUp();
    fake_.fail_read = at;
    EXPECT_EQ(Run(), CompareDifferent);
    const std::string log = fake_.log;
    const std::string failed = at % 2 == 0 ? "failread:a " : "failread:b ";
    EXPECT_TRUE(log.ends_with(failed + "close:a close:b release0 release1 ")) << log;
  }
}

// The host's callback is called, and its answer aborts: the clock of the fake jumps.
TEST_F(CompareSetupTest, TheHostCallbackCanAbort) {
  fake_.clock_step = 501;
  g_reports = 0;
  EXPECT_EQ(Run(AbortingCallback), CompareAborted);
  EXPECT_EQ(g_reports, 1);
  EXPECT_TRUE(fake_.log.ends_with("tick close:a close:b release0 release1 ")) << fake_.log;
  // Without a callback the same clock makes no report and the comparison runs to its end.
  fake_ = FakeSystem();
  SetUp();
  fake_.clock_step = 501;
  EXPECT_EQ(Run(nullptr), CompareEqualText);
}

}  // namespace
}  // namespace pf
