// Suspending, resuming and terminating the simulated controller's jobs, the
// refusals that send nothing, and jobs a client runs itself.

#include <string.h>

#include "tests/rezapi/AdapterFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"

namespace adaptertest {
namespace {

// Places jobs directly in the simulated controller, acts on them through RezTask and the
// client-job calls, and checks both the returned code and the status left in the job. Jobs are
// added and read back as copies under the simulator's lock, so the tests hold no pointer into its
// state. Where a refusal must come before any traffic, the FIB log is cleared first and only
// requests sent after that are counted.
class TaskControlTest : public AdapterTest {
 protected:
  void SetUp() override { ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_WRITE, &handle_)); }
  void TearDown() override {
    if (handle_ != nullptr) RezCloseAdapter(handle_);
  }
  uint32_t addJob(uint32_t type, uint32_t target) {
    uint32_t id = 0;
    sim_.locked([&] {
      SimJob job;
      job.type = type;
      job.target = target;
      job.total = 100;
      id = sim_.controller(0).jobs().add(job);
    });
    return id;
  }
  SimJob job(uint32_t id) {
    SimJob copy;
    // The result of find is dereferenced at once, so the id must belong to a job the controller
    // still knows.
    sim_.locked([&] { copy = *sim_.controller(0).jobs().find(id); });
    return copy;
  }
  // AIF requests with this code sent since the log was cleared.
  int requestsSent(uint32_t code) {
    int sent = 0;
    for (const auto& fib : sim_.fibLog()) {
      // The request code is the four bytes at offset 32, so the size is tested before they are
      // read.
      if (fib.command == 700 && fib.bytes.size() > 36 && recordU32(fib.bytes.data(), 32) == code) ++sent;
    }
    return sent;
  }
  void* handle_ = nullptr;
};

TEST_F(TaskControlTest, ATaskIsSuspendedResumedAndStoppedAsTheControllerAnswers) {
  const uint32_t task = addJob(106, 3);
  // The order matters, because each step starts from the status the one before left. Suspending
  // gives 101 and a second suspend is refused with 112; resuming gives 102 and a second resume is
  // refused with 113. Action 5 changes nothing, and after the stop a suspend gets 111.
  struct Step {
    int action;
    unsigned int result;
    uint32_t status;  // the job's status afterwards
  } steps[] = {{0, 1, 101}, {0, 112, 101}, {1, 1, 102}, {1, 113, 102}, {5, 92, 102}, {2, 1, 4}, {0, 111, 4}};
  for (const auto& step : steps) {
    EXPECT_EQ(step.result, RezTask(handle_, task, step.action)) << step.action;
    EXPECT_EQ(step.status, job(task).status) << step.action;
  }
  EXPECT_EQ(100u, RezTask(handle_, 0xDEAD, 2));
}

TEST_F(TaskControlTest, TasksThatCannotPauseAreRefusedBeforeAnyRequest) {
  struct Case {
    uint32_t type;
    int action;
    unsigned int result;
  } cases[] = {{2, 0, 155}, {3, 1, 155}, {300, 0, 367}, {303, 1, 367}};
  for (const auto& c : cases) {
    const uint32_t task = addJob(c.type, 3);
    sim_.clearFibLog();
    EXPECT_EQ(c.result, RezTask(handle_, task, c.action)) << c.type;
    EXPECT_EQ(0, requestsSent(105) + requestsSent(106)) << c.type;
  }
}

TEST_F(TaskControlTest, AJobAClientRunsIsFinishedRatherThanTerminated) {
  const uint32_t task = addJob(302, 3);  // a snapshot update run by the client
  EXPECT_EQ(1u, FtaUpdateJob(handle_, task, 40));
  EXPECT_EQ(40u, job(task).done);
  sim_.clearFibLog();
  EXPECT_EQ(1u, RezTask(handle_, task, 2));
  EXPECT_EQ(0, requestsSent(104));
  // The same action 2 that left the type 106 job above in status 4 goes out here as request 110,
  // and the job ends in status 3.
  EXPECT_EQ(1, requestsSent(110));
  EXPECT_EQ(3u, job(task).status);
  EXPECT_EQ(5u, FtaFinishJob(handle_, task, 1));  // already ended
  EXPECT_EQ(3u, FtaUpdateJob(handle_, 0xDEAD, 1));
}

}  // namespace
}  // namespace adaptertest
