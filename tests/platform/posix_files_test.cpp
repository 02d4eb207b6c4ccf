// What only the Linux side meets: named pipes, sockets and devices in folders, and the lock that
// keeps two stamp edits apart. Through the real export table.
//
// A named pipe with a writer waiting in open() must stay closed to every value call and edit: an
// open for reading would let the writer through, and the close right after it would kill the
// writer with SIGPIPE or throw its data away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "calendar/file_time.h"
#include "persianfields.h"
#include "special_files.h"
#include "test_support.h"

namespace pf {
namespace {

using test::U16;

constexpr unsigned char kFill = 0xA5;

// The stamps of what `path` names, to the nanosecond; a symbolic link is followed, as an edit
// follows it (following it moves the last-access stamp of the link itself).
bool StampsOf(const std::string& path, struct timespec* access, struct timespec* write) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  *access = st.st_atim, *write = st.st_mtim;
  return true;
}

bool Same(const struct timespec& a, const struct timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

std::string Describe(const struct timespec& t) { return std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec); }

// As 100-ns ticks since 1601, for test::ReaderMayHaveMoved.
uint64_t Ticks(const struct timespec& t) {
  return static_cast<uint64_t>(t.tv_sec * kTicksPerSecond + kUnixEpochTicks + t.tv_nsec / 100);
}

// Every field with and without DelayIfSlow, and an edit of each stamp: the version fields must
// refuse the entry, and the edits must refuse it and leave its stamps alone.
void CallEverything(const std::string& path, const std::string& name) {
  const host::PluginApi& api = test::Plugin();
  const std::u16string wide = U16(path);
  const uint64_t since = test::NowTicks();
  struct timespec access_before, write_before;
  ASSERT_TRUE(StampsOf(path, &access_before, &write_before)) << name;
  for (int32_t flags : {0, int32_t{DelayIfSlow}}) {
    for (int32_t index = 0; index < FieldCount; ++index) {
      std::vector<unsigned char> buffer(64, kFill);
      const int32_t result = api.GetValueW(wide.c_str(), index, 0, buffer.data(), 64, flags);
      if ((index == 17 || index == 18) && flags == 0) {
        EXPECT_EQ(result, ResultFileError) << name << ": field " << index;
        EXPECT_EQ(buffer, std::vector<unsigned char>(64, kFill)) << name << ": field " << index;
      }
    }
  }
  const DateValue date{2014, 2, 3};
  const TimeValue time{8, 9, 10};
  for (int32_t index = 2; index <= 7; ++index) {
    const void* value = index % 2 == 0 ? static_cast<const void*>(&date) : static_cast<const void*>(&time);
    EXPECT_EQ(api.SetValueW(wide.c_str(), index, 0, 0, value, 0), ResultFileError) << name << ": field " << index;
  }
  struct timespec access_after, write_after;
  ASSERT_TRUE(StampsOf(path, &access_after, &write_after)) << name;
  EXPECT_TRUE(Same(write_before, write_after))
      << name << ": last write changed from " << Describe(write_before) << " to " << Describe(write_after);
  // Any reader moves the last access to the present; an edit here would write 2014.
  EXPECT_TRUE(Same(access_before, access_after) || test::ReaderMayHaveMoved(Ticks(access_after), since))
      << name << ": last access changed from " << Describe(access_before) << " to " << Describe(access_after);
}

TEST(NamedPipe, WaitingWriterStaysWaitingAndItsDataArrives) {
  test::TempDir dir;
  const std::string pipe = dir.Join("pipe");
  ASSERT_TRUE(MakeNamedPipe(pipe));
  const std::string link = dir.Join("link-to-pipe");
  std::filesystem::create_symlink(pipe, link);
  struct Case {
    const char* name;
    std::string path;
  };
  for (const Case& c : {Case{"the pipe", pipe}, Case{"a link to the pipe", link}}) {
    SCOPED_TRACE(c.name);
    WaitingWriter writer(pipe, "data that must arrive whole\n");
    ASSERT_TRUE(writer.started()) << "the writer did not reach its open()";
    CallEverything(c.path, c.name);
    EXPECT_TRUE(writer.StillWaiting()) << "a call opened the pipe and let the writer through";
    bool clean = false;
    EXPECT_EQ(writer.ReadAll(&clean), "data that must arrive whole\n");
    EXPECT_TRUE(clean) << "the writer did not exit cleanly (killed by SIGPIPE?)";
  }
}

// A socket and a device node (a copy of /dev/null's, where this process may make one) are not
// files either. The pipe above without a writer, too.
TEST(SpecialFiles, NeitherVersionedNorEdited) {
  test::TempDir dir;
  std::vector<std::string> paths;
  const std::string pipe = dir.Join("idle-pipe");
  if (MakeNamedPipe(pipe)) paths.push_back(pipe);
  const std::string socket_path = dir.Join("socket");
  const int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (sock >= 0 && socket_path.size() < sizeof address.sun_path) {
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    if (bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) paths.push_back(socket_path);
  }
  const std::string device = dir.Join("null-device");
  if (MakeDeviceNode(device)) paths.push_back(device);
  for (const std::string& path : paths) CallEverything(path, path);
  if (sock >= 0) close(sock);
  EXPECT_GE(paths.size(), 2u) << "made too few special files to show anything";
}

// An edit that meets another editor's lock is refused and changes nothing; once the lock is gone
// the same edit goes through.
TEST(EditLock, AnEditThatMeetsTheLockChangesNothing) {
  const uint64_t since = test::NowTicks();
  test::TempDir dir;
  const std::string file = dir.Join("locked.txt");
  test::WriteFile(file, "bytes");
  const uint64_t written = test::UtcTicks(2013, 1, 9, 10, 20, 30);
  ASSERT_TRUE(test::SetStamps(file, 0, written, written));
  const int holder = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);

  const std::u16string wide = U16(file);
  const DateValue date{2014, 2, 3};
  const TimeValue time{8, 9, 10};
  EXPECT_EQ(test::Plugin().SetValueW(wide.c_str(), 4, 0, 0, &date, 0), ResultFileError);
  EXPECT_EQ(test::Plugin().SetValueW(wide.c_str(), 7, 0, 0, &time, 0), ResultFileError);
  test::Stamps stamps{};
  ASSERT_TRUE(test::GetStamps(file, &stamps));
  EXPECT_EQ(stamps.last_write, written);
  // Any reader moves the last access to the present; the edit of field 7 would write 2013-01-09.
  if (!test::ReaderMayHaveMoved(stamps.last_access, since)) EXPECT_EQ(stamps.last_access, written);

  close(holder);
  EXPECT_EQ(test::Plugin().SetValueW(wide.c_str(), 4, 0, 0, &date, 0), ResultSetDone);
  ASSERT_TRUE(test::GetStamps(file, &stamps));
  EXPECT_NE(stamps.last_write, written);
}

// An edit the file system cannot hold (ext4 keeps no stamp before 1901-12-13) is undone: the stamp
// goes back to the nanosecond, not only to the 100 ns a FileStamp carries.
TEST(EditReadBack, RefusedEditRestoresTheStampToTheNanosecond) {
  const uint64_t since = test::NowTicks();
  test::TempDir dir;
  const std::string file = dir.Join("photo.txt");
  test::WriteFile(file, "x");
  struct timespec times[2] = {{1'600'000'000, 987'654'321}, {1'700'000'000, 123'456'789}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  struct timespec access = {};
  struct timespec write = {};
  ASSERT_TRUE(StampsOf(file, &access, &write));
  if (write.tv_nsec != 123'456'789) GTEST_SKIP() << "the file system here keeps no nanoseconds";

  const std::u16string wide = U16(file);
  const DateValue date{1850, 6, 15};
  for (int32_t field : {4, 6}) {
    SCOPED_TRACE(field);
    const int32_t result = test::Plugin().SetValueW(wide.c_str(), field, 0, 0, &date, 0);
    if (result == ResultSetDone) GTEST_SKIP() << "the file system here holds 1850";
    EXPECT_EQ(result, ResultFileError);
    struct timespec access_after = {};
    struct timespec write_after = {};
    ASSERT_TRUE(StampsOf(file, &access_after, &write_after));
    // Any reader moves the last access to the present, where it shows nothing of the edit.
    EXPECT_TRUE(Same(access_after, times[0]) || test::ReaderMayHaveMoved(Ticks(access_after), since))
        << Describe(access_after) << ", was " << Describe(times[0]);
    EXPECT_TRUE(Same(write_after, times[1])) << Describe(write_after) << ", was " << Describe(times[1]);
  }
}

}  // namespace
}  // namespace pf
