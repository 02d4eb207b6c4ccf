// The desktop library through its exports, as the extension calls it: a row's answers are the
// plug-in's answers for the same file (dates, times, names of the last write), its pair column
// knows today's raw formats while field 25 keeps its own, every bad input gets its code and leaves
// the record as it was, no byte is written past a record's size, and the date taken comes from
// the photo's bytes with its date in the Solar Hijri calendar.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fields/catalogue.h"
#include "persianfields.h"
#include "persianfields_desktop.h"
#include "special_files.h"
#include "test_support.h"

namespace pf {
namespace {

using test::TempDir;
using test::U16;

// Guard bytes around a record: what lies outside `size` must come back as it was.
template <typename Record>
struct Guarded {
  unsigned char before[16];
  Record record;
  unsigned char after[32];
};

template <typename Record>
Guarded<Record> Filled(unsigned char fill, uint32_t size) {
  Guarded<Record> g;
  std::memset(&g, fill, sizeof g);
  g.record.size = size;
  return g;
}

int32_t Row(const std::string& path, PfDesktopRow* row) {
  row->size = sizeof *row;
  return PfDesktopReadRow(path.data(), path.size(), row);
}

int32_t Taken(const std::string& path, PfDesktopTaken* taken) {
  taken->size = sizeof *taken;
  return PfDesktopReadTaken(path.data(), path.size(), taken);
}

// The plug-in's value of `field` for `path`: a DateValue or TimeValue as three numbers, and the
// type it returned.
struct ThreeNumbers {
  int32_t type;
  uint16_t a, b, c;
};
ThreeNumbers PluginNumbers(const std::string& path, int32_t field) {
  uint16_t value[3] = {};
  const std::u16string wide = U16(path);
  const int32_t type = test::Plugin().GetValueW(wide.c_str(), field, 0, value, sizeof value, 0);
  return {type, value[0], value[1], value[2]};
}

// The plug-in's name field as UTF-8, Tuesday's mark as Persian types it (U+200C).
std::string PluginName(const std::string& path, int32_t field) {
  char16_t text[64] = {};
  const std::u16string wide = U16(path);
  if (test::Plugin().GetValueW(wide.c_str(), field, 0, text, sizeof text, 0) != WideString) return "?";
  std::u16string name(text);
  for (char16_t& unit : name)
    if (unit == u'\u200F') unit = u'\u200C';
  return test::U8(name);
}

void ExpectStampAsPlugin(const PfDesktopStamp& stamp, const std::string& path, int32_t date_field,
                         int32_t time_field) {
  const ThreeNumbers date = PluginNumbers(path, date_field);
  const ThreeNumbers time = PluginNumbers(path, time_field);
  ASSERT_EQ(date.type, Date);
  ASSERT_EQ(time.type, Time);
  EXPECT_EQ(stamp.known, 1);
  EXPECT_EQ((std::array<int, 6>{stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second}),
            (std::array<int, 6>{date.a, date.b, date.c, time.a, time.b, time.c}));
}

// ---- A row against the plug-in ------------------------------------------------------------------

struct StampCase {
  const char* name;
  int year, month, day, hour, minute;  // the last write, UTC: midday, the same date in both zones
  const char* month_name;              // of that date's Solar Hijri month
  const char* weekday_name;
};
const StampCase kStampCases[] = {
    {"TuesdayFirstOfFarvardin", 2012, 3, 20, 12, 0, "فروردین", "سه\u200Cشنبه"},
    {"TehranSummerTime2021", 2021, 7, 1, 5, 30, "تیر", "پنجشنبه"},  // 10:00 in Tehran: +04:30 then
    {"WednesdayInDey", 2013, 1, 9, 12, 0, "دی", "چهارشنبه"},
    {"LastDayOfEsfandInLeapYear", 2025, 3, 20, 12, 0, "اسفند", "پنجشنبه"},
};

class RowStampTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(RowStampTest, DatesTimesAndNamesAsThePluginGivesThem) {
  const StampCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.Join("notes.txt");
  test::WriteFile(path, "x");
  const uint64_t write = test::UtcTicks(c.year, c.month, c.day, c.hour, c.minute, 7);
  const uint64_t access = test::UtcTicks(c.year - 1, 12, 31, 23, 59, 59);
  ASSERT_TRUE(test::SetStamps(path, 0, access, write));

  PfDesktopRow row;
  ASSERT_EQ(Row(path, &row), PfDesktopDone);
  EXPECT_EQ(row.filled, sizeof row);
  ExpectStampAsPlugin(row.last_write, path, kWriteDate, kWriteTime);
  ExpectStampAsPlugin(row.last_access, path, kAccessDate, kAccessTime);
  ExpectStampAsPlugin(row.creation, path, kCreationDate, kCreationTime);
  EXPECT_STREQ(row.month_name, c.month_name);
  EXPECT_STREQ(row.weekday_name, c.weekday_name);
  EXPECT_EQ(row.twin, -1);  // not a photo's name
}

INSTANTIATE_TEST_SUITE_P(All, RowStampTest, ::testing::ValuesIn(kStampCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With the last write put on the creation stamp, the row's names (of the last write) are the
// plug-in's names (of the creation), Tuesday's mark aside.
TEST(RowTest, NamesAreThePluginNamesOfTheSameStamp) {
  TempDir dir;
  const std::string path = dir.Join("same.txt");
  test::WriteFile(path, "x");
  struct statx st;
  ASSERT_EQ(statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &st), 0);
  if (st.stx_mask & STATX_BTIME) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {st.stx_btime.tv_sec, static_cast<long>(st.stx_btime.tv_nsec)}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  PfDesktopRow row;
  ASSERT_EQ(Row(path, &row), PfDesktopDone);
  EXPECT_EQ(row.month_name, PluginName(path, kMonthName));
  EXPECT_EQ(row.weekday_name, PluginName(path, kWeekdayNameAgain));
}

// The pair column asks today's raw formats; field 25 of the plug-in library keeps its own list
// and answers for the same files (a JPEG beside a NEF alone has no twin there).
TEST(RowTest, TwinByTodaysRawFormatsAndField25AsBefore) {
  TempDir dir;
  const struct {
    const char* name;
    int32_t twin;     // the desktop's pair column
    int32_t field25;  // the plug-in's field 25: 1, 0, or -1 for ResultFileError
  } kCases[] = {
      // clang-format off
      {"IMG_1.JPG", 1, 0},  {"IMG_1.NEF", 1, -1}, {"IMG_2.jpg", 1, 0},  {"IMG_2.dng", 1, -1},
      {"IMG_3.JPG", 1, 0},  {"IMG_3.cr3", 1, -1}, {"IMG_4.jpg", 1, 0},  {"IMG_4.ARW", 1, -1},
      {"img_5.Jpeg", 1, -1}, {"IMG_5.Nef", 1, -1}, {"IMG_6.JPG", 1, 1}, {"IMG_6.cr2", 1, 1},
      {"IMG_7.jpg", 0, 0},  {"IMG_8.RW2", 0, -1}, {"IMG_9.CRW", 0, 0},  {"a.txt", -1, -1},
      // clang-format on
  };
  for (const auto& c : kCases) test::WriteFile(dir.Join(c.name), "x");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Join(c.name);
    int32_t present = -7;
    const std::u16string wide = U16(path);
    const int32_t type = test::Plugin().GetValueW(wide.c_str(), kRawCompanion, 0, &present, sizeof present, 0);
    PfDesktopRow row;
    ASSERT_EQ(Row(path, &row), PfDesktopDone);
    EXPECT_EQ(row.twin, c.twin);
    EXPECT_EQ(type == Boolean ? present : -1, c.field25);
  }
  // A companion that comes later is seen at once.
  test::WriteFile(dir.Join("IMG_7.PEF"), "x");
  PfDesktopRow row;
  ASSERT_EQ(Row(dir.Join("IMG_7.jpg"), &row), PfDesktopDone);
  EXPECT_EQ(row.twin, 1);
}

// The row at once: the lookup's columns as PfDesktopReadRow gives them, the twin left to the queue
// for a JPEG or raw name and -1 for any other.
TEST(RowTest, AtOnceLeavesTheTwinToTheQueue) {
  TempDir dir;
  for (const char* name : {"IMG_1.JPG", "IMG_1.cr2", "a.txt", "b.nef"}) test::WriteFile(dir.Join(name), "x");
  const struct {
    const char* name;
    int32_t twin;
  } kCases[] = {{"IMG_1.JPG", PF_DESKTOP_TWIN_LATER}, {"IMG_1.cr2", PF_DESKTOP_TWIN_LATER}, {"a.txt", -1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Join(c.name);
    PfDesktopRow now{}, full{};
    now.size = full.size = sizeof(PfDesktopRow);
    ASSERT_EQ(PfDesktopReadRowAtOnce(path.data(), path.size(), &now), PfDesktopDone);
    ASSERT_EQ(PfDesktopReadRow(path.data(), path.size(), &full), PfDesktopDone);
    EXPECT_EQ(now.twin, c.twin);
    now.twin = full.twin;
    EXPECT_EQ(std::memcmp(&now, &full, sizeof now), 0);
  }
  const std::string gone = dir.Join("gone.jpg");
  PfDesktopRow row{};
  row.size = sizeof row;
  EXPECT_EQ(PfDesktopReadRowAtOnce(gone.data(), gone.size(), &row), PfDesktopNoFile);
}

// The one list of names that may hold a date taken: the reader's formats, any letter case.
TEST(RowTest, MayHoldTakenByName) {
  const struct {
    std::string name;
    int32_t may;
  } kCases[] = {{"IMG.JPG", 1}, {"/a/b.jpeg", 1}, {"x.HeIc", 1}, {"x.avif", 1}, {"x.CR3", 1}, {"x.dng", 1},
                {"x.tiff", 1},  {"notes.txt", 0}, {"jpg", 0},     {".jpg.d/x", 0}, {"x.jpgx", 0}, {"", 0},
                {"\xE9\xF3\xD1.jpg", 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PfDesktopMayHoldTaken(c.name.data(), c.name.size()), c.may);
  }
  EXPECT_EQ(PfDesktopMayHoldTaken(nullptr, 3), 0);
}

TEST(RowTest, FolderAndPersianName) {
  TempDir dir;
  const std::string folder = dir.Join("عکس‌ها");
  ASSERT_TRUE(test::MakeDir(folder));
  PfDesktopRow row;
  ASSERT_EQ(Row(folder, &row), PfDesktopDone);
  ExpectStampAsPlugin(row.last_write, folder, kWriteDate, kWriteTime);
  EXPECT_EQ(row.twin, -1);
}

// ---- Bad input ---------------------------------------------------------------------------------

struct BadPathCase {
  const char* name;
  std::string bytes;  // appended to the folder's path with a separator, unless `whole`
  bool whole;
  int32_t expected;
};
const BadPathCase kBadPathCases[] = {
    {"Missing", "gone.jpg", false, PfDesktopNoFile},
    {"Empty", "", true, PfDesktopBadPath},
    {"ZeroInside", std::string("a.jpg\0b", 7), false, PfDesktopBadPath},
    // Names that are not UTF-8 are names like any other: these name nothing here (and an overlong
    // slash is no separator: "a" is a file, not a folder).
    {"LoneContinuationByte", "a\x80.jpg", false, PfDesktopNoFile},
    {"OverlongSlash", "a\xC0\xAF.jpg", false, PfDesktopNoFile},
    {"Surrogate", "a\xED\xA0\x80.jpg", false, PfDesktopNoFile},
    {"PastU10FFFF", "a\xF4\x90\x80\x80.jpg", false, PfDesktopNoFile},
    {"CutSequence", "a.jpg\xE2\x80", false, PfDesktopNoFile},
    {"LongerThanAPath", std::string(5000, 'a'), false, PfDesktopBadPath},
};

class BadPathTest : public ::testing::TestWithParam<BadPathCase> {};

TEST_P(BadPathTest, CodeAndRecordUntouched) {
  const BadPathCase& c = GetParam();
  TempDir dir;
  test::WriteFile(dir.Join("a.jpg"), "x");
  const std::string path = c.whole ? c.bytes : dir.path() + "/" + c.bytes;

  auto row = Filled<PfDesktopRow>(0xA5, sizeof(PfDesktopRow));
  const auto row_before = row;
  EXPECT_EQ(PfDesktopReadRow(path.data(), path.size(), &row.record), c.expected);
  EXPECT_EQ(std::memcmp(&row, &row_before, sizeof row), 0);

  auto taken = Filled<PfDesktopTaken>(0x5A, sizeof(PfDesktopTaken));
  const auto taken_before = taken;
  EXPECT_EQ(PfDesktopReadTaken(path.data(), path.size(), &taken.record), c.expected);
  EXPECT_EQ(std::memcmp(&taken, &taken_before, sizeof taken), 0);
}

INSTANTIATE_TEST_SUITE_P(All, BadPathTest, ::testing::ValuesIn(kBadPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BadArgumentTest, NullPointersAndSmallRecords) {
  TempDir dir;
  const std::string path = dir.Join("a.txt");
  test::WriteFile(path, "x");
  EXPECT_EQ(PfDesktopReadRow(path.data(), path.size(), nullptr), PfDesktopBadArgument);
  EXPECT_EQ(PfDesktopReadTaken(path.data(), path.size(), nullptr), PfDesktopBadArgument);
  PfDesktopRow row;
  row.size = sizeof row;
  EXPECT_EQ(PfDesktopReadRow(nullptr, 5, &row), PfDesktopBadArgument);
  for (const uint32_t size : {0u, 8u, static_cast<uint32_t>(sizeof(PfDesktopRow) - 1)}) {
    SCOPED_TRACE(size);
    auto small = Filled<PfDesktopRow>(0xC3, size);
    const auto before = small;
    EXPECT_EQ(PfDesktopReadRow(path.data(), path.size(), &small.record), PfDesktopBadArgument);
    EXPECT_EQ(std::memcmp(&small, &before, sizeof small), 0);
  }
  auto small = Filled<PfDesktopTaken>(0xC3, sizeof(PfDesktopTaken) - 4);
  const auto before = small;
  EXPECT_EQ(PfDesktopReadTaken(path.data(), path.size(), &small.record), PfDesktopBadArgument);
  EXPECT_EQ(std::memcmp(&small, &before, sizeof small), 0);
}

// A caller built with a later, longer record: this library fills what it knows and says so, and
// the rest (and everything around the record) stays as it was.
TEST(RecordSizeTest, LongerRecordFilledToWhatTheLibraryKnows) {
  TempDir dir;
  const std::string path = dir.Join("a.txt");
  test::WriteFile(path, "x");
  constexpr uint32_t kLonger = sizeof(PfDesktopRow) + 16;
  auto g = Filled<PfDesktopRow>(0x77, kLonger);
  ASSERT_EQ(PfDesktopReadRow(path.data(), path.size(), &g.record), PfDesktopDone);
  EXPECT_EQ(g.record.size, kLonger);
  EXPECT_EQ(g.record.filled, sizeof(PfDesktopRow));
  for (unsigned char byte : g.before) EXPECT_EQ(byte, 0x77);
  for (unsigned char byte : g.after) EXPECT_EQ(byte, 0x77);
}

// ---- The date taken ----------------------------------------------------------------------------

// A JPEG as a camera writes one, cut to what the date needs: SOI, an Exif APP1 segment whose TIFF
// structure (little-endian) has IFD0 pointing to the Exif IFD, which holds DateTimeOriginal, EOI.
std::string JpegTakenAt(const std::string& date_time) {
  std::string tiff = std::string("II*\0", 4) + std::string("\x08\0\0\0", 4);
  auto u16 = [](uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
  auto u32 = [&](uint32_t v) { return u16(static_cast<uint16_t>(v & 0xFFFF)) + u16(static_cast<uint16_t>(v >> 16)); };
  tiff += u16(1) + u16(0x8769) + u16(4) + u32(1) + u32(26) + u32(0);        // IFD0 at 8: Exif IFD at 26
  tiff += u16(1) + u16(0x9003) + u16(2) + u32(20) + u32(44) + u32(0);       // Exif IFD: the date at 44
  tiff += date_time + std::string(1, '\0');
  const std::string app1 = std::string("Exif\0\0", 6) + tiff;
  const uint16_t length = static_cast<uint16_t>(app1.size() + 2);
  return std::string("\xFF\xD8\xFF\xE1", 4) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) +
         app1 + std::string("\xFF\xD9", 2);
}

TEST(TakenTest, DateOfAJpegInTheSolarHijriCalendar) {
  TempDir dir;
  const std::string path = dir.Join("IMG_0001.JPG");
  test::WriteFile(path, JpegTakenAt("2021:07:01 10:00:00"));
  auto g = Filled<PfDesktopTaken>(0x11, sizeof(PfDesktopTaken));
  ASSERT_EQ(PfDesktopReadTaken(path.data(), path.size(), &g.record), PfDesktopDone);
  const PfDesktopTaken& t = g.record;
  EXPECT_EQ((std::array<int, 6>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
            (std::array<int, 6>{1400, 4, 10, 10, 0, 0}));  // the camera's own time, in any zone
  EXPECT_EQ(t.has_offset, 0);
  EXPECT_EQ(t.offset_minutes, 0);
  EXPECT_EQ(t.filled, sizeof t);
  for (unsigned char byte : g.after) EXPECT_EQ(byte, 0x11);

  // Through a symbolic link, as the file managers list one.
  const std::string link = dir.Join("link.jpg");
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
  PfDesktopTaken through;
  ASSERT_EQ(Taken(link, &through), PfDesktopDone);
  EXPECT_EQ(through.day, 10);
}

TEST(TakenTest, NoValueWhereThereIsNoDateTaken) {
  TempDir dir;
  const struct {
    const char* name;
    std::string bytes;
  } kCases[] = {
      {"notes.txt", "2021:07:01 10:00:00 in a text file"},
      {"empty.jpg", ""},
      {"no_such_day.jpg", JpegTakenAt("2021:02:30 10:00:00")},
      {"before_the_range.jpg", JpegTakenAt("1200:01:01 10:00:00")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(dir.Join(c.name), c.bytes);
    auto g = Filled<PfDesktopTaken>(0x22, sizeof(PfDesktopTaken));
    const auto before = g;
    EXPECT_EQ(PfDesktopReadTaken(dir.Join(c.name).data(), dir.Join(c.name).size(), &g.record), PfDesktopNoValue);
    EXPECT_EQ(std::memcmp(&g, &before, sizeof g), 0);
  }
  PfDesktopTaken taken;
  ASSERT_TRUE(test::MakeDir(dir.Join("folder.jpg")));
  EXPECT_EQ(Taken(dir.Join("folder.jpg"), &taken), PfDesktopNoValue);
}

// A named pipe is never opened: a writer waiting at it stays waiting.
TEST(TakenTest, NamedPipeIsNeverOpened) {
  TempDir dir;
  const std::string pipe = dir.Join("photo.jpg");
  ASSERT_TRUE(MakeNamedPipe(pipe));
  WaitingWriter writer(pipe, "\xFF\xD8\xFF");
  ASSERT_TRUE(writer.started());
  PfDesktopTaken taken;
  EXPECT_EQ(Taken(pipe, &taken), PfDesktopNoValue);
  PfDesktopRow row;
  EXPECT_EQ(Row(pipe, &row), PfDesktopDone);
  EXPECT_TRUE(writer.StillWaiting());
}

// ---- The queue of dates taken ------------------------------------------------------------------

// Waits (in an event loop's place) until the queue's descriptor is readable; false after 30 s.
bool WaitForAnswers(const PfDesktopTakenQueue* queue) {
  struct pollfd watched = {PfDesktopTakenQueueDescriptor(queue), POLLIN, 0};
  return poll(&watched, 1, 30000) == 1;
}

struct QueueAnswer {
  uint64_t ticket;
  int32_t result;
  int day;
};

// Every answer until `count` are in, waiting on the descriptor between them.
std::vector<QueueAnswer> Answers(PfDesktopTakenQueue* queue, size_t count) {
  std::vector<QueueAnswer> got;
  while (got.size() < count) {
    if (!WaitForAnswers(queue)) break;
    PfDesktopTaken taken{};
    taken.size = sizeof taken;
    uint64_t ticket = 0;
    int32_t result;
    while ((result = PfDesktopNextTaken(queue, &ticket, &taken)) != PfDesktopNoAnswer)
      got.push_back({ticket, result, result == PfDesktopDone ? taken.day : 0});
  }
  return got;
}

TEST(TakenQueueTest, AnswersInOrderWithTheirTickets) {
  TempDir dir;
  const std::string photo = dir.Join("IMG_0001.JPG"), text = dir.Join("notes.txt");
  test::WriteFile(photo, JpegTakenAt("2021:07:01 10:00:00"));
  test::WriteFile(text, "no photo");
  PfDesktopTakenQueue* queue = PfDesktopOpenTakenQueue();
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(PfDesktopAskTaken(queue, photo.data(), photo.size(), 7), PfDesktopDone);
  EXPECT_EQ(PfDesktopAskTaken(queue, text.data(), text.size(), 8), PfDesktopDone);
  EXPECT_EQ(PfDesktopAskTaken(queue, "", 0, 9), PfDesktopBadPath);  // refused at once, never answered
  const std::string gone = dir.Join("gone\xff.jpg");
  EXPECT_EQ(PfDesktopAskTaken(queue, gone.data(), gone.size(), 10), PfDesktopDone);
  const std::vector<QueueAnswer> got = Answers(queue, 3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ((std::array<uint64_t, 3>{got[0].ticket, got[1].ticket, got[2].ticket}), (std::array<uint64_t, 3>{7, 8, 10}));
  EXPECT_EQ((std::array<int32_t, 3>{got[0].result, got[1].result, got[2].result}),
            (std::array<int32_t, 3>{PfDesktopDone, PfDesktopNoValue, PfDesktopNoFile}));
  EXPECT_EQ(got[0].day, 10);
  // All taken: the descriptor is quiet and the next call says so.
  struct pollfd watched = {PfDesktopTakenQueueDescriptor(queue), POLLIN, 0};
  EXPECT_EQ(poll(&watched, 1, 0), 0);
  PfDesktopTaken taken{};
  taken.size = sizeof taken;
  uint64_t ticket = 0;
  EXPECT_EQ(PfDesktopNextTaken(queue, &ticket, &taken), PfDesktopNoAnswer);
  PfDesktopCloseTakenQueue(queue);
}

// Both later cells of one ask in one answer, the twin as PfDesktopReadRow gives it.
TEST(TakenQueueTest, LaterCellsOfARow) {
  TempDir dir;
  const std::string photo = dir.Join("IMG_1.JPG"), lone = dir.Join("IMG_2.JPG"), text = dir.Join("a.txt");
  test::WriteFile(photo, JpegTakenAt("2021:07:01 10:00:05"));
  test::WriteFile(dir.Join("IMG_1.CR2"), "x");
  test::WriteFile(lone, "x");
  test::WriteFile(text, "x");
  PfDesktopTakenQueue* queue = PfDesktopOpenTakenQueue();
  ASSERT_NE(queue, nullptr);
  const uint32_t both = PF_DESKTOP_ASK_TAKEN | PF_DESKTOP_ASK_TWIN;
  ASSERT_EQ(PfDesktopAskLater(queue, photo.data(), photo.size(), both, 1), PfDesktopDone);
  ASSERT_EQ(PfDesktopAskLater(queue, lone.data(), lone.size(), PF_DESKTOP_ASK_TWIN, 2), PfDesktopDone);
  ASSERT_EQ(PfDesktopAskLater(queue, text.data(), text.size(), both, 3), PfDesktopDone);
  std::vector<PfDesktopLater> got;
  while (got.size() < 3 && WaitForAnswers(queue)) {
    PfDesktopLater later{};
    later.size = sizeof later;
    while (PfDesktopNextLater(queue, &later) == PfDesktopDone) got.push_back(later);
  }
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ((std::array<uint64_t, 3>{got[0].ticket, got[1].ticket, got[2].ticket}), (std::array<uint64_t, 3>{1, 2, 3}));
  EXPECT_EQ((std::array<uint32_t, 3>{got[0].asked, got[1].asked, got[2].asked}),
            (std::array<uint32_t, 3>{both, PF_DESKTOP_ASK_TWIN, both}));
  EXPECT_EQ((std::array<int32_t, 3>{got[0].taken_result, got[1].taken_result, got[2].taken_result}),
            (std::array<int32_t, 3>{PfDesktopDone, PfDesktopNoValue, PfDesktopNoValue}));
  EXPECT_EQ((std::array<int32_t, 3>{got[0].twin, got[1].twin, got[2].twin}), (std::array<int32_t, 3>{1, 0, -1}));
  EXPECT_EQ(got[0].taken.second, 5);
  EXPECT_EQ(got[0].filled, sizeof(PfDesktopLater));
  PfDesktopCloseTakenQueue(queue);
}

// Names are bytes: a name in a Windows code page beside one in UTF-8, both photos, both answered
// by every call.
TEST(BytesNameTest, ANameThatIsNotUtf8IsAnsweredLikeAnyOther) {
  TempDir dir;
  const std::string cp1256 = dir.Join("\xE9\xF3\xD1.jpg"), utf8 = dir.Join("عکس.jpg");
  test::WriteFile(cp1256, JpegTakenAt("2021:07:01 10:00:05"));
  test::WriteFile(utf8, JpegTakenAt("2021:07:01 10:00:06"));
  test::WriteFile(dir.Join("\xE9\xF3\xD1.CR2"), "x");
  int second = 5;
  for (const std::string& path : {cp1256, utf8}) {
    SCOPED_TRACE(path);
    PfDesktopRow row{};
    row.size = sizeof row;
    ASSERT_EQ(PfDesktopReadRow(path.data(), path.size(), &row), PfDesktopDone);
    EXPECT_EQ(row.last_write.known, 1);
    if (path == utf8) EXPECT_EQ(row.twin, 0);  // the pair of a name that is not UTF-8: the folder listing's codec, not here
    PfDesktopTaken taken{};
    taken.size = sizeof taken;
    ASSERT_EQ(PfDesktopReadTaken(path.data(), path.size(), &taken), PfDesktopDone);
    EXPECT_EQ(taken.second, second++);
  }
}

// Closed with asks waiting and answers untaken: returns, and frees everything (the sanitizers
// of tools/test-hardening see a leak).
TEST(TakenQueueTest, CloseWithAsksWaiting) {
  TempDir dir;
  const std::string photo = dir.Join("IMG_0001.JPG");
  test::WriteFile(photo, JpegTakenAt("2021:07:01 10:00:00"));
  PfDesktopTakenQueue* queue = PfDesktopOpenTakenQueue();
  ASSERT_NE(queue, nullptr);
  for (uint64_t ticket = 0; ticket < 50; ++ticket)
    ASSERT_EQ(PfDesktopAskTaken(queue, photo.data(), photo.size(), ticket), PfDesktopDone);
  PfDesktopCloseTakenQueue(queue);
  PfDesktopCloseTakenQueue(nullptr);
}

TEST(TakenQueueTest, BadArguments) {
  PfDesktopTakenQueue* queue = PfDesktopOpenTakenQueue();
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(PfDesktopTakenQueueDescriptor(nullptr), -1);
  EXPECT_EQ(PfDesktopAskTaken(nullptr, "/a", 2, 1), PfDesktopBadArgument);
  EXPECT_EQ(PfDesktopAskTaken(queue, nullptr, 2, 1), PfDesktopBadArgument);
  EXPECT_EQ(PfDesktopAskTaken(queue, std::string("/a\0b", 4).data(), 4, 1), PfDesktopBadPath);
  EXPECT_EQ(PfDesktopCancelTaken(nullptr, 1), PfDesktopBadArgument);
  for (const uint32_t what : {0u, 4u, PF_DESKTOP_ASK_TAKEN | 8u})
    EXPECT_EQ(PfDesktopAskLater(queue, "/a", 2, what, 1), PfDesktopBadArgument);
  auto later = Filled<PfDesktopLater>(0x3D, sizeof(PfDesktopLater) - 1);
  const auto later_before = later;
  EXPECT_EQ(PfDesktopNextLater(queue, &later.record), PfDesktopBadArgument);
  EXPECT_EQ(std::memcmp(&later, &later_before, sizeof later), 0);
  EXPECT_EQ(PfDesktopNextLater(nullptr, &later.record), PfDesktopBadArgument);
  uint64_t ticket = 0;
  auto small = Filled<PfDesktopTaken>(0x3C, sizeof(PfDesktopTaken) - 1);
  const auto before = small;
  EXPECT_EQ(PfDesktopNextTaken(queue, &ticket, &small.record), PfDesktopBadArgument);
  EXPECT_EQ(std::memcmp(&small, &before, sizeof small), 0);
  EXPECT_EQ(PfDesktopNextTaken(queue, nullptr, &small.record), PfDesktopBadArgument);
  PfDesktopCloseTakenQueue(queue);
}

}  // namespace
}  // namespace pf
