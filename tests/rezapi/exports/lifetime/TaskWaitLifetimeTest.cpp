// A caller waiting for a task gives up the handle's serialisation: other
// callers use the handle meanwhile, and the AIF thread's report of the end
// ends the wait. Runs under AddressSanitizer and ThreadSanitizer.

#include <atomic>
#include <thread>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"
#include "tests/rezapi/AdapterFixture.h"

namespace adaptertest {
namespace {

void noteProgress(unsigned int, void*, void* context) { ++*static_cast<std::atomic<int>*>(context); }

class TaskWaitLifetimeTest : public AdapterTest {
 protected:
  int taskReads() {
    int reads = 0;
    sim_.locked([&] {
      for (const auto& fib : sim_.fibLog()) {
        if (fib.command == 700 && recordU32(fib.bytes.data(), 32) == AifReqJobReport) ++reads;
      }
    });
    return reads;
  }
};

TEST_F(TaskWaitLifetimeTest, OtherCallersGoOnWhileOneWaitsUntilTheTaskEnds) {
  void* handle = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_WRITE, &handle));
  uint32_t task = 0;
  sim_.locked([&] {
    SimJob job;
    job.type = 106;
    job.target = 3;
    job.total = 1000;
    task = sim_.controller(0).jobs().add(job);
    sim_.clearFibLog();
  });

  std::atomic<unsigned int> waited{0};
  std::thread waiter([&] { waited = RezWaitForTaskComplete(handle, task, nullptr, nullptr); });
  ASSERT_TRUE(eventually(
      {"the waiter to read the task", "task reads sent"}, [&] { return taskReads() >= 1; },
      [&] { return taskReads(); }));

  // The job stands still: the waiter stays inside while these calls pass.
  std::atomic<int> reports{0};
  for (int i = 0; i < 20; ++i) {
    REZ_TASK_INFO info{};
    EXPECT_EQ(1u, RezGetTaskDetails(handle, task, &info));
    EXPECT_EQ(1u, RezGetTaskProgress(handle, 0, 0, noteProgress, &reports));
    EXPECT_EQ(1u, RezGetTaskProgress(handle, 0, 0, nullptr, nullptr));
  }
  EXPECT_EQ(0u, waited.load());

  sim_.locked([&] {
    SimJobs& jobs = sim_.controller(0).jobs();
    jobs.find(task)->status = 1;
    jobs.reportProgress(sim_.controller(0).aif(), {task});
  });
  waiter.join();
  EXPECT_EQ(1u, waited.load());
  EXPECT_EQ(1u, RezCloseAdapter(handle));
}

}  // namespace
}  // namespace adaptertest
