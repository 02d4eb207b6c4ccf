// "Compare as text" as the host calls it, through the real export table of the loaded library
// (the DLL under Wine). The set-up and clean-up over the stand-in platform are
// compare_files_seam_test.cpp's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace pf
