/*
 * Tests the mutex, read-write lock, event, thread and sleep functions of the OS layer. Ordering is
 * checked without timed waits: one thread sets a flag just before it releases a lock or sets an
 * event, and the other stores what it saw right after getting through. A primitive that let it
 * through too early could therefore expose a false flag. Handles are passed by address for
 * deletion, which clears them on success and keeps them while the object is in use.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <thread>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "TestClock.h"

TEST(KyvMutex, RecursiveOwnerExcludesOthersUntilFullyUnlocked) {
  KyvMutexHandle m = KyvMutexInit();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(KyvMutexLock(m), 0u);
  ASSERT_EQ(KyvMutexLock(m), 0u);  // the owner may lock again

  std::atomic<bool> released{false};
  std::atomic<bool> sawRelease{false};
  std::thread other([&] {
    EXPECT_EQ(KyvMutexLock(m), 0u);
    sawRelease = released.load();
    EXPECT_EQ(KyvMutexUnlock(m), 0u);
  });
  // After two locks this first unlock leaves the mutex held once, so the other thread must keep
  // waiting and deletion must fail without clearing the handle.
  ASSERT_EQ(KyvMutexUnlock(m), 0u);
  EXPECT_EQ(KyvMutexDelete(&m), 1u) << "still held once";
  EXPECT_NE(m, nullptr);
  // The flag has to be set before the last unlock. Set afterwards, the other thread could lock in
  // between and read false even with a correct mutex.
  released = true;
  ASSERT_EQ(KyvMutexUnlock(m), 0u);
  // The other thread still uses the mutex until it ends, so the join has to come before the
  // deletion.
  other.join();
  EXPECT_TRUE(sawRelease) << "the other thread got the mutex before its owner's last unlock";

  EXPECT_EQ(KyvMutexDelete(&m), 0u);
  EXPECT_EQ(m, nullptr);
}

TEST(KyvMutex, NullHandlesAreBadArguments) {
  EXPECT_EQ(KyvMutexLock(nullptr), 3u);
  EXPECT_EQ(KyvMutexUnlock(nullptr), 3u);
  EXPECT_EQ(KyvMutexDelete(nullptr), 3u);
  KyvMutexHandle none = nullptr;
  EXPECT_EQ(KyvMutexDelete(&none), 3u);
}

TEST(KyvReadWriteLock, ReadersShareWritersExclude) {
  KyvReadWriteLockHandle lock = nullptr;
  ASSERT_EQ(KyvReadWriteLockInit(&lock), 0u);
  ASSERT_EQ(KyvReadWriteLock_ReadLock(lock), 0u);

  // A second reader gets in while the first holds the lock.
  std::thread reader([&] {
    EXPECT_EQ(KyvReadWriteLock_ReadLock(lock), 0u);
    EXPECT_EQ(KyvReadWriteLock_ReadUnLock(lock), 0u);
  });
  // The main thread still holds its read lock here, so a lock that did not share between readers
  // would hang at this join.
  reader.join();

  std::atomic<bool> readerGone{false};
  std::atomic<bool> writerSawReaderGone{false};
  std::thread writer([&] {
    EXPECT_EQ(KyvReadWriteLock_WriteLock(lock), 0u);
    writerSawReaderGone = readerGone.load();
    EXPECT_EQ(KyvReadWriteLock_WriteUnLock(lock), 0u);
  });
  EXPECT_EQ(KyvReadWriteLockDestroy(&lock), 1u) << "a reader holds it";
  ASSERT_NE(lock, nullptr);
  // As with the mutex, the flag goes first, so that a writer admitted by the unlock is sure to see
  // it.
  readerGone = true;
  ASSERT_EQ(KyvReadWriteLock_ReadUnLock(lock), 0u);
  writer.join();
  EXPECT_TRUE(writerSawReaderGone);

  EXPECT_EQ(KyvReadWriteLockDestroy(&lock), 0u);
  EXPECT_EQ(lock, nullptr);
}

TEST(KyvReadWriteLock, NullHandlesAreBadArguments) {
  EXPECT_EQ(KyvReadWriteLockInit(nullptr), 3u);
  EXPECT_EQ(KyvReadWriteLock_ReadLock(nullptr), 3u);
  EXPECT_EQ(KyvReadWriteLock_ReadUnLock(nullptr), 3u);
  EXPECT_EQ(KyvReadWriteLock_WriteLock(nullptr), 3u);
  EXPECT_EQ(KyvReadWriteLock_WriteUnLock(nullptr), 3u);
  EXPECT_EQ(KyvReadWriteLockDestroy(nullptr), 3u);
  KyvReadWriteLockHandle none = nullptr;
  EXPECT_EQ(KyvReadWriteLockDestroy(&none), 3u);
}

TEST(KyvEvent, EachSetReleasesOneWait) {
  KyvEventHandle event = nullptr;
  ASSERT_EQ(KyvCreateEvent(&event, nullptr, nullptr), 0u);
  ASSERT_EQ(KyvSetEvent(event), 0u);
  // Two sets before any wait must allow two waits, so the event counts its sets instead of merging
  // them into one signal.
  ASSERT_EQ(KyvSetEvent(event), 0u);
  EXPECT_EQ(KyvWaitOnEvent(event), 0u);
  EXPECT_EQ(KyvWaitOnEvent(event), 0u);

  // The third wait blocks until another thread sets the event.
  std::atomic<bool> set{false};
  std::atomic<bool> wokeAfterSet{false};
  std::thread waiter([&] {
    EXPECT_EQ(KyvWaitOnEvent(event), 0u);
    wokeAfterSet = set.load();
  });
  set = true;
  ASSERT_EQ(KyvSetEvent(event), 0u);
  waiter.join();
  EXPECT_TRUE(wokeAfterSet);

  EXPECT_EQ(KyvDestroyEvent(&event), 0u);
  EXPECT_EQ(event, nullptr);
}

// Events report a null handle as 1, where the mutex and the read-write lock use 3.
TEST(KyvEvent, NullHandlesFail) {
  EXPECT_EQ(KyvCreateEvent(nullptr, nullptr, nullptr), 1u);
  EXPECT_EQ(KyvSetEvent(nullptr), 1u);
  EXPECT_EQ(KyvWaitOnEvent(nullptr), 1u);
  EXPECT_EQ(KyvDestroyEvent(nullptr), 1u);
  KyvEventHandle none = nullptr;
  EXPECT_EQ(KyvDestroyEvent(&none), 1u);
}

namespace {
// Filled in by the started thread and read by the test after it has waited for that thread, so the
// fields need no lock.
struct ThreadProbe {
  size_t stackSize = 0;
  uint64_t id = 0;
  bool pastExit = false;
};

// Asks the running thread for its actual stack size instead of trusting the requested one. If the
// query fails, the size stays 0 and the test's lower bound catches it.
void* probeThread(void* argument) {
  auto* probe = static_cast<ThreadProbe*>(argument);
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &probe->stackSize);
    pthread_attr_destroy(&attr);
  }
  KyvGetCurrentThreadId(&probe->id);
  return probe;
}

// The flag can be set only if KyvThreadExit returns, so it must still be false after the wait.
void* exitingThread(void* argument) {
  KyvThreadExit(nullptr);
  static_cast<ThreadProbe*>(argument)->pastExit = true;
  return nullptr;
}
}  // namespace

TEST(KyvThread, RunsOnItsArgumentWithATenMegabyteStack) {
  ThreadProbe probe;
  KyvThreadHandle thread = KyvThreadCreate(probeThread, &probe);
  ASSERT_NE(thread, nullptr);
  // The handle points to a pthread_t, and the id is copied out before the wait because the handle
  // is not used again afterwards.
  uint64_t startedId = static_cast<uint64_t>(*static_cast<pthread_t*>(thread));
  KyvWaitForThreadTerminate(thread);
  // 0xA00000 is 10 * 1024 * 1024 bytes; the system may give more, hence a lower bound.
  EXPECT_GE(probe.stackSize, 0xA00000u);
  EXPECT_EQ(probe.id, startedId);

  ThreadProbe exiting;
  KyvThreadHandle ends = KyvThreadCreate(exitingThread, &exiting);
  ASSERT_NE(ends, nullptr);
  KyvWaitForThreadTerminate(ends);
  EXPECT_FALSE(exiting.pastExit);

  KyvWaitForThreadTerminate(nullptr);  // returns at once
  EXPECT_EQ(KyvCancelThreadSyncIO(nullptr), 0u);
  uint64_t self = 0;
  KyvGetCurrentThreadId(&self);
  EXPECT_EQ(self, static_cast<uint64_t>(pthread_self()));
}

// KyvSleep takes seconds, so 120 moves the pinned clock by 120000 ms, and KyvMilliSleep(1500)
// brings the total to 121500. The negative sleep succeeds and adds nothing.
TEST(KyvThread, SleepsGoThroughTheClock) {
  cimtest::PinnedClock pinned(1700000000);
  uint64_t start = pinned.clock().monotonicMs();
  EXPECT_EQ(KyvSleep(120), 0u);
  EXPECT_EQ(pinned.clock().monotonicMs() - start, 120000u);
  EXPECT_EQ(KyvMilliSleep(1500), 0u);
  EXPECT_EQ(KyvMilliSleep(-5), 0u);
  EXPECT_EQ(pinned.clock().monotonicMs() - start, 121500u);
}
