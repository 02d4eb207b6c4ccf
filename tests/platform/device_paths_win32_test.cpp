// Device names and device paths through the DLL's export table (under Wine here): every call that
// would reach the file answers "no file" without opening anything, and a real file whose name
// looks like a device, named through "\\?\", is served as the file it is.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace pf {
namespace {

using test::U16;
using test::U8;

// The fields that reach the file; 20 (random), 23 and 24 (path lengths) read only the path.
bool ReachesFile(int32_t index) { return index != 20 && index != 23 && index != 24; }

int32_t NeverAbort(int32_t) { return 0; }

std::u16string Long(const std::string& path) { return u"\\\\?\\" + U16(path); }

// Runs `calls` on a thread of its own and fails (and ends the program: a call stuck in a device's
// open cannot be undone) when it takes longer than a generous bound.
template <typename Calls>
void WithinBound(const char* what, Calls calls) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread worker([&] {
    calls();
    SetEvent(done);
  });
  if (WaitForSingleObject(done, 60'000) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "%s: a call did not come back within a minute\n", what);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
  }
  worker.join();
  CloseHandle(done);
}

class DevicePaths : public ::testing::Test {
 protected:
  test::TempDir dir;
  const host::PluginApi& api = test::Plugin();
  std::string text = dir.Join("text.txt");

  void SetUp() override { test::WriteFile(text, "one\r\ntwo\r\n"); }

  // The device paths of the table: names, extensions, letter case, trailing dots and spaces, in
  // the fixture folder and bare, and the namespaces.
  std::vector<std::u16string> Table() const {
    const std::u16string folder = U16(dir.path()) + u"\\";
    std::vector<std::u16string> paths;
    for (const char16_t* name : {u"CON", u"prn", u"Aux", u"NUL", u"COM1", u"com9", u"COM0", u"LPT1", u"lpt2",
                                 u"COM\u00B9", u"LPT\u00B3", u"CONIN$", u"conout$"}) {
      for (const char16_t* tail : {u"", u".txt", u".", u" ", u"  ", u" .txt", u". .", u":"}) {
        paths.push_back(folder + name + tail);
      }
      paths.push_back(name);
    }
    for (const char16_t* path :
         {u"\\\\.\\NUL", u"\\\\.\\COM1", u"\\\\.\\CON", u"//./nul", u"\\\\.\\pipe\\pf-none", u"\\\\?\\NUL",
          u"\\\\?\\COM1", u"\\\\?\\GLOBALROOT\\Device\\Null", u"\\\\?\\GLOBALROOT\\Device\\Serial0"}) {
      paths.push_back(path);
    }
    // A real file, but named through the device namespaces.
    paths.push_back(u"\\\\.\\" + U16(text));
    paths.push_back(u"//./" + U16(text));
    paths.push_back(u"\\??\\" + U16(text));
    return paths;
  }
};

TEST_F(DevicePaths, NameNoFile) {
  const std::vector<std::u16string> paths = Table();
  const std::u16string file = U16(text);
  WithinBound("device paths", [&] {
    for (const std::u16string& path : paths) {
      const std::string name = U8(path);
      for (int32_t index = 0; index < FieldCount; ++index) {
        if (!ReachesFile(index)) continue;
        unsigned char buffer[64];
        std::memset(buffer, 0xA5, sizeof buffer);
        EXPECT_EQ(api.GetValueW(path.c_str(), index, 0, buffer, sizeof buffer, 0), ResultFileError)
            << name << " field " << index;
        bool untouched = true;
        for (unsigned char b : buffer) untouched = untouched && b == 0xA5;
        EXPECT_TRUE(untouched) << name << " field " << index << ": buffer written";
      }
      const DateValue date{2014, 2, 3};
      const TimeValue time{8, 9, 10};
      for (int32_t index = 2; index <= 7; ++index) {
        EXPECT_EQ(api.SetValueW(path.c_str(), index, 0, 0, index % 2 == 0 ? static_cast<const void*>(&date) : &time, 0),
                  ResultFileError)
            << name << " edit of field " << index;
      }
      EXPECT_EQ(api.CompareFilesW(NeverAbort, TextCompareIndex, path.c_str(), file.c_str(), nullptr),
                CompareFileError)
          << name << " compared first";
      EXPECT_EQ(api.CompareFilesW(NeverAbort, TextCompareIndex, file.c_str(), path.c_str(), nullptr),
                CompareFileError)
          << name << " compared second";
    }
  });
  EXPECT_EQ(test::ReadFile(text), "one\r\ntwo\r\n");
}

// A file named com1.txt or NUL exists as a file once the device mapping is off. Named through
// "\\?\", it is served; named plainly, the same file is a device name and is refused, and stays as
// it was.
TEST_F(DevicePaths, LongPathServesTheRealFile) {
  int served = 0;
  for (const char* name : {"com1.txt", "NUL", "Aux.log", "conin$"}) {
    const std::string plain = dir.Join(name);
    const std::u16string prefixed = Long(plain);
    HANDLE made = CreateFileW(reinterpret_cast<const wchar_t*>(prefixed.c_str()), GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE) continue;  // this file system keeps no such name
    const bool disk = GetFileType(made) == FILE_TYPE_DISK;
    DWORD written = 0;
    const BOOL wrote = ::WriteFile(made, "one\ntwo\n", 8, &written, nullptr);
    CloseHandle(made);
    if (!disk || !wrote || written != 8) continue;  // the system still reached a device
    ++served;
    const uint64_t stamp = test::UtcTicks(2013, 1, 9, 10, 20, 30);
    ASSERT_TRUE(test::SetStamps(U8(prefixed), 0, stamp, stamp)) << name;

    int64_t size = -1;
    EXPECT_EQ(api.GetValueW(prefixed.c_str(), 1, 0, &size, sizeof size, 0), Numeric64) << name;
    EXPECT_EQ(size, 8) << name;
    const std::u16string file = U16(text);
    EXPECT_EQ(api.CompareFilesW(NeverAbort, TextCompareIndex, prefixed.c_str(), file.c_str(), nullptr),
              CompareEqualText)
        << name;

    const std::u16string plain16 = U16(plain);
    const DateValue date{2014, 2, 3};
    WithinBound(name, [&] {
      int64_t untouched = -1;
      EXPECT_EQ(api.GetValueW(plain16.c_str(), 1, 0, &untouched, sizeof untouched, 0), ResultFileError) << name;
      EXPECT_EQ(untouched, -1) << name;
      EXPECT_EQ(api.SetValueW(plain16.c_str(), 4, 0, 0, &date, 0), ResultFileError) << name;
      EXPECT_EQ(api.CompareFilesW(NeverAbort, TextCompareIndex, plain16.c_str(), file.c_str(), nullptr),
                CompareFileError)
          << name;
    });
    test::Stamps after{};
    ASSERT_TRUE(test::GetStamps(U8(prefixed), &after)) << name;
    EXPECT_EQ(after.last_write, stamp) << name << ": refused edit changed the file";

    EXPECT_EQ(api.SetValueW(prefixed.c_str(), 4, 0, 0, &date, 0), ResultSetDone) << name;
    ASSERT_TRUE(test::GetStamps(U8(prefixed), &after)) << name;
    EXPECT_NE(after.last_write, stamp) << name << ": the edit through \\\\?\\ did not land";
    EXPECT_TRUE(DeleteFileW(reinterpret_cast<const wchar_t*>(prefixed.c_str()))) << name;
  }
  if (served == 0) GTEST_SKIP() << "no file with a device name can be made here";
  std::printf("files with device names served by their long path: %d of 4\n", served);
}

}  // namespace
}  // namespace pf
