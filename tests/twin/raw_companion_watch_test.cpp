// The library's one inotify descriptor, through the real export table of the native library loaded
// as a host loads it: made by the first question of field 25 in a folder, close-on-exec (a program
// the host starts does not inherit it), not blocking, one for any number of folders, and closed
// when the library is unloaded, its fork hooks with it. The machine's inotify instances are
// shared by every program of the user, so there may be none free: then the library has no
// descriptor, its answers follow the rule of folders without a watch, and none is left open at
// unload either.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "plugin_library.h"
#include "test_support.h"

namespace pf {
namespace {

// The inotify descriptors open in this process.
std::vector<int> InotifyDescriptors() {
  std::vector<int> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target.string() == "anon_inode:inotify") found.push_back(std::stoi(entry.path().filename()));
  }
  return found;
}

int32_t Ask(const host::PluginApi& api, const std::string& path) {
  const std::u16string wide = test::U16(path);
  alignas(4) unsigned char value[8] = {};
  if (api.GetValueW(wide.c_str(), 25, 0, value, sizeof value, 0) != 6) return -1;
  int32_t answer;
  std::memcpy(&answer, value, sizeof answer);
  return answer;
}

// The descriptor the library made since `before` was taken, or -1.
int NewDescriptor(const std::vector<int>& before) {
  for (const int candidate : InotifyDescriptors()) {
    if (std::find(before.begin(), before.end(), candidate) == before.end()) return candidate;
  }
  return -1;
}

// Whether this process may have an inotify instance now.
bool InstanceFree() {
  const int probe = inotify_init1(IN_CLOEXEC);
  if (probe < 0) return false;
  close(probe);
  return true;
}

TEST(RawCompanionWatch, OneDescriptorCloseOnExecClosedAtUnload) {
  test::TempDir dir;
  for (const char* folder : {"a", "b", "c"}) {
    ASSERT_TRUE(test::MakeDir(dir.Join(folder)));
    test::WriteFile(dir.Join(std::string(folder) + "/IMG.JPG"), "x");
  }
  const std::vector<int> before = InotifyDescriptors();
  for (int load = 0; load < 3; ++load) {
    SCOPED_TRACE(load);
    host::PluginLibrary library;
    std::string error;
    ASSERT_TRUE(library.Load(test::PluginPath(), &error)) << error;
    for (const char* folder : {"a", "b", "c"}) EXPECT_EQ(Ask(library.api(), dir.Join(std::string(folder) + "/IMG.JPG")), 0);
    int fd = NewDescriptor(before);
    // The library asks the kernel again at each new listing; a descriptor that could be had and
    // was not made is a fault, one refused to every program of the user is not.
    for (int folder = 0; fd < 0 && folder < 20 && InstanceFree(); ++folder) {
      const std::string fresh = dir.Join("fresh" + std::to_string(load) + "_" + std::to_string(folder));
      ASSERT_TRUE(test::MakeDir(fresh));
      test::WriteFile(fresh + "/IMG.JPG", "x");
      EXPECT_EQ(Ask(library.api(), fresh + "/IMG.JPG"), 0);
      fd = NewDescriptor(before);
    }
    if (fd >= 0) {
      EXPECT_EQ(InotifyDescriptors().size(), before.size() + 1) << "one descriptor for the library";
      EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
      EXPECT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    } else {
      EXPECT_FALSE(InstanceFree()) << "the library made no inotify descriptor, though one could be had";
    }
    test::WriteFile(dir.Join("b/IMG.CR2"), "x");
    if (fd >= 0) {
      EXPECT_EQ(Ask(library.api(), dir.Join("b/IMG.JPG")), 1);
    } else {
      // Without a watch a twin added shows within the short time of an unwatched listing.
      const auto start = std::chrono::steady_clock::now();
      while (Ask(library.api(), dir.Join("b/IMG.JPG")) != 1 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_EQ(Ask(library.api(), dir.Join("b/IMG.JPG")), 1) << "no inotify instance free: within the short time";
    }
    ASSERT_TRUE(test::RemoveFile(dir.Join("b/IMG.CR2")));
    EXPECT_EQ(Ask(library.api(), dir.Join("b/IMG.JPG")), 0);
    library.Unload();
    EXPECT_EQ(InotifyDescriptors(), before) << "closed at unload";
    // The fork hooks went with the library: a fork now runs none of its code.
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a fork after the unload";
  }
}

}  // namespace
}  // namespace pf
