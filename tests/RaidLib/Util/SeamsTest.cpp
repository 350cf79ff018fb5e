#include <gtest/gtest.h>

#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "support/StorTestRoot.h"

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
  setSystemRoot(testsupport::processTestRoot());
  EXPECT_EQ(systemPath(static_cast<const char*>(nullptr)), "");
}

TEST(SystemPaths, IpcKeysShiftByTheOffset) {
  EXPECT_EQ(systemIpcKey(54321), 54321);
  setSystemIpcKeyOffset(1000);
  EXPECT_EQ(systemIpcKey(54321), 55321);
  setSystemIpcKeyOffset(0);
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
