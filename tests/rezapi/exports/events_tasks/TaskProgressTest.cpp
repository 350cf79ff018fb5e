// Progress registrations served from the controller's progress reports on
// the AIF thread: a task's own registration follows its step and ends with
// 99, an every-task registration sees every report and stays.

#include <mutex>
#include <vector>

#include "tests/rezapi/exports/EventFixture.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"

namespace adaptertest {
namespace {

// Changes a simulated job step by step and compares the exact sequence of callbacks that two
// registrations receive, one for the task itself and one for every task. The recorder is passed as
// the callback's context and collects code, task and tenths under a mutex, because reports arrive
// on another thread than the test's. The test therefore waits for the full number of reports
// before it compares. The callback manager's table is also tested alone, for growth and removal.
struct ProgressSeen {
  unsigned int code;
  uint32_t task;
  uint32_t tenths;
  bool operator==(const ProgressSeen& o) const { return code == o.code && task == o.task && tenths == o.tenths; }
};
std::ostream& operator<<(std::ostream& os, const ProgressSeen& p) {
  return os << "{" << p.code << ", task " << p.task << ", " << p.tenths << "}";
}

struct ProgressRecorder {
  std::mutex mutex;
  std::vector<ProgressSeen> seen;
  // Copies the fields it needs before returning, so nothing refers to info afterwards. The
  // recorder must outlive its registration, since context is used without any check.
  static void callback(unsigned int code, void* info, void* context) {
    auto* self = static_cast<ProgressRecorder*>(context);
    std::lock_guard<std::mutex> guard(self->mutex);
    auto* bytes = static_cast<const unsigned char*>(info);
    self->seen.push_back({code, recordU32(bytes, TD_TASK_ID), recordU32(bytes, TI_TENTHS)});
  }
  // Hands out a copy, so the test can compare it while later callbacks append.
  std::vector<ProgressSeen> all() {
    std::lock_guard<std::mutex> guard(mutex);
    return seen;
  }
};

class TaskProgressTest : public EventTest {
 protected:
  void setJob(uint32_t id, uint32_t status, uint64_t done, bool report = true) {
    sim_.locked([&] {
      SimJobs& jobs = sim_.controller(0).jobs();
      SimJob* job = jobs.find(id);
      // The first call for an id creates the job. Its total of 1000 makes done equal to the tenths
      // reported, so 120 done is 120 tenths.
      if (job == nullptr) {
        SimJob added;
        added.id = id;
        added.type = 400;
        added.total = 1000;
        jobs.add(added);
        job = jobs.find(id);
      }
      job->status = status;
      job->done = done;
      // With report false the job changes silently, which lets a test set a starting point before
      // anyone is registered.
      if (report) jobs.reportProgress(sim_.controller(0).aif(), {id});
    });
  }
};

TEST_F(TaskProgressTest, ATaskRegistrationFollowsItsStepAndEndsWithNinetyNine) {
  constexpr uint32_t kTask = 7;
  setJob(kTask, 102, 50, false);
  ProgressRecorder own, every;
  ASSERT_EQ(1u, RezGetTaskProgress(handle_, kTask, 100, ProgressRecorder::callback, &own));
  ASSERT_EQ(1u, RezGetTaskProgress(handle_, 0, 500, ProgressRecorder::callback, &every));
  // Registering reports the running task at once: to the every-task
  // registration, and to the task's own only once its step is reached.
  EXPECT_EQ((std::vector<ProgressSeen>{}), own.all());
  EXPECT_EQ((std::vector<ProgressSeen>{{1, kTask, 50}}), every.all());

  // With a step of 100 the task's own registration takes 120, skips 150 as only 30 further, and
  // takes 220. The one for every task gets all three despite its step of 500.
  const uint64_t steps[] = {120, 150, 220};
  for (uint64_t done : steps) setJob(kTask, 102, done);
  setJob(kTask, 1, 990);   // done: 1000 whatever the counts say
  setJob(kTask, 102, 10);  // a report after the end reaches no registration of the task
  // Six is the one report made on registering plus five from setJob. The last of them comes after
  // the task's end, so own is compared only once that late report has been handled.
  ASSERT_TRUE(eventually(
      {"6 reports to the registration for every task", "reports received"}, [&] { return every.all().size() == 6; },
      [&] { return every.all().size(); }));
  EXPECT_EQ((std::vector<ProgressSeen>{{1, kTask, 120}, {1, kTask, 220}, {99, kTask, 1000}}), own.all());
  EXPECT_EQ((std::vector<ProgressSeen>{{1, kTask, 50}, {1, kTask, 120}, {1, kTask, 150}, {1, kTask, 220},
                                       {1, kTask, 1000}, {1, kTask, 10}}),
            every.all());
  // The task's own registration went with code 99; the one for every task remains until the null
  // callback below removes it.
  EXPECT_EQ(1u, ctx_->taskCallbackManager.nEntries);

  ASSERT_EQ(1u, RezGetTaskProgress(handle_, 0, 0, nullptr, nullptr));
  EXPECT_EQ(0u, ctx_->taskCallbackManager.nEntries);
}

TEST(TaskCallbackManager, RemovingATaskKeepsTheOthersAndGrowsInStepsOfFive) {
  CTaskCallbackManager manager;
  for (uint32_t i = 0; i < 7; ++i) {
    ProgressCallbackInfo entry{};
    // Seven entries get tasks 0, 1, 2, 0, 1, 2, 0, so the sixth makes the capacity grow from 5 to
    // 10 and removing task 1 takes out two.
    entry.task = i % 3;
    manager.AddCallback(&entry);
  }
  EXPECT_EQ(7u, manager.nEntries);
  EXPECT_EQ(10u, manager.nCapacity);
  manager.RemoveCallback(1);
  EXPECT_EQ(5u, manager.nEntries);
  for (uint32_t i = 0; i < manager.nEntries; ++i) EXPECT_NE(1u, manager.pEntries[i].task);
  // Task 0 stands for every task: removing it also drops the two entries of task 2 and releases
  // the array.
  manager.RemoveCallback(0);
  EXPECT_EQ(0u, manager.nEntries);
  EXPECT_EQ(0u, manager.nCapacity);
  EXPECT_EQ(nullptr, manager.pEntries);
}

}  // namespace
}  // namespace adaptertest
