// Progress callbacks that change their own handle's registrations, a close
// that arrives while a caller waits for a task that never ends, and a
// configuration change announced while the partition cache is rebuilt.
// Runs under AddressSanitizer and ThreadSanitizer.

#include <atomic>
#include <thread>

#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/exports/containers/info/RezPartitionCacheExports.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "tests/rezapi/AdapterFixture.h"

namespace adaptertest {
namespace {

constexpr uint32_t kPartitionTableRead = 212;

class TaskCallbackLifetimeTest : public AdapterTest {
 protected:
  TaskCallbackLifetimeTest() : AdapterTest(SimScenario::arrayDrives()) {}

  uint32_t addJob() {
    uint32_t task = 0;
    sim_.locked([&] {
      SimJob job;
      job.type = 106;
      job.target = 3;
      job.total = 1000;
      task = sim_.controller(0).jobs().add(job);
      sim_.clearFibLog();
    });
    return task;
  }
  void reportJob(uint32_t task, bool ended) {
    sim_.locked([&] {
      SimJobs& jobs = sim_.controller(0).jobs();
      if (ended) jobs.find(task)->status = 1;
      jobs.reportProgress(sim_.controller(0).aif(), {task});
    });
  }
  int sent(uint32_t ctCode, uint16_t command = 500) {
    int n = 0;
    sim_.locked([&] {
      for (const auto& fib : sim_.fibLog()) {
        if (fib.command == command && (command != 500 || fib.ctCode == ctCode)) ++n;
      }
    });
    return n;
  }
};

// What the callbacks of one test saw and the handle they act on.
struct Reentry {
  void* handle = nullptr;
  uint32_t task = 0;
  std::atomic<int> own{0};
  std::atomic<int> added{0};
  std::atomic<unsigned int> registered{0};
  std::atomic<unsigned int> removed{0};
  static void addedCallback(unsigned int, void*, void* context) { ++static_cast<Reentry*>(context)->added; }
  // The first call registers an every-task callback and removes its own
  // registration, both on the handle whose report it serves.
  static void ownCallback(unsigned int, void*, void* context) {
    auto* self = static_cast<Reentry*>(context);
    if (self->own++ != 0) return;
    self->registered = RezGetTaskProgress(self->handle, 0, 0, addedCallback, self);
    self->removed = RezGetTaskProgress(self->handle, self->task, 0, nullptr, nullptr);
  }
};

TEST_F(TaskCallbackLifetimeTest, ACallbackMayRegisterAndRemoveCallbacksOfItsOwnHandle) {
  Reentry seen;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_WRITE, &seen.handle));
  seen.task = addJob();
  // Registering reports the task at once, on this thread, inside the export.
  ASSERT_EQ(1u, RezGetTaskProgress(seen.handle, seen.task, 0, Reentry::ownCallback, &seen));
  EXPECT_GE(seen.own.load(), 1);
  EXPECT_EQ(1u, seen.registered.load());
  EXPECT_EQ(1u, seen.removed.load());
  // The AIF thread serves the next report: only the registration added from
  // inside the callback is left.
  const int own = seen.own.load();
  const int added = seen.added.load();
  reportJob(seen.task, false);
  EXPECT_TRUE(eventually(
      {"a call of the added callback", "calls of the added callback"}, [&] { return seen.added.load() > added; },
      [&] { return seen.added.load(); }));
  EXPECT_EQ(own, seen.own.load());
  EXPECT_EQ(1u, RezCloseAdapter(seen.handle));
}

TEST_F(TaskCallbackLifetimeTest, AnEveryTaskRegistrationAfterTheTasksOwnSeesItsFinalReport) {
  Reentry seen;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_WRITE, &seen.handle));
  seen.task = addJob();
  seen.own = 1;  // the own callback only counts
  ASSERT_EQ(1u, RezGetTaskProgress(seen.handle, seen.task, 0, Reentry::ownCallback, &seen));
  ASSERT_EQ(1u, RezGetTaskProgress(seen.handle, 0, 0, Reentry::addedCallback, &seen));
  const int before = seen.added.load();
  reportJob(seen.task, true);
  EXPECT_TRUE(eventually(
      {"a call of the added callback", "calls of the added callback"}, [&] { return seen.added.load() > before; },
      [&] { return seen.added.load(); }))
      << "served after the own entry's code 99";
  EXPECT_EQ(1u, RezCloseAdapter(seen.handle));
}

TEST_F(TaskCallbackLifetimeTest, ACloseEndsAWaitForATaskThatNeverEnds) {
  void* handle = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_WRITE, &handle));
  const uint32_t task = addJob();
  std::atomic<bool> returned{false};
  std::atomic<unsigned int> waited{0};
  std::thread waiter([&] {
    waited = RezWaitForTaskComplete(handle, task, nullptr, nullptr);
    returned = true;
  });
  ASSERT_TRUE(eventually(
      {"a task read", "task reads sent"}, [&] { return sent(0, 700) >= 1; }, [&] { return sent(0, 700); }))
      << "the waiter has read the task";
  EXPECT_EQ(1u, RezCloseAdapter(handle));
  waiter.join();
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(static_cast<unsigned int>(REZ_STS_INVALID_HANDLE), waited.load());
}

TEST_F(TaskCallbackLifetimeTest, AChangeAnnouncedDuringARebuildLeavesTheCacheStale) {
  void* handle = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_WRITE, &handle));
  REZAPI_CONTEXT* ctx = context(handle);
  ASSERT_EQ(1u, RezForcePartitionCacheUpdate(handle));
  sim_.locked([&] { sim_.clearFibLog(); });
  // Each controller command of the rebuild now takes 20 ms.
  sim_.setFibLatency(20000);
  std::atomic<unsigned int> rebuilt{0};
  std::thread rebuild([&] { rebuilt = RezForcePartitionCacheUpdate(handle); });
  ASSERT_TRUE(eventually(
      {"a partition table read", "partition table reads sent"}, [&] { return sent(kPartitionTableRead) >= 1; },
      [&] { return sent(kPartitionTableRead); }))
      << "the rebuild reads the table";
  // What the event thread does for a configuration change.
  CT_InvalidateCache(ctx);
  rebuild.join();
  sim_.setFibLatency(0);
  EXPECT_EQ(1u, rebuilt.load());
  EXPECT_EQ(0u, ctx->pPartitionCache->valid.load()) << "the rebuild began before the change";
  const int reads = sent(kPartitionTableRead);
  EXPECT_EQ(1u, CT_UpdateCache(ctx));
  EXPECT_EQ(reads + 1, sent(kPartitionTableRead)) << "the next reader rebuilds";
  EXPECT_EQ(1u, ctx->pPartitionCache->valid.load());
  EXPECT_EQ(1u, RezCloseAdapter(handle));
}

}  // namespace
}  // namespace adaptertest
