// Waiting for tasks of the simulated controller, whose jobs advance with the
// test clock: woken by the final report with or without progress
// registrations, ended by reading the task again when no report can come,
// and the waits for every task of a container. Also the controller's answers
// to the start of a client's job and to the stop of one not yet begun.

#include <string.h>

#include <mutex>
#include <vector>

#include "tests/rezapi/AdapterFixture.h"
#include "rezapi/transport/AifThread.h"
#include "rezapi/os/sync/CSemaHandle.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"

namespace adaptertest {
namespace {

// Runs RezWaitForTaskComplete against jobs paced by the test clock and checks that it returns when
// the right jobs have ended. A final report releases the callback manager's semaphore; in an
// access mode without an AIF thread the wait ends by reading the task instead. The manager's wake
// rule and the pacing of the simulated jobs, on which these waits rest, are also tested on their
// own. The client-job test builds raw AIF requests, so it sees the controller's own status words
// and not the library's result codes.
struct WaitProgress {
  unsigned int code;
  uint32_t tenths;
};

struct ProgressLog {
  std::mutex mutex;
  std::vector<WaitProgress> seen;
  static void callback(unsigned int code, void* info, void* context) {
    auto* self = static_cast<ProgressLog*>(context);
    std::lock_guard<std::mutex> guard(self->mutex);
    self->seen.push_back({code, recordU32(static_cast<const unsigned char*>(info), TI_TENTHS)});
  }
  std::vector<WaitProgress> all() {
    std::lock_guard<std::mutex> guard(mutex);
    return seen;
  }
};

class TaskWaitTest : public AdapterTest {
 protected:
  void TearDown() override {
    if (handle_ != nullptr) RezCloseAdapter(handle_);
  }
  // Opening is left to each test, because the access mode decides whether an AIF thread exists.
  void openAs(REZ_ACCESS mode) { ASSERT_EQ(1u, open("kes0", mode, &handle_)); }
  // A container job that takes `seconds` of clock time in steps of a tenth.
  uint32_t addPacedJob(uint32_t container, uint32_t seconds) {
    uint32_t id = 0;
    sim_.locked([&] {
      SimJob job;
      job.type = 106;
      job.target = container;
      job.total = 1000;
      // Ten steps of 100 make up the total of 1000, so each lasts a tenth of the time: for 10
      // seconds, 1000 ms a step.
      job.stepMs = seconds * 100;
      job.stepDone = 100;
      id = sim_.controller(0).jobs().add(job);
    });
    return id;
  }
  SimJob job(uint32_t id) {
    SimJob copy;
    sim_.locked([&] { copy = *sim_.controller(0).jobs().find(id); });
    return copy;
  }
  void* handle_ = nullptr;
};

TEST_F(TaskWaitTest, AWaitWithoutRegistrationsEndsWithTheTasksFinalReport) {
  openAs(REZ_ACC_READ_WRITE);
  const uint32_t task = addPacedJob(3, 10);
  EXPECT_EQ(1u, RezWaitForTaskComplete(handle_, task, nullptr, nullptr));
  EXPECT_EQ(1u, job(task).status);
  // Waiting must not leave a registration of its own behind.
  EXPECT_EQ(0u, context(handle_)->taskCallbackManager.nEntries);
}

TEST(TaskCallbackManagerWait, OnlyTheEndOfTheWaitedTaskWakesTheWaiterWhateverTheRegistrations) {
  CTaskCallbackManager manager;
  manager.SetWaitedTask(7);
  // The reports run in order on one semaphore, so the counts add up. States 0 and 1 of task 7
  // release nothing, nor does the end of task 8; states 2 and 3 of task 7 release it once each,
  // giving 1 and then 2.
  const struct {
    uint32_t task, state;
    int count;  // of the wait semaphore afterwards
  } reports[] = {{7, 0, 0}, {7, 1, 0}, {8, 2, 0}, {7, 2, 1}, {7, 3, 2}};
  for (const auto& r : reports) {
    REZ_TASK_INFO info{};
    setRecordU32(info.bytes, TD_TASK_ID, r.task);
    setRecordU32(info.bytes, TI_STATE, r.state);
    // The result is 0 because there is no callback to serve, yet the waiter must still be woken.
    EXPECT_EQ(0u, manager.DoCallback(info.bytes));  // nobody registered
    EXPECT_EQ(r.count, static_cast<CSemaHandle*>(manager.hSema)->count()) << r.task << " " << r.state;
  }
}

TEST_F(TaskWaitTest, WithoutAnAifThreadTheWaitRunsOutOnTheClockByReadingTheTask) {
  openAs(REZ_ACC_LL_READ_ONLY);  // this mode starts no AIF thread
  const uint32_t task = addPacedJob(3, 30);
  const uint64_t before = clock_.monotonicMs();
  EXPECT_EQ(1u, RezWaitForTaskComplete(handle_, task, nullptr, nullptr));
  EXPECT_EQ(1u, job(task).status);
  // With no receiver registered, no final report can have ended the wait.
  EXPECT_EQ(0u, sim_.aifRegistrations(0));
  // The job needs 30 seconds of clock time, so a smaller difference would mean the wait returned
  // before the job was done.
  EXPECT_GE(clock_.monotonicMs() - before, 30000u);
}

TEST_F(TaskWaitTest, AStepOfOneHundredIsServedAtEachTenPercentAndEndsWithNinetyNine) {
  openAs(REZ_ACC_READ_WRITE);
  const uint32_t task = addPacedJob(3, 20);
  ProgressLog log;
  ASSERT_EQ(1u, RezGetTaskProgress(handle_, task, 100, ProgressLog::callback, &log));
  EXPECT_EQ(1u, RezWaitForTaskComplete(handle_, task, nullptr, nullptr));
  // The callback may log the end only after the wait has returned, so the test waits for code 99
  // before it takes its copy.
  ASSERT_TRUE(eventually(
      {"the report of the end (code 99)", "progress reports received (the last one's code)"},
      [&] { return !log.all().empty() && log.all().back().code == 99; },
      [&] {
        const auto seen = log.all();
        return std::to_string(seen.size()) + " (code " + (seen.empty() ? "none" : std::to_string(seen.back().code)) +
               ")";
      }));
  const auto seen = log.all();
  ASSERT_GE(seen.size(), 2u);
  uint32_t last = 0;
  // The last entry is left out because it carries code 99. Counting from 0, each earlier one must
  // lie at least 100 above the one before; a report may skip past a boundary, so exact multiples
  // are not required.
  for (size_t i = 0; i + 1 < seen.size(); ++i) {
    EXPECT_EQ(1u, seen[i].code) << i;
    EXPECT_GE(seen[i].tenths, last + 100) << i;
    last = seen[i].tenths;
  }
  EXPECT_EQ(1000u, seen.back().tenths);
  EXPECT_EQ(0u, context(handle_)->taskCallbackManager.nEntries);
}

TEST_F(TaskWaitTest, WaitsForEveryTaskOfAContainerAndRefusesOtherCombinations) {
  openAs(REZ_ACC_READ_WRITE);
  unsigned int container = 3;
  unsigned int other = 4;
  REZ_STORAGE_DEVICE device{};
  // A wait names exactly one thing: a task number, a container or a device. Naming two, or none
  // with task 0, is refused with 7.
  const struct {
    unsigned int task;
    unsigned int* container;
    REZ_STORAGE_DEVICE* device;
  } bad[] = {{5, &container, nullptr}, {5, nullptr, &device}, {0, nullptr, nullptr}, {0, &container, &device}};
  for (const auto& c : bad) EXPECT_EQ(7u, RezWaitForTaskComplete(handle_, c.task, c.container, c.device));

  EXPECT_EQ(1u, RezWaitForTaskComplete(handle_, 0, &other, nullptr));  // nothing runs there
  const uint32_t shorter = addPacedJob(3, 5);
  const uint32_t longer = addPacedJob(3, 15);
  // This job runs far longer than the other two and on another container. That it is still at 102
  // after the wait shows that only container 3 was waited for.
  const uint32_t elsewhere = addPacedJob(4, 300);
  EXPECT_EQ(1u, RezWaitForTaskComplete(handle_, 0, &container, nullptr));
  EXPECT_EQ(1u, job(shorter).status);
  EXPECT_EQ(1u, job(longer).status);
  EXPECT_EQ(102u, job(elsewhere).status);

  // Waiting for a single task that has already ended is refused with 111, whereas a container with
  // nothing running counts as success.
  EXPECT_EQ(111u, RezWaitForTaskComplete(handle_, longer, nullptr, nullptr));
  EXPECT_EQ(100u, RezWaitForTaskComplete(handle_, 0xDEAD, nullptr, nullptr));
}

TEST_F(TaskWaitTest, TheEndOfAFormatIsTakenWithoutAnythingToDoOnThisSystem) {
  openAs(REZ_ACC_READ_ONLY);
  EXPECT_EQ(1u, FtaNotifyFormatComplete(handle_, 3));
  // The handle is still checked although the notification itself has nothing to do.
  EXPECT_EQ(9u, FtaNotifyFormatComplete(reinterpret_cast<void*>(0x77), 3));
}

TEST_F(TaskWaitTest, TheControllerStartsClientJobsAndStopsOnlyJobsNotYetBegun) {
  openAs(REZ_ACC_LL_READ_WRITE);
  REZAPI_CONTEXT* ctx = context(handle_);
  // Builds a raw request with the code at 0, the argument at 8, a word at 16 and a 64-bit value at
  // 24. Body and reply are zeroed first, so unused fields are 0 and nothing left over can pass for
  // an answer.
  auto send = [&](uint32_t request, uint32_t argument, uint32_t word16 = 0, uint64_t word24 = 0) {
    unsigned char body[AIF_JOB_REQUEST_SIZE] = {};
    setRecordU32(body, 0, request);
    setRecordU32(body, 8, argument);
    setRecordU32(body, 16, word16);
    setRecordU64(body, 24, word24);
    _FIB reply;
    memset(reply.bytes, 0, sizeof reply.bytes);
    AIF_SendFIB(ctx, body, sizeof body, &reply, 1);
    return reply;
  };
  _FIB started = send(108, 301, 4, 500);  // a format of container 4
  // The reply's data holds the status at 4 and, for a started job, the new job's id at 8.
  ASSERT_EQ(1u, fibDataU32(&started, 4));
  const SimJob client = job(fibDataU32(&started, 8));
  EXPECT_EQ(301u, client.type);
  EXPECT_EQ(4u, client.target);
  EXPECT_EQ(500u, client.total);
  _FIB refused = send(108, 106, 4);  // not a job a client runs
  EXPECT_EQ(9u, fibDataU32(&refused, 4));  // AifStsAPIJobNoStart

  const uint32_t begun = addPacedJob(3, 10);
  // Progress above 0 is what makes the job count as begun, so the stop below is refused with 7 and
  // the job stays at 102.
  sim_.locked([&] { sim_.controller(0).jobs().find(begun)->done = 10; });
  // The first stop ends the client's job, so the same request again gets 5. For the unknown id,
  // statusAfter is 0 to skip the lookup, since job() needs an id that exists.
  const struct {
    uint32_t job;
    uint32_t aifStatus;
    uint32_t statusAfter;
  } stops[] = {{client.id, 1, 4}, {client.id, 5, 4}, {begun, 7, 102}, {0xDEAD, 4, 0}};
  for (const auto& s : stops) {
    _FIB reply = send(111, s.job);
    EXPECT_EQ(s.aifStatus, fibDataU32(&reply, 4)) << s.job;
    if (s.statusAfter != 0) {
      EXPECT_EQ(s.statusAfter, job(s.job).status) << s.job;
    }
  }
}

TEST(SimJobPace, JobsAdvanceWithTheClockAndEveryChangeIsReportedNineAtATime) {
  SimAifQueue aif;
  uint32_t receiver = 0;
  ASSERT_EQ(0, aif.ioctl(REZCTL_OPEN_GET_ADAPTER_FIB, &receiver));
  SimJobs jobs;
  // At 300 per 100 ms a job goes 300, 600, 900 and is then held to its total of 1000. Twelve jobs
  // are more than the nine entries one report FIB carries.
  for (int i = 0; i < 12; ++i) {
    SimJob job;
    job.type = 106;
    job.total = 1000;
    job.stepMs = 100;
    job.stepDone = 300;
    jobs.add(job);
  }
  // Drains the queue and gives the number of job entries in each FIB, taken from its size: 40
  // bytes of header and 48 per entry, so 472 means 9. Since it empties the queue, each call sees
  // only what was queued since the last one.
  auto reportsQueued = [&] {
    std::vector<uint32_t> counts;
    unsigned char fib[SimAifQueue::kAifSize];
    unsigned char block[16] = {};
    setRecordU32(block, 0, receiver);
    // The block takes the receiver's id at 0 and the address of the buffer to fill at 8, widened
    // to 64 bits.
    setRecordU64(block, 8, reinterpret_cast<uintptr_t>(fib));
    while (aif.ioctl(REZCTL_GET_NEXT_ADAPTER_FIB, block) == 0) counts.push_back((recordU16(fib, 8) - 40) / 48);
    return counts;
  };
  // Time before this look is not credited, or the jobs would already be finished at 5000.
  jobs.advance(5000, aif);  // the first look starts the pace
  EXPECT_TRUE(reportsQueued().empty());
  // 150 ms hold one whole step, so all twelve jobs reach 300 and are reported as 9 and 3.
  jobs.advance(5150, aif);
  EXPECT_EQ((std::vector<uint32_t>{9, 3}), reportsQueued());
  EXPECT_EQ(300u, jobs.all()[0].done);
  jobs.advance(5199, aif);  // not yet a whole step further
  EXPECT_TRUE(reportsQueued().empty());
  // The 4000 ms since the start would allow 40 steps, or 12000 done, so done must stop at the
  // total. The skipped steps give no reports of their own.
  jobs.advance(9000, aif);  // long past the end: done at the total, once
  EXPECT_EQ((std::vector<uint32_t>{9, 3}), reportsQueued());
  EXPECT_EQ(1000u, jobs.all()[11].done);
  EXPECT_EQ(1u, jobs.all()[11].status);
  // Ended jobs no longer change, so they are not reported again.
  jobs.advance(12000, aif);
  EXPECT_TRUE(reportsQueued().empty());

  // Held, a running job stands still however far the clock goes; released,
  // it goes on from its next look, without the held time.
  SimJob held;
  held.type = 106;
  held.total = 1000;
  held.stepMs = 100;
  held.stepDone = 300;
  const uint32_t id = jobs.add(held);
  // This look starts the new job's pace, so the 7000 ms that follow would finish it if it were not
  // held.
  jobs.advance(13000, aif);
  jobs.setHeld(true);
  jobs.advance(20000, aif);
  EXPECT_EQ(0u, jobs.find(id)->done);
  EXPECT_TRUE(reportsQueued().empty());
  jobs.setHeld(false);
  jobs.advance(20050, aif);  // the first look after the hold
  // 100 ms after the look that restarted the pace is exactly one step. The single entry reported
  // is this job, as the other twelve have ended.
  jobs.advance(20150, aif);
  EXPECT_EQ(300u, jobs.find(id)->done);
  EXPECT_EQ((std::vector<uint32_t>{1}), reportsQueued());
}

}  // namespace
}  // namespace adaptertest
