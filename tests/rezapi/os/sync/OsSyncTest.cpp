#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>

#include "tests/rezapi/RezapiFixture.h"
#include "rezapi/os/sync/CMutexHandle.h"
#include "rezapi/os/sync/CSemaHandle.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/os/sync/FauxSignals.h"
#include "rezapi/vocabulary/RezStatus.h"

using namespace qel;

namespace {

// The status a call throws, or 1 when it returns.
template <class Call>
unsigned thrownBy(Call&& call) {
  try {
    call();
  } catch (REZ_STATUS status) {
    return status;
  }
  return 1;
}

class OsSyncTest : public RezapiTest {};

TEST_F(OsSyncTest, MutexIsRecursiveForItsOwnerOnly) {
  void* mutex = faos_CreateMutex("m");
  auto* handle = static_cast<CMutexHandle*>(mutex);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(faos_WaitForAndGetMutex(mutex), 1);
  EXPECT_EQ(handle->lockCount(), 3u);

  // Another thread is not the owner: its release changes nothing.
  std::thread([&] { EXPECT_EQ(faos_ReleaseMutex(mutex), 0); }).join();
  EXPECT_EQ(handle->lockCount(), 3u);

  EXPECT_EQ(faos_ReleaseMutex(mutex), 1);
  EXPECT_EQ(faos_ReleaseMutex(mutex), 1);
  EXPECT_TRUE(handle->isLocked());
  EXPECT_EQ(faos_ReleaseMutex(mutex), 1);
  EXPECT_FALSE(handle->isLocked());
  EXPECT_EQ(faos_ReleaseMutex(mutex), 0);
  EXPECT_EQ(faos_DestroyMutex(mutex), 1);
  EXPECT_EQ(faos_DestroyMutex(nullptr), 0);
}

TEST_F(OsSyncTest, WaiterGivesUpWith486AfterTwoMinutes) {
  void* mutex = faos_CreateMutex(nullptr);
  faos_WaitForAndGetMutex(mutex);
  uint64_t before = clockMonotonicMs();
  unsigned status = 0;
  std::thread([&] { status = thrownBy([&] { faos_WaitForAndGetMutex(mutex); }); }).join();
  EXPECT_EQ(status, REZ_STS_UX_MUTEX_GET_LOCK);
  EXPECT_EQ(clockMonotonicMs() - before, 120000u);

  // Destroying a held mutex fails with 488; once free it goes.
  EXPECT_EQ(thrownBy([&] { faos_DestroyMutex(mutex); }), REZ_STS_UX_MUTEX_DESTROY);
  faos_ReleaseMutex(mutex);
  EXPECT_EQ(faos_DestroyMutex(mutex), 1);
}

TEST_F(OsSyncTest, SemaphoreWaitsAreBoundedToFiveSecondsUnlessEndless) {
  void* sema = faos_CreateSemaphore();
  struct Case {
    int ms;
    uint64_t waited;
  } cases[] = {{180000, 5000}, {0, 5000}, {1, 5000}};
  for (const Case& c : cases) {
    uint64_t before = clockMonotonicMs();
    EXPECT_EQ(thrownBy([&] { faos_WaitForSemaphore(sema, c.ms); }), REZ_STS_UX_SEMA_WAIT) << c.ms;
    EXPECT_EQ(clockMonotonicMs() - before, c.waited) << c.ms;
  }

  // Reset leaves the count: two posts give two waits at once.
  faos_SetSemaphore(sema);
  faos_SetSemaphore(sema);
  EXPECT_EQ(faos_ResetSemaphore(sema), 1);
  uint64_t before = clockMonotonicMs();
  EXPECT_EQ(faos_WaitForSemaphore(sema, 100), 1);
  EXPECT_EQ(faos_WaitForSemaphore(sema, 100), 1);
  EXPECT_EQ(clockMonotonicMs(), before);

  // -1 keeps waiting past the bounded limit until a post arrives.
  std::thread poster([&] {
    while (clockMonotonicMs() - before < 60000) std::this_thread::yield();
    faos_SetSemaphore(sema);
  });
  EXPECT_EQ(faos_WaitForSemaphore(sema, -1), 1);
  poster.join();
  EXPECT_GE(clockMonotonicMs() - before, 60000u);
  EXPECT_EQ(faos_DestroySemaphore(sema), 1);
  EXPECT_EQ(faos_DestroySemaphore(nullptr), 1);
}

// A wait for another thread of this process ends only once its limit has
// passed in real time too: a poster that runs only after the clock has
// reached the limit, as a thread that a busy machine has not yet given the
// processor while a test clock ran ahead, is still in time. Without a post
// the wait ends on its limit, the clock moved by the limit and no more (it
// is not polled on while the real time runs out).
TEST_F(OsSyncTest, AWaitForAnotherThreadOutlastsAClockThatRanAhead) {
  for (const bool posted : {true, false}) {
    SCOPED_TRACE(posted ? "a late post" : "no post");
    void* sema = faos_CreateSemaphore();
    const uint64_t before = clockMonotonicMs();
    std::atomic<bool> waitOver{false};
    std::thread poster([&] {
      if (!posted) return;
      while (!waitOver.load() && clockMonotonicMs() - before < CSemaHandle::kBoundedMs) std::this_thread::yield();
      faos_SetSemaphore(sema);
    });
    EXPECT_EQ(thrownBy([&] { faos_WaitForThreadSemaphore(sema, 180000); }),
              posted ? 1u : static_cast<unsigned>(REZ_STS_UX_SEMA_WAIT));
    waitOver = true;
    poster.join();
    EXPECT_EQ(clockMonotonicMs() - before, CSemaHandle::kBoundedMs);
    faos_DestroySemaphore(sema);
  }
}

TEST_F(OsSyncTest, DetachedThreadRunsItsStartRoutine) {
  void* sema = faos_CreateSemaphore();
  faos_CreateThread([](void* arg) -> void* {
    faos_SetSemaphore(arg);
    return nullptr;
  }, sema);
  // On the manual clock the bounded wait may pass before the thread runs, so
  // wait endlessly: the post ends it.
  EXPECT_EQ(faos_WaitForSemaphore(sema, -1), 1);
  faos_DestroySemaphore(sema);
  EXPECT_EQ(faos_GrantThreadOwnership(7), 1);
  uint64_t before = clockMonotonicMs();
  faos_SwitchThread();
  EXPECT_EQ(clockMonotonicMs() - before, 50u);
}

// Sets the time zone for one scope.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST(FaosTime, BiasFollowsTheZoneOffsetOfTheConvertedTime) {
  const time_t summer = 1593561600;  // 2020-07-01 00:00:00 UTC
  const time_t winter = 1578009600;  // 2020-01-03 00:00:00 UTC
  struct Case {
    const char* zone;
    time_t when;
    int utc;
    int bias;
  } cases[] = {
      {"UTC", summer, 0, 0},
      {"CET-1CEST,M3.5.0,M10.5.0/3", summer, 0, 120},
      {"CET-1CEST,M3.5.0,M10.5.0/3", winter, 0, 60},
      {"CET-1CEST,M3.5.0,M10.5.0/3", summer, 1, 0},
      // Standard offset 0 with daylight saving: summer still moves the time.
      {"GMT0BST,M3.5.0/1,M10.5.0", summer, 0, 60},
      {"GMT0BST,M3.5.0/1,M10.5.0", winter, 0, 0},
      {"EST5EDT,M3.2.0,M11.1.0", winter, 0, -300},
  };
  for (const Case& c : cases) {
    ZoneScope zone(c.zone);
    ManualClock clock(c.when);
    setSystemClock(&clock);
    unsigned epoch = 0;
    int bias = 12345;
    EXPECT_EQ(faos_GetEpochTimeAndBias(c.utc, &epoch, &bias), 0);
    setSystemClock(nullptr);
    EXPECT_EQ(bias, c.bias) << c.zone << " " << c.when;
    EXPECT_EQ(epoch, static_cast<unsigned>(c.when + c.bias * 60)) << c.zone;
  }
}

TEST(FaosTime, GetTimeSplitsTheClockIntoItsFields) {
  ManualClock clock(1583020799);  // 2020-02-29 23:59:59 UTC
  clock.advanceMs(500);
  setSystemClock(&clock);
  FAOS_TIME_INFO utc{};
  faos_GetTime(1, &utc);
  FAOS_TIME_INFO local{};
  {
    ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
    faos_GetTime(0, &local);
  }
  setSystemClock(nullptr);
  EXPECT_EQ(utc.year, 2020);
  EXPECT_EQ(utc.month, 2);
  EXPECT_EQ(utc.day, 29);
  EXPECT_EQ(utc.dayOfWeek, 6);
  EXPECT_EQ(utc.hour, 23);
  EXPECT_EQ(utc.minute, 59);
  EXPECT_EQ(utc.second, 59);
  EXPECT_EQ(utc.millisecond, 500);
  EXPECT_EQ(local.month, 3);
  EXPECT_EQ(local.day, 1);
  EXPECT_EQ(local.dayOfWeek, 0);
  EXPECT_EQ(local.hour, 0);
}

TEST(FauxSignals, TableNamesTheHandledSignals) {
  EXPECT_STREQ(faux_mbSignalName(SIGHUP), "SIGHUP");
  EXPECT_STREQ(faux_mbSignalName(SIGPWR), "SIGPWR");
  EXPECT_EQ(faux_mbSignalName(SIGUSR1), nullptr);
  EXPECT_EQ(faux_mbSignalName(0), nullptr);
  EXPECT_EQ(faux_clsSignals[FAUX_SIGNAL_TABLE_SIZE - 1].signo, 0);
}

void exitHook() { fprintf(stderr, "exit hook ran\n"); }

TEST(FauxSignalsDeathTest, TerminatingSignalCallsTheExitHookThenEnds) {
  EXPECT_EXIT(
      {
        RezUxInitSignal(exitHook, nullptr);
        raise(SIGTERM);
        _exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "exit hook ran");
}

TEST(FauxSignalsDeathTest, HangUpAndCpuLimitLeaveTheProcessRunning) {
  EXPECT_EXIT(
      {
        RezUxInitSignal(exitHook, nullptr);
        raise(SIGXCPU);  // no pre-handler, handler stays
        raise(SIGHUP);   // nothing visible, handler installed again
        raise(SIGHUP);
        struct sigaction current {};
        sigaction(SIGHUP, nullptr, &current);
        _exit(current.sa_handler == faux_generalHandler ? 3 : 4);
      },
      ::testing::ExitedWithCode(3), "");
}

std::atomic<int> resets{0};
void resetHook() { ++resets; }

TEST(FauxSignalsDeathTest, WindowSignalCallsTheResetHook) {
  EXPECT_EXIT(
      {
        RezUxInitSignal(nullptr, resetHook);
        raise(SIGWINCH);
        raise(SIGWINCH);
        _exit(resets.load());
      },
      ::testing::ExitedWithCode(2), "");
}

}  // namespace
