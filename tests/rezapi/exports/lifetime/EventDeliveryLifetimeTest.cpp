// Events delivered by the AIF thread while callers poll, re-register the
// callback and list tasks on the same handle, and a close that arrives while
// a callback runs. Runs under AddressSanitizer and ThreadSanitizer.

#include <atomic>
#include <thread>
#include <vector>

#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "tests/rezapi/exports/EventFixture.h"

namespace adaptertest {
namespace {

// Two tests drive one handle from several threads while the simulator injects AIFs. The first
// checks that every injected event reaches the general callback once and the poll once, although
// the registration's context keeps being swapped. The second holds a callback open and shows that
// RezCloseAdapter returns only after the callback has. The counters and flags are atomics because
// callbacks and test threads touch them at the same time.
constexpr int kEvents = 40;

struct Counter {
  std::atomic<int> paused{0};
  std::atomic<int> progress{0};
  static unsigned int callback(void*, unsigned int type, void*, void* context) {
    auto* self = static_cast<Counter*>(context);
    if (type == REZ_EM_ADAPTER_PAUSED) ++self->paused;
    if (type == REZ_EM_JOB_PROGRESS) ++self->progress;
    return 1;
  }
};

// Only the words at 0, 4 and 16 are set. The word at 4 carries the same 400 as the type of the job
// the test adds.
std::vector<uint8_t> oneReport(uint32_t id) {
  std::vector<uint8_t> report(AIF_REPORT_SIZE, 0);
  setRecordU32(report.data(), 0, id);
  setRecordU32(report.data(), 4, 400);
  setRecordU32(report.data(), 16, 102);
  return report;
}

class EventDeliveryLifetimeTest : public AdapterTest {};

TEST_F(EventDeliveryLifetimeTest, EachAifReachesTheCallbacksAndThePollOnceWhileCallersChangeTheRegistration) {
  void* handle = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_WRITE, &handle));
  tag_REZ_EVENT event;
  // With no event waiting the poll answers 336, which the poller thread below takes as "try
  // again".
  ASSERT_EQ(336u, RezPollForEvent(handle, sizeof event, &event));
  Counter first, second;
  const unsigned int mask = REZ_EM_ADAPTER_PAUSED | REZ_EM_JOB_PROGRESS;
  ASSERT_EQ(1u, RezRegisterGeneralCallback(handle, mask, Counter::callback, &first));
  sim_.locked([&] {
    SimJob job;
    job.type = 400;
    sim_.controller(0).jobs().add(job);
  });

  std::atomic<bool> injected{false};
  std::atomic<int> polled{0};
  std::thread injector([&] {
    for (int i = 0; i < kEvents; ++i) {
      // Each round injects one pause and one progress event, so 40 rounds leave 80 events to poll.
      sim_.injectAif(0, AifCmdEventNotify, 480, notification(9));
      sim_.injectAif(0, AifCmdJobProgress, 40 + AIF_REPORT_SIZE, oneReport(0x300 + i));
    }
    injected = true;
  });
  std::thread poller([&] {
    tag_REZ_EVENT mine;
    while (polled.load() < 2 * kEvents) {
      unsigned int status = RezPollForEvent(handle, sizeof mine, &mine);
      if (status == 1) ++polled;
      // An unexpected status ends the loop, so the join still returns and the count check below
      // fails.
      if (status != 1 && status != 336) break;
    }
  });
  std::thread registrar([&] {
    // Runs for as long as events are injected and for at least 20 rounds. Even rounds install
    // second and odd rounds first, so how the events split between the two is up to timing and
    // only the sums are checked.
    for (int i = 0; !injected.load() || i < 20; ++i) {
      EXPECT_EQ(1u, RezRegisterGeneralCallback(handle, mask, Counter::callback, i % 2 == 0 ? &second : &first));
    }
  });
  std::thread lister([&] {
    for (int i = 0; i < 20; ++i) {
      unsigned int count = 0;
      EXPECT_EQ(1u, RezGetTaskList(handle, nullptr, nullptr, nullptr, &count, 0));
      EXPECT_EQ(1u, count);
    }
  });
  injector.join();
  registrar.join();
  lister.join();
  poller.join();
  EXPECT_EQ(2 * kEvents, polled.load());
  EXPECT_TRUE(eventually(
      {"every event delivered to the two callbacks", "pause and progress events delivered"},
      [&] { return first.paused + second.paused == kEvents && first.progress + second.progress == kEvents; },
      [&] {
        return std::to_string(first.paused + second.paused) + " pause, " +
               std::to_string(first.progress + second.progress) + " progress";
      }));
  EXPECT_EQ(kEvents, first.paused + second.paused);
  EXPECT_EQ(kEvents, first.progress + second.progress);
  EXPECT_EQ(1u, RezCloseAdapter(handle));
}

struct Blocking {
  std::atomic<bool> inside{false};
  std::atomic<bool> release{false};
  // Types other than the pause return at once, so the close event that the test's mask also asks
  // for never blocks here.
  static unsigned int callback(void*, unsigned int type, void*, void* context) {
    auto* self = static_cast<Blocking*>(context);
    if (type != REZ_EM_ADAPTER_PAUSED) return 1;
    self->inside = true;
    while (!self->release.load()) usleep(1000);
    return 1;
  }
};

TEST_F(EventDeliveryLifetimeTest, ACloseDuringDeliveryWaitsForTheCallbackAndEndsCleanly) {
  void* handle = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &handle));
  Blocking blocking;
  ASSERT_EQ(1u, RezRegisterGeneralCallback(handle, REZ_EM_ADAPTER_PAUSED | REZ_EM_CLOSE_HANDLE, Blocking::callback,
                                           &blocking));
  sim_.injectAif(0, AifCmdEventNotify, 480, notification(9));
  // The close must start only once the callback is inside, or it would have nothing to wait for.
  ASSERT_TRUE(eventually([&] { return blocking.inside.load(); }));
  std::atomic<unsigned int> closed{0};
  std::thread closer([&] { closed = RezCloseAdapter(handle); });
  usleep(20000);
  EXPECT_EQ(0u, closed.load());  // the close waits for the AIF thread
  // Release comes before the join: the close waits for the callback, so joining first would
  // deadlock.
  blocking.release = true;
  closer.join();
  EXPECT_EQ(1u, closed.load());
  tag_REZ_EVENT event;
  EXPECT_EQ(9u, RezPollForEvent(handle, sizeof event, &event));
}

}  // namespace
}  // namespace adaptertest
