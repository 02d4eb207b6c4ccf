// The table of paths that Windows hands to a device: a pure function of the path, so it runs on
// every platform (only the Windows side applies it).
#include <gtest/gtest.h>

#include <string>

#include "windows/device_names.h"

namespace pf::windows {
namespace {

// Every name is paired with every tail and every folder: 24 × 12 × 8 = 2304 paths, each of which
// must count as a device. The names include lower and mixed case, digits 0 and 9, and the
// superscripts ¹²³ after COM and LPT.
TEST(DeviceNames, ReservedNamesInEveryForm) {
  // clang-format off
  const char16_t* const names[] = {
      u"CON",     u"PRN",     u"AUX",      u"NUL",       u"COM0",      u"COM1",  u"COM9",  u"LPT0",
      u"LPT1",    u"LPT9",    u"COM\u00B9", u"COM\u00B2", u"COM\u00B3", u"LPT\u00B9", u"LPT\u00B2", u"LPT\u00B3",
      u"CONIN$",  u"CONOUT$", u"con",      u"nUl",       u"com1",      u"lpt3",  u"conin$", u"ConOut$"};
  // clang-format on
  // What may follow the name in the last component.
  const char16_t* const tails[] = {u"", u".", u"..", u" ", u"  ", u".txt", u" .txt", u"  .tar.gz", u". .",
                                   u":", u".txt:stream", u" . "};
  // Where the component stands.
  const char16_t* const folders[] = {u"", u"C:\\data\\", u"C:/data/", u"C:", u"\\\\server\\share\\", u"..\\",
                                     u"/tmp/", u"D:\\a b\\c.d\\"};
  for (const char16_t* name : names) {
    for (const char16_t* tail : tails) {
      for (const char16_t* folder : folders) {
        // The component stands last, e.g. "C:\\data\\" + "nul" + " .txt" gives C:\data\nul .txt.
        const std::u16string path = std::u16string(folder) + name + tail;
        // Each UTF-16 unit becomes one char for the failure message, which reads correctly for the
        // ASCII paths.
        EXPECT_TRUE(NamesDevice(path.c_str())) << std::string(path.begin(), path.end());
      }
    }
  }
}

TEST(DeviceNames, NamespacesOfTheSystem) {
  // clang-format off
  const char16_t* const paths[] = {
      u"\\\\.\\COM1",          u"\\\\.\\C:\\data\\file.txt",   u"//./nul",
      u"\\\\.\\pipe\\name",    u"\\\\.\\PhysicalDrive0",       u"\\\\.",
      u"\\\\.\\",              u"/\\.\\CON",                   u"\\??\\C:\\data\\file.txt",
      u"/?" u"?/C:/data/file.txt", u"\\\\?\\GLOBALROOT\\Device\\Null", u"\\\\?\\globalroot\\Device\\Serial0",
      u"\\\\?\\GLOBALROOT",    u"\\\\?\\COM1",                 u"\\\\?\\nul",
      u"\\\\?\\pipe\\name",    u"\\\\?\\C:",                   u"\\\\?\\",
      u"\\\\?",                u"\\\\?\\UNC\\",                u"\\\\?\\Volume{0a1b2c3d-0000-0000-0000-000000000000}",
      u"//?/C:/data/file.txt", u"\\\\?\\HarddiskVolume1\\file.txt"};
  // clang-format on
  for (const char16_t* path : paths) {
    const std::u16string p = path;
    EXPECT_TRUE(NamesDevice(path)) << std::string(p.begin(), p.end());
  }
}

TEST(DeviceNames, FilesAreFiles) {
  const char16_t* const paths[] = {
      u"C:\\data\\file.txt",
      u"C:\\data\\console.txt",
      u"C:\\data\\COM10",
      u"C:\\data\\LPT",
      u"C:\\data\\COM",
      u"C:\\data\\CONIN",
      u"C:\\data\\CONOUT$x",
      u"C:\\data\\NULL",
      u"C:\\data\\xNUL",
      u"C:\\data\\ NUL",
      u"C:\\data\\.nul",
      u"C:\\data\\COM\u00B4",
      u"C:\\data\\COM\u2071",
      u"C:\\data\\NUL\\",
      u"C:\\NUL\\file.txt",
      u"C:\\com1.d\\file.txt",
      u"\\\\?\\C:\\data\\com1.txt",
      u"\\\\?\\C:\\data\\NUL",
      u"\\\\?\\c:\\CON",
      u"\\\\?\\C:\\",
      u"\\\\?\\UNC\\server\\share\\aux.txt",
      u"\\\\?\\Volume{0a1b2c3d-0000-0000-0000-000000000000}\\com1.txt",
      u"\\\\server\\share\\file.txt",
      u"\\\\.server\\share\\file.txt",
      u"/home/user/con.d/file",
      u"",
      u"C:",
  };
  for (const char16_t* path : paths) {
    const std::u16string p = path;
    EXPECT_FALSE(NamesDevice(path)) << std::string(p.begin(), p.end());
  }
  // A null path is expected to be answered false.
  EXPECT_FALSE(NamesDevice(nullptr));
}

}  // namespace
}  // namespace pf::windows
