// An open of a controller's node counts as read-write exactly when this
// process holds the controller's write lock (a POSIX write lock from byte 0
// of /var/lock/.kes0lock) at the time, however the lock file is held
// otherwise. Raw opens of the simulator, locks taken with fcntl.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "RaidLib/Util/SystemPaths.h"
#include "tests/support/SimFixture.h"

namespace transporttest {
namespace {

class SimWriteLockProbeTest : public SimTest {
 protected:
  void SetUp() override { sim_.createDeviceNodes(); }

  std::string lockPath() const { return systemPath("/var/lock/.kes0lock"); }

  // Whether one open of the node now is counted read-write.
  bool openCountsReadWrite() {
    const unsigned before = sim_.openCounts(0).readWriteOpens;
    const int fd = sim_.open(systemPath("/dev/kes0").c_str(), O_RDWR, 0);
    EXPECT_GE(fd, 0);
    if (fd >= 0) sim_.close(fd);
    return sim_.openCounts(0).readWriteOpens == before + 1;
  }

  static bool lock(int fd, short type, off_t start) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = 0;
    return fcntl(fd, F_SETLK, &range) == 0;
  }
};

TEST_F(SimWriteLockProbeTest, OnlyThisProcesssWriteLockFromTheFirstByteMakesAnOpenReadWrite) {
  EXPECT_FALSE(openCountsReadWrite()) << "no lock file";

  struct Case {
    const char* what;
    short type;
    off_t start;
    bool readWrite;
  };
  const Case cases[] = {
      {"write lock from byte 0", F_WRLCK, 0, true},
      {"read lock", F_RDLCK, 0, false},
      {"write lock from byte 1", F_WRLCK, 1, false},
      {"lock given back", F_UNLCK, 0, false},
  };
  // A second descriptor of the lock file, opened first and never locked:
  // the lock is found on whichever descriptor took it.
  const int other = ::open(lockPath().c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(other, 0);
  const int fd = ::open(lockPath().c_str(), O_RDWR, 0600);
  ASSERT_GE(fd, 0);
  for (const Case& c : cases) {
    ASSERT_TRUE(lock(fd, F_UNLCK, 0));
    ASSERT_TRUE(lock(fd, c.type, c.start)) << c.what;
    EXPECT_EQ(c.readWrite, openCountsReadWrite()) << c.what;
  }
  ::close(other);
  ::close(fd);
}

TEST_F(SimWriteLockProbeTest, AnotherProcesssWriteLockLeavesTheOpenReadOnly) {
  int locked[2], done[2];
  ASSERT_EQ(0, pipe(locked));
  ASSERT_EQ(0, pipe(done));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(lockPath().c_str(), O_RDWR | O_CREAT, 0600);
    const char ok = fd >= 0 && lock(fd, F_WRLCK, 0) ? 'y' : 'n';
    (void)!write(locked[1], &ok, 1);
    char end = 0;
    (void)!read(done[0], &end, 1);
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(1, read(locked[0], &ok, 1));
  EXPECT_EQ('y', ok);
  EXPECT_FALSE(openCountsReadWrite());
  (void)!write(done[1], "x", 1);
  int status = 0;
  waitpid(child, &status, 0);
  for (int end : {locked[0], locked[1], done[0], done[1]}) ::close(end);
}

}  // namespace
}  // namespace transporttest
