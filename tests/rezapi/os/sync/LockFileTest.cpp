/*
 * Checks who gets the read-write lock on an adapter, what a second process sees meanwhile, and how
 * refusals come back. POSIX record locks belong to a process and do not conflict within it, so the
 * contention tests fork a child that runs its own CAdapterLockHandler and takes orders over pipes.
 * The parent's handler and the child then compete for the same file below the fixture's root. The
 * last test drives a CLock directly, without the handler.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/rezapi/RezapiFixture.h"
#include "rezapi/os/sync/CAdapterLockHandler.h"
#include "rezapi/os/sync/CLock.h"
#include "rezapi/vocabulary/RezStatus.h"

using namespace qel;

namespace {

// Another process with its own lock list, driven over two pipes: each
// command byte is answered with one result byte.
class OtherProcess {
 public:
  OtherProcess() {
    int toChild[2];
    int toParent[2];
    if (pipe(toChild) != 0 || pipe(toParent) != 0) abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(toChild[1]);
      close(toParent[0]);
      serve(toChild[0], toParent[1]);
      // _exit skips the exit handlers and stream flushing the child inherited from the test
      // process.
      _exit(0);
    }
    close(toChild[0]);
    // With this end still open here, the read in ask() would block instead of seeing end of file
    // once the child is gone.
    close(toParent[1]);
    out_ = toChild[1];
    in_ = toParent[0];
  }
  // 'X' falls into the default case of serve(), which returns without an answer; ask() then gets
  // -1 from the closed pipe, and waitpid reaps the child.
  ~OtherProcess() {
    ask('X');
    close(out_);
    close(in_);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  int ask(char command) {
    if (write(out_, &command, 1) != 1) return -1;
    char answer = 0;
    if (read(in_, &answer, 1) != 1) return -1;
    return answer;
  }

 private:
  static void serve(int in, int out) {
    CAdapterLockHandler locks;
    char command = 0;
    while (read(in, &command, 1) == 1) {
      char answer = 0;
      try {
        switch (command) {
          case 'T':  // take read-write
            answer = static_cast<char>(locks.TakeAdapter("kes0", REZ_ACC_READ_WRITE));
            break;
          case 'R':  // close a read-write handle
            locks.ReleaseAdapter("kes0", REZ_ACC_READ_WRITE);
            break;
          case 'Q':
            answer = static_cast<char>(locks.QuerryAdapter("kes0"));
            break;
          default:
            return;
        }
      } catch (REZ_STATUS status) {
        // A thrown status is folded into 100 to 199, so it cannot pass for the 0 or 1 of a take.
        // Status 486 gives 186, which reads back as -70 where char is signed.
        answer = static_cast<char>(100 + status % 100);
      }
      if (write(out, &answer, 1) != 1) return;
    }
  }

  pid_t pid_;
  int out_;
  int in_;
};

class LockFileTest : public RezapiTest {
 protected:
  std::string lockFile() const { return rooted("/var/lock/.kes0lock"); }
};

TEST_F(LockFileTest, ReadWriteOpenCreatesTheDirectoryAndTheFile) {
  CAdapterLockHandler locks;
  EXPECT_EQ(locks.TakeAdapter("kes0", REZ_ACC_LL_READ_WRITE), 1);
  EXPECT_EQ(access(rooted("/var/lock").c_str(), F_OK), -1);  // no lock for mode 3

  EXPECT_EQ(locks.TakeAdapter("kes0", REZ_ACC_READ_WRITE), 1);
  struct stat st {};
  ASSERT_EQ(stat(rooted("/var/lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0775u);
  ASSERT_EQ(stat(lockFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(readFile(lockFile()), lockFile());
  // The process's own lock does not count against it, so the holder gets the same answer as for
  // kes1, which nobody has taken.
  EXPECT_EQ(locks.QuerryAdapter("kes0"), REZ_AVL_READ_WRITE);
  EXPECT_EQ(locks.QuerryAdapter("kes1"), REZ_AVL_READ_WRITE);
}

TEST_F(LockFileTest, SecondProcessIsRefusedTheWriteLockButMayReadOnly) {
  OtherProcess other;
  ASSERT_EQ(other.ask('T'), 1);
  EXPECT_EQ(other.ask('Q'), REZ_AVL_READ_WRITE);

  CAdapterLockHandler locks;
  // A lock held elsewhere is an ordinary result of 0, not an exception, and leaves the holder
  // count as it was.
  EXPECT_EQ(locks.TakeAdapter("kes0", REZ_ACC_READ_WRITE), 0);  // the open answers 134
  EXPECT_EQ(locks.holders("kes0"), 0u);
  EXPECT_EQ(locks.TakeAdapter("kes0", REZ_ACC_READ_ONLY), 1);
  EXPECT_EQ(locks.QuerryAdapter("kes0"), REZ_AVL_READ_ONLY);

  other.ask('R');
  EXPECT_EQ(locks.QuerryAdapter("kes0"), REZ_AVL_READ_WRITE);
  EXPECT_EQ(locks.TakeAdapter("kes0", REZ_ACC_READ_WRITE), 1);
  EXPECT_EQ(other.ask('T'), 0);
  EXPECT_EQ(other.ask('Q'), REZ_AVL_READ_ONLY);
}

// The holder count goes 2, 1, 0, and the other process gets in only at 0. POSIX drops a process's
// record locks on a file when any of its descriptors for that file is closed, so a close at the
// first release would already let the other in.
TEST_F(LockFileTest, LockStaysWhileAnyReadWriteHandleOfTheProcessIsOpen) {
  CAdapterLockHandler locks;
  ASSERT_EQ(locks.TakeAdapter("kes0", REZ_ACC_READ_WRITE), 1);
  ASSERT_EQ(locks.TakeAdapter("kes0", REZ_ACC_READ_WRITE), 1);
  EXPECT_EQ(locks.holders("kes0"), 2u);
  // Forked after the takes on purpose or not, the child does not inherit record locks, so it
  // competes as a stranger.
  OtherProcess other;

  // Closing a read-only handle of the same controller releases nothing.
  locks.ReleaseAdapter("kes0", REZ_ACC_READ_ONLY);
  EXPECT_EQ(other.ask('T'), 0);
  locks.ReleaseAdapter("kes0", REZ_ACC_READ_WRITE);
  EXPECT_EQ(locks.holders("kes0"), 1u);
  EXPECT_EQ(other.ask('T'), 0);
  locks.ReleaseAdapter("kes0", REZ_ACC_READ_WRITE);
  EXPECT_EQ(locks.holders("kes0"), 0u);
  EXPECT_EQ(other.ask('T'), 1);
}

TEST_F(LockFileTest, RefusesALinkOrAForeignFileAtOnce) {
  mkdir(rooted("/var/lock").c_str(), 0775);
  std::string victim = root_.file("victim");
  writeFile(victim, "keep");
  ASSERT_EQ(symlink(victim.c_str(), lockFile().c_str()), 0);
  CAdapterLockHandler locks;
  uint64_t before = clockMonotonicMs();
  try {
    locks.TakeAdapter("kes0", REZ_ACC_READ_WRITE);
    ADD_FAILURE() << "a link was taken as the lock file";
  } catch (REZ_STATUS status) {
    EXPECT_EQ(status, REZ_STS_UX_LOCK_OPEN_FAILED);
  }
  // An unchanged clock shows that the refusal came without a timed retry.
  EXPECT_EQ(clockMonotonicMs(), before);
  EXPECT_EQ(readFile(victim), "keep");
  EXPECT_EQ(locks.holders("kes0"), 0u);

  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  // Removes the link itself; otherwise the next write would go through it into the victim.
  unlink(lockFile().c_str());
  writeFile(lockFile(), "x");
  ASSERT_EQ(chown(lockFile().c_str(), 1, 1), 0);
  EXPECT_THROW(locks.TakeAdapter("kes0", REZ_ACC_READ_WRITE), REZ_STATUS);
}

TEST_F(LockFileTest, PermissionRefusalIsReportedAtOnce) {
  // Root bypasses the mode bits, so a file with mode 0 would still open.
  if (geteuid() == 0) GTEST_SKIP() << "root is never refused";
  mkdir(rooted("/var/lock").c_str(), 0775);
  writeFile(lockFile(), "x");
  chmod(lockFile().c_str(), 0);
  CAdapterLockHandler locks;
  uint64_t before = clockMonotonicMs();
  try {
    locks.TakeAdapter("kes0", REZ_ACC_READ_WRITE);
    ADD_FAILURE();
  } catch (REZ_STATUS status) {
    EXPECT_EQ(status, REZ_STS_UX_AUTH_REQUIRED);
  }
  EXPECT_EQ(clockMonotonicMs(), before);
}

TEST_F(LockFileTest, LockOperationsOnAClosedFile) {
  CLock lock("kes3");
  EXPECT_EQ(lock.path(), rooted("/var/lock/.kes3lock"));
  EXPECT_EQ(lock.fcntlLock(F_GETLK, F_WRLCK), REZ_AVL_UNKNOWN);
  lock.CloseLock();  // nothing open: only a debug line
  // The query answers without leaving a descriptor behind, as the -1 below shows.
  EXPECT_EQ(lock.QuerryLock("kes3"), REZ_AVL_READ_WRITE);
  EXPECT_EQ(lock.fd(), -1);
  EXPECT_EQ(lock.TakeLock("kes3"), 1);
  EXPECT_GE(lock.fd(), 0);
  EXPECT_EQ(lock.ReleaseLock(), 1);
  EXPECT_EQ(lock.fd(), -1);
}

}  // namespace
