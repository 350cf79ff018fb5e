/*
 * Checks the lock between processes that UnixLocker builds from a System V semaphore and a lock
 * file. The semaphore does the excluding, with 1 for free and 0 for held, and its key depends on
 * the system root; the lock file is opened beside it and removed at the end. Forked children
 * contend for the lock or use one under another root. They leave through _exit, so they do not run
 * the destructors of the locker and folder copied from the parent.
 */
#include "RaidLib/Util/UnixLocker.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "RaidLib/Util/SystemPaths.h"
#include "support/ChildOutcome.h"
#include "support/TempDir.h"
#include "support/StorTestRoot.h"

using namespace STORLIB_NS;

namespace {

// This number appears in decimal in the lock file's name, as lockPath() spells it.
const EnumAdapterType kType = static_cast<EnumAdapterType>(512);

// Each test gets its own root (with a tmp folder) and with it its own
// semaphore key; the root removes the semaphore when it goes.
class UnixLockerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder must exist before a locker is made, since the lock file is created in it.
    ASSERT_EQ(mkdir(root.file("tmp").c_str(), 0700), 0);
    setSystemRoot(root.path());
  }
  void TearDown() override { setSystemRoot(testsupport::processTestRoot()); }
  // Flags of 0 only look the semaphore up, so asking never creates one; if there is none the
  // result is -1.
  int semValue() { return semctl(semget(systemIpcKey(54321), 1, 0), 0, GETVAL); }
  std::string lockPath(const std::string& suffix) { return root.file("tmp/StorLock512" + suffix); }

  testsupport::TempDir root;
};

// Reads one byte from fd within the given milliseconds.
bool readsWithin(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  // poll also reports a closed pipe as ready, so the read must still deliver one byte to count.
  if (poll(&p, 1, ms) != 1) return false;
  char c;
  return read(fd, &c, 1) == 1;
}


TEST_F(UnixLockerTest, FirstLockerCreatesTheSemaphoreFreeAndLaterOnesLeaveIt) {
  UnixLocker first(kType, nullptr);
  ASSERT_TRUE(first.hasSemaphore());
  EXPECT_EQ(semValue(), 1);
  first.getLock();
  EXPECT_EQ(semValue(), 0);
  // Made while the lock is held: setting the value to 1 again here would free the lock under its
  // holder.
  UnixLocker second(static_cast<EnumAdapterType>(1792), const_cast<char*>("x"));
  EXPECT_EQ(second.semId, first.semId);  // one semaphore, whatever the name
  EXPECT_EQ(semValue(), 0);
  first.releaseLock();
  EXPECT_EQ(semValue(), 1);

  struct stat st{};
  // lstat does not follow links, so a link in place of the file would fail the regular-file check.
  ASSERT_EQ(lstat(lockPath("").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  semid_ds ds{};
  ASSERT_EQ(semctl(first.semId, 0, IPC_STAT, &ds), 0);
  EXPECT_EQ(ds.sem_perm.mode & 0777, 0600u);
}

TEST_F(UnixLockerTest, ExcludesAnotherProcessAndIsReleasedWhenItsHolderDies) {
  UnixLocker parent(kType, nullptr);
  ASSERT_TRUE(parent.hasSemaphore());
  int toParent[2];
  ASSERT_EQ(pipe(toParent), 0);

  // Taken before the fork, so the child is certain to find the lock held.
  parent.getLock();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    UnixLocker mine(kType, "child");
    mine.getLock();
    (void)!write(toParent[1], "g", 1);
    // Dies holding the lock.
    _exit(0);
  }
  // Silence for 150 ms is taken as the child being blocked. The 5000 ms below is only an upper
  // limit, as the read returns once the byte arrives.
  EXPECT_FALSE(readsWithin(toParent[0], 150)) << "child took a held lock";
  parent.releaseLock();
  EXPECT_TRUE(readsWithin(toParent[0], 5000));
  int status = 0;
  // The byte is sent while the child still holds the lock, so the value may be read only after the
  // child has ended and its hold was undone.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  // The dead holder's hold was undone.
  EXPECT_EQ(semValue(), 1);
  parent.getLock();
  parent.releaseLock();
  close(toParent[0]);
  close(toParent[1]);
}

// A root is a machine of its own: a process under another root (a test
// program running beside this one) neither waits for this lock nor shares
// its semaphore.
TEST_F(UnixLockerTest, AProcessUnderAnotherRootHasALockOfItsOwn) {
  UnixLocker held(kType, nullptr);
  ASSERT_TRUE(held.hasSemaphore());
  held.getLock();
  testsupport::TempDir otherRoot;
  ASSERT_EQ(mkdir(otherRoot.file("tmp").c_str(), 0700), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Changes the root in the child's memory only; the parent keeps its own root and its held
    // semaphore.
    setSystemRoot(otherRoot.path());
    UnixLocker mine(kType, nullptr);
    if (!mine.hasSemaphore() || mine.semId == held.semId) _exit(2);
    mine.getLock();  // blocks for good if the semaphore were shared
    mine.releaseLock();
    _exit(0);
  }
  EXPECT_EQ(testsupport::childOutcome(child), "");
  // Still held by the parent: the child's take and release went to the other semaphore.
  EXPECT_EQ(semValue(), 0);
  held.releaseLock();
}

TEST_F(UnixLockerTest, LockFileIsNeitherTruncatedNorFollowedAndIsRemovedAtTheEnd) {
  { std::ofstream(lockPath("keep")) << "content"; }
  std::string victim = root.file("victim");
  { std::ofstream(victim) << "precious"; }
  // A link placed where the lock file belongs; opening through it would reach the victim file.
  ASSERT_EQ(symlink(victim.c_str(), lockPath("link").c_str()), 0);

  {
    UnixLocker kept(kType, "keep");
    EXPECT_NE(kept.lockFile, nullptr);
    EXPECT_STREQ(kept.lockFileName, lockPath("keep").c_str());
    // Read while the locker has the file open, so the content shows that opening did not empty it.
    std::ifstream in(lockPath("keep"));
    std::string text;
    in >> text;
    EXPECT_EQ(text, "content");

    testing::internal::CaptureStderr();
    UnixLocker linked(kType, "link");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("File open failed:"), std::string::npos);
    EXPECT_EQ(linked.lockFile, nullptr);
    EXPECT_TRUE(linked.hasSemaphore());  // the lock itself still works
  }
  struct stat st{};
  // Both names are gone once the lockers end. For the link it is the link itself that was removed,
  // as the victim's text below is intact.
  EXPECT_NE(lstat(lockPath("keep").c_str(), &st), 0);
  EXPECT_NE(lstat(lockPath("link").c_str(), &st), 0);
  std::ifstream in(victim);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "precious");
}

TEST_F(UnixLockerTest, ReportsAMissingLockFileAndRefusesAnOverlongName) {
  testing::internal::CaptureStderr();
  {
    UnixLocker removed(kType, "gone");
    // Removed behind the locker's back, so its destructor finds nothing to delete and has to say
    // so.
    ASSERT_EQ(unlink(lockPath("gone").c_str()), 0);
  }
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Error deleting lock file"), std::string::npos);

  // Together with the folder and the prefix, 64 more characters make the name too long; the locker
  // then keeps an empty name, no file and no semaphore.
  std::string suffix(64, 'n');
  testing::internal::CaptureStderr();
  {
    UnixLocker tooLong(kType, suffix.c_str());
    EXPECT_FALSE(tooLong.hasSemaphore());
    EXPECT_EQ(tooLong.lockFile, nullptr);
    EXPECT_STREQ(tooLong.lockFileName, "");
    // Called twice on purpose: on a working semaphore the second call would block for good.
    tooLong.getLock();  // does nothing
    tooLong.getLock();
  }
  EXPECT_NE(testing::internal::GetCapturedStderr().find("File open failed:"), std::string::npos);
}

}  // namespace
