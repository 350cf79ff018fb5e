#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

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
