#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "RaidLib/Util/RootIpcKey.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "support/StorTestRoot.h"
#include "support/TempDir.h"

using namespace STORLIB_NS;

TEST(SystemPaths, RootPrefixesFixedPathsOnly) {
  struct Case {
    const char* root;
    const char* fixed;
    const char* expected;
  } cases[] = {
      {"", "/var/log/", "/var/log/"},
      {"/tmp/t1", "/var/log/qelerror.txt", "/tmp/t1/var/log/qelerror.txt"},
      {"/tmp/t1///", "/proc/devices", "/tmp/t1/proc/devices"},
      {"/", "/dev/rez0", "/dev/rez0"},
      {"/tmp/t1", "relative/name", "relative/name"},
  };
  for (const Case& c : cases) {
    setSystemRoot(c.root);
    EXPECT_EQ(systemPath(c.fixed), c.expected) << c.root << " + " << c.fixed;
  }
  // A root longer than any directory name a test makes.
  const std::string deep = "/tmp/" + std::string(400, 'd');
  setSystemRoot(deep + "/");
  EXPECT_EQ(systemRoot(), deep);
  EXPECT_EQ(systemPath("/var/lock"), deep + "/var/lock");
  setSystemRoot(testsupport::processTestRoot());
  EXPECT_EQ(systemPath(static_cast<const char*>(nullptr)), "");
}

// Each thread keeps a copy of the root; a change made on another thread
// reaches it at its next path.
TEST(SystemPaths, ARootChangedElsewhereReachesEveryThread) {
  std::atomic<int> step{0};
  std::string before, after;
  const std::string root = systemRoot();
  const uint64_t generation = systemRootGeneration();
  std::thread reader([&] {
    before = systemPath("/dev/kes0");
    step = 1;
    while (step.load() != 2) std::this_thread::yield();
    after = systemPath("/dev/kes0");
  });
  while (step.load() != 1) std::this_thread::yield();
  setSystemRoot("/tmp/elsewhere");
  EXPECT_NE(systemRootGeneration(), generation);
  step = 2;
  reader.join();
  setSystemRoot(testsupport::processTestRoot());
  EXPECT_EQ(before, root + "/dev/kes0");
  EXPECT_EQ(after, "/tmp/elsewhere/dev/kes0");
}

// Without a root the machine's key; each root has keys of its own, the same
// for every process under it, and takes the semaphore made under it along
// when it goes.
TEST(SystemPaths, EachRootHasIpcKeysOfItsOwn) {
  setSystemRoot("");
  EXPECT_EQ(systemIpcKey(54321), 54321);
  int keys[2] = {};
  int semaphore = -1;
  {
    testsupport::TempDir first, second;
    setSystemRoot(first.path());
    keys[0] = systemIpcKey(54321);
    EXPECT_EQ(systemIpcKey(54321), keys[0]);
    EXPECT_NE(systemIpcKey(54322), keys[0]);
    setSystemRoot(second.path() + "/");
    keys[1] = systemIpcKey(54321);
    semaphore = semget(keys[1], 1, IPC_CREAT | 0600);
    ASSERT_GE(semaphore, 0);
    setSystemRoot(testsupport::processTestRoot());
  }
  EXPECT_NE(keys[0], keys[1]);
  for (int key : keys) EXPECT_NE(key, 54321);
  EXPECT_NE(systemIpcKey(54321), 54321);
  EXPECT_LT(semctl(semaphore, 0, GETVAL), 0);
}

// A root that is not there at its first use is made then, so its key is
// the one every later use gets: in this process once the directory is there,
// in the test root's own computation, and in another process under it.
TEST(SystemPaths, ARootsKeyIsFixedAtItsFirstUse) {
  testsupport::TempDir parent;
  for (const std::string& root : {parent.path() + "/later", parent.path() + "/later/still/deeper"}) {
    SCOPED_TRACE(root);
    setSystemRoot(root);
    const int first = systemIpcKey(54321);
    struct stat st {};
    EXPECT_EQ(::stat(root.c_str(), &st), 0);
    EXPECT_EQ(systemIpcKey(54321), first);
    EXPECT_EQ(storipc::rootIpcKey(root, 54321), first);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      const int key = storipc::rootIpcKey(root, 54321);
      _exit(::write(pipeEnds[1], &key, sizeof key) == sizeof key ? 0 : 1);
    }
    int childKey = 0;
    EXPECT_EQ(::read(pipeEnds[0], &childKey, sizeof childKey), static_cast<ssize_t>(sizeof childKey));
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    EXPECT_EQ(childKey, first);
  }
  setSystemRoot(testsupport::processTestRoot());
}

// The device and the inode of a root do not cancel each other: directories
// of one file system never share a key, nor do those of two file systems
// whose device numbers a shift would have laid over the inode's bits.
TEST(SystemPaths, DeviceAndInodeKeepTheirKeysApart) {
  const struct {
    uint64_t device[2];
    uint64_t inode[2];
  } cases[] = {
      {{0x801, 0x801}, {12, 13}},
      {{0x801, 0x801}, {12, 12 + (1ull << 22)}},
      {{0x801, 0x801}, {(1ull << 29) + 5, 5}},
      {{0, 1}, {1ull << 22, 0}},
      {{0x801, 0x802}, {7, 7 ^ (3ull << 22)}},
      {{0x2b, 0x2c}, {1000, 1000}},
  };
  for (const auto& c : cases) {
    EXPECT_NE(storipc::directoryKeyBits(c.device[0], c.inode[0], 54321),
              storipc::directoryKeyBits(c.device[1], c.inode[1], 54321))
        << c.device[0] << ":" << c.inode[0] << " / " << c.device[1] << ":" << c.inode[1];
  }
}

TEST(SystemClock, ManualClockAdvancesOnSleepWithoutWaiting) {
  ManualClock manual(1000);
  setSystemClock(&manual);
  EXPECT_EQ(clockNow(), 1000);
  uint64_t before = clockMonotonicMs();
  clockSleepMs(120000);  // two minutes of simulated waiting
  EXPECT_EQ(clockMonotonicMs() - before, 120000u);
  EXPECT_EQ(clockNow(), 1120);
  EXPECT_EQ(clockWallTime().tv_usec, 0);
  setSystemClock(nullptr);
  EXPECT_GT(clockNow(), 1600000000);
}

TEST(SystemClock, RealSleepWaitsAtLeastTheTime) {
  uint64_t before = clockMonotonicMs();
  clockSleepMs(20);
  EXPECT_GE(clockMonotonicMs() - before, 20u);
}

// A thread may read the real clock while another ends the process with
// exit(): the clock is never destroyed under it. Five children race the
// two; every exit must be clean.
TEST(SystemClock, RealClockServesThreadsWhileTheProcessEnds) {
  for (int child = 0; child < 5; ++child) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      static std::atomic<bool> reading{false};
      std::thread([] {
        for (;;) {
          clockMonotonicMs();
          reading = true;
        }
      }).detach();
      while (!reading.load()) std::this_thread::yield();
      std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << child << " status " << status;
  }
}
