/*
 * Exercises the operating-system helpers: file writing and safe opening, file and thread locks,
 * time breakdown, sleeping, byte swapping and the counting semaphore lock. File tests work on real
 * files in a temporary folder and compare the bytes left on disk. Tests that depend on time
 * install a ManualClock through ManualClockScope, so waits are measured as exact clock steps
 * instead of real delays. That clock is shared by the process, so the scope must stay alive for as
 * long as the code under test reads it.
 */
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "RaidLib/Util/StorOS.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/UnixSemLocker.h"
#include "support/TempDir.h"
#include "support/FileText.h"

using namespace STORLIB_NS;

namespace {

std::string readFile(const std::string& path) { return testsupport::fileText(path); }

// True when another open file description can take an exclusive flock on path.
bool lockableFromElsewhere(const std::string& path) {
  // The file is opened anew because a flock belongs to the open file description: a duplicate of
  // the holder's descriptor would share its lock and prove nothing. LOCK_NB makes a held lock fail
  // at once instead of blocking, and the close drops a lock the probe did get.
  int fd = ::open(path.c_str(), O_RDONLY);
  bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

// Installs a manual clock for one test.
struct ManualClockScope {
  ManualClock clock;
  explicit ManualClockScope(time_t start = 1700000000) : clock(start) { setSystemClock(&clock); }
  // The clock was registered by address, so it is unregistered before the member is destroyed.
  ~ManualClockScope() { setSystemClock(nullptr); }
};

}  // namespace

TEST(osFileWriter, SizesExistsAndSeekOnClosedMissingAndOpenFiles) {
  testsupport::TempDir dir;
  std::string path = dir.file("log.txt");
  // A marker value: a failed Exists must leave the caller's size as it was.
  uint64_t size = 77;
  EXPECT_FALSE(osFileWriter::Exists(path.c_str(), &size));
  EXPECT_EQ(size, 77u);
  EXPECT_FALSE(osFileWriter::Exists(nullptr));
  EXPECT_EQ(osFileWriter::Size(path.c_str()), 0u);
  EXPECT_EQ(osFileWriter::Size(nullptr), 0u);

  osFileWriter writer;
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_EQ(writer.Size(), 0u);
  // Zero stands for a closed writer, which keeps it apart from an open empty file, where the
  // result is 1.
  EXPECT_EQ(writer.SeekEnd(), 0);
  EXPECT_EQ(writer.Write("x", 1), 0u);
  EXPECT_EQ(writer.Printf("%d", 1), 0);

  ASSERT_TRUE(writer.Open(path.c_str(), "w+"));
  EXPECT_EQ(writer.fd, fileno(writer.fp));
  EXPECT_EQ(writer.SeekEnd(), 1);  // end offset plus one
  EXPECT_EQ(writer.Printf("%s=%03d;", "a", 7), 6);
  EXPECT_EQ(writer.VPrintf("100%% %d%s", nullptr), 9);  // printed as written, "%%" as '%'
  // The count decides what is written, so the zero byte goes out like any other.
  EXPECT_EQ(writer.Write("\0z", 2), 2u);
  writer.Flush();
  // Flushed first, so the size by path below sees the buffered bytes too: 6 + 9 + 2 = 17.
  EXPECT_EQ(writer.Size(), 17u);
  EXPECT_EQ(writer.SeekEnd(), 18);
  EXPECT_TRUE(osFileWriter::Exists(path.c_str(), &size));
  EXPECT_EQ(size, 17u);
  writer.Close();
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_EQ(writer.fd, -1);
  // The expected text is built with its length, since it would otherwise stop at the embedded zero
  // byte.
  EXPECT_EQ(readFile(path), std::string("a=007;100% %d%s\0z", 17));
}

TEST(osFileWriter, SafeOpenRefusesLinksAndNeverTruncatesBeforeChecking) {
  testsupport::TempDir dir;
  std::string target = dir.file("target.txt");
  std::string link = dir.file("link.txt");
  { std::ofstream(target) << "precious"; }
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);

  // Of the three modes "w+" is the dangerous one: a plain open would empty the link's target
  // before anything could be checked.
  for (const char* mode : {"r+", "a+", "w+"}) {
    osFileWriter writer;
    EXPECT_FALSE(writer.OpenSafe(link.c_str(), mode)) << mode;
    EXPECT_EQ(writer.fd, -1);
  }
  osFileWriter linkRewrite;
  EXPECT_FALSE(linkRewrite.OpenSafeToRewrite(link.c_str()));
  EXPECT_EQ(readFile(target), "precious");

  osFileWriter missing;
  // Mode "r+" needs an existing file, and the failed open must not leave a new one behind.
  EXPECT_FALSE(missing.OpenSafe(dir.file("absent.txt").c_str(), "r+"));
  EXPECT_FALSE(osFileWriter::Exists(dir.file("absent.txt").c_str()));

  osFileWriter created;
  ASSERT_TRUE(created.OpenSafe(dir.file("new.txt").c_str(), "a+"));
  struct stat st{};
  ASSERT_EQ(fstat(created.fd, &st), 0);
  // A newly created file is readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  osFileWriter rewritten;
  // On a regular file "w+" does empty the old text: without that, "new" over "precious" would
  // leave "newcious".
  ASSERT_TRUE(rewritten.OpenSafe(target.c_str(), "w+"));
  rewritten.Printf("new");
  rewritten.Close();
  EXPECT_EQ(readFile(target), "new");

  // Rewritten in place over a longer text: after the cut only the new is left.
  { std::ofstream(target) << "a much longer text than the next one"; }
  osFileWriter inPlace;
  ASSERT_TRUE(inPlace.OpenSafeToRewrite(target.c_str()));
  inPlace.Printf("%s", "short");
  // This open keeps the old bytes, so the cut is needed: writing "short" alone would leave "shorth
  // longer text than the next one".
  inPlace.CutAtWritten();
  inPlace.Close();
  EXPECT_EQ(readFile(target), "short");
  osFileWriter createdInPlace;
  ASSERT_TRUE(createdInPlace.OpenSafeToRewrite(dir.file("fresh.txt").c_str()));
  ASSERT_EQ(fstat(createdInPlace.fd, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(osFileLockGrabber, LocksOnlyARealDescriptorForItsLifetime) {
  testsupport::TempDir dir;
  std::string path = dir.file("locked");
  osFileWriter writer(path.c_str(), "w+");
  ASSERT_TRUE(writer.IsOpen());
  {
    osFileLockGrabber grab(writer);
    EXPECT_FALSE(lockableFromElsewhere(path));
  }
  EXPECT_TRUE(lockableFromElsewhere(path));
  {
    // The first grabber is out of scope by now, so this lock can only come from the FILE*
    // constructor.
    osFileLockGrabber grab(writer.fp);
    EXPECT_FALSE(lockableFromElsewhere(path));
  }
  osFileWriter closed;
  osFileLockGrabber fromClosed(closed);
  // The casts pick the constructor, as a bare nullptr would fit more than one pointer type.
  osFileLockGrabber fromNullWriter(static_cast<osFileWriter*>(nullptr));
  osFileLockGrabber fromNullFile(static_cast<FILE*>(nullptr));
  EXPECT_EQ(fromClosed.fd, -1);
  EXPECT_EQ(fromNullWriter.fd, -1);
  EXPECT_EQ(fromNullFile.fd, -1);
  EXPECT_TRUE(lockableFromElsewhere(path));
}

TEST(osThreadLocker, IsRecursiveForItsHolderAndExcludesOthers) {
  osThreadLocker locker;
  {
    osThreadLockerGrabber outer(locker);
    osThreadLockerGrabber inner(&locker);
    // A third hold by the same thread. It needs its own UnLock, or the locker would stay held
    // after both grabbers end and the second thread below would fail.
    EXPECT_TRUE(locker.TryLock());
    locker.UnLock();
    // Starts as the opposite of the expected answer, so the check fails if the thread never stores
    // its result. Another thread has to ask, because the holder itself would succeed.
    bool otherGotIt = true;
    std::thread([&] { otherGotIt = locker.TryLock(); }).join();
    EXPECT_FALSE(otherGotIt);
  }
  bool otherGotIt = false;
  std::thread([&] {
    otherGotIt = locker.TryLock();
    if (otherGotIt) locker.UnLock();
  }).join();
  EXPECT_TRUE(otherGotIt);
  // A null locker is accepted: the grabber has nothing to take or to give back.
  osThreadLockerGrabber none(static_cast<osThreadLocker*>(nullptr));
}

TEST(StorTimeInfo, BreaksDownTheClockWithMilliseconds) {
  // 2023-11-14 22:13:20 UTC is a Tuesday; the tests run with TZ=UTC.
  ManualClockScope scope(1700000000);
  scope.clock.advanceMs(123);
  StorTimeInfo local(STOR_LOCAL_TIME);
  EXPECT_EQ(local.Year(), 2023);
  // Months count from zero, so November is 10 here but 11 inside BigTime().
  EXPECT_EQ(local.month, 10);
  EXPECT_EQ(local.DayOfMonth(), 14);
  EXPECT_EQ(local.Hour(), 22);
  EXPECT_EQ(local.Minute(), 13);
  EXPECT_EQ(local.Second(), 20);
  EXPECT_EQ(local.MSec(), 123);
  EXPECT_EQ(local.TimeZone(), 0);
  EXPECT_FALSE(local.isDst);
  EXPECT_STREQ(local.MonthStr(), "November");
  EXPECT_STREQ(local.MonthAbbrev(), "Nov");
  EXPECT_STREQ(local.DayOfWeekStr(), "Tuesday");
  EXPECT_STREQ(local.DayOfWeekAbbrev(), "Tue");
  // The decimal fields are packed from year to millisecond: 2023 11 14 22 13 20 123. Numeric order
  // is therefore time order, which the comparison below relies on.
  EXPECT_EQ(local.BigTime(), 20231114221320123ull);

  StorTimeInfo gmt(STOR_GMT_TIME);
  EXPECT_EQ(gmt.Hour(), 22);
  StorTimeInfo copy = gmt;
  // Refreshed before the clock moves on by a second, so the copy must compare as earlier than a
  // newly taken time.
  copy.GetTime(STOR_GMT_TIME);
  scope.clock.advanceMs(1000);
  EXPECT_LT(copy.BigTime(), StorTimeInfo(STOR_GMT_TIME).BigTime());

  struct Case {
    int month, day;
  } outOfRange[] = {{12, 7}, {-1, -1}, {0x7fffffff, 100}};
  // Covers the first index past each table (12 months, 7 days), a negative one and very large
  // ones; the name lookups must answer with a placeholder instead of reading outside their tables.
  for (const Case& c : outOfRange) {
    copy.month = c.month;
    copy.dayOfWeek = c.day;
    EXPECT_STREQ(copy.MonthStr(), "???");
    EXPECT_STREQ(copy.MonthAbbrev(), "???");
    EXPECT_STREQ(copy.DayOfWeekStr(), "???");
    EXPECT_STREQ(copy.DayOfWeekAbbrev(), "???");
  }
}

TEST(StorOSFunctions, MilliSleepWaitsOnTheModuleClock) {
  ManualClockScope scope;
  uint64_t start = clockMonotonicMs();
  MilliSleep(2500);
  EXPECT_EQ(clockMonotonicMs() - start, 2500u);
  // Zero and negative waits return without moving the clock.
  MilliSleep(0);
  MilliSleep(-5);
  EXPECT_EQ(clockMonotonicMs() - start, 2500u);
}

TEST(StorOSFunctions, EndianSwapReversesInPlace) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\x01\x02\x03\x04", "\x04\x03\x02\x01"}, {"\x01\x02\x03", "\x03\x02\x01"}, {"\x01", "\x01"}, {"", ""}};
  // With an odd length the middle byte stays where it is, and an empty string is passed with
  // length 0, so nothing is touched.
  for (Case& c : cases) {
    StorEndianSwapBytes(&c.in[0], static_cast<unsigned>(c.in.size()));
    EXPECT_EQ(c.in, c.out);
  }
  // A null buffer is ignored even when the length is not zero.
  StorEndianSwapBytes(nullptr, 4);
}

TEST(UnixSemLocker, TimeoutCountsTriesOnTheModuleClock) {
  ManualClockScope scope;
  UnixSemLocker locker(1);
  uint64_t start = clockMonotonicMs();
  EXPECT_FALSE(UnixSemLocker(0).getLockWithTimeout(0));
  // The first try succeeds, so there is no sleep and the clock stands still. A count of 0 above
  // fails on a locker that starts with nothing to give.
  EXPECT_TRUE(locker.getLockWithTimeout(5));
  EXPECT_EQ(clockMonotonicMs(), start);
  EXPECT_FALSE(locker.getLockWithTimeout(0));
  EXPECT_FALSE(locker.getLockWithTimeout(5));
  // Five failed tries have four gaps between them, hence 4 and not 5.
  EXPECT_EQ(clockMonotonicMs() - start, 4u);  // a millisecond between tries

  // A negative count polls until another thread gives the lock back.
  std::thread releaser([&] {
    while (clockMonotonicMs() - start < 50) std::this_thread::yield();
    locker.releaseLock();
  });
  // The sleeps between this thread's tries are what move the manual clock to the 50 ms the
  // releaser waits for. If polling did not sleep on that clock, neither thread would get any
  // further.
  EXPECT_TRUE(locker.getLockWithTimeout(-1));
  releaser.join();
  locker.releaseLock();
  // The blocking form returns at once here, because the line before gave the only hold back.
  locker.getLock();

  UnixSemLocker two(2);
  EXPECT_EQ(two.initialCount, 2);
  // Two holds fit without a release between them; the third try finds the count used up.
  EXPECT_TRUE(two.getLockWithTimeout(1));
  EXPECT_TRUE(two.getLockWithTimeout(1));
  EXPECT_FALSE(two.getLockWithTimeout(1));
}
