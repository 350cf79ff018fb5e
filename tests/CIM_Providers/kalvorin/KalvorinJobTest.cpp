// The controllers' background tasks as CIM jobs, through the strict test
// object manager over the simulated controllers: a running task shows with
// its id, status and progress as the controller reports them, takes a new
// priority (shown by the GetInstance right after, through either method)
// and is aborted on the controller, a call the routine refuses
// answers 3, and the completed-job list and the job associations answer
// nothing while no job comparison runs.
#include <functional>

#include "sim/machine/SimController.h"
#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"

namespace kalvorintest {
namespace {

constexpr uint32_t kTaskId = 9;
constexpr uint32_t kContainerTask = 101;
constexpr uint32_t kRunning = 102;
constexpr uint32_t kAborted = 4;

TEST_F(KalvorinProvider, ARunningTaskIsAJobThatClientsReprioritiseAndAbort) {
  ASSERT_TRUE(storageSideIsUp());
  ASSERT_TRUE(heldTaskShownAsJob(kTaskId, kContainerTask, kRunning)) << describeJobs();
  const std::string id = "0_" + std::to_string(kTaskId);
  const std::string job = jobView(kTaskId);
  EXPECT_NE(job.find("Name:string=\"" + id + "\""), std::string::npos) << job;
  EXPECT_NE(job.find("PercentComplete:uint16=25"), std::string::npos) << job;
  EXPECT_NE(job.find("JobStatus:string=\"Running\""), std::string::npos) << job;

  CMPIObjectPath* path = broker->newPath(kNs, "QEL_ConcreteJob", {{"InstanceID", broker->text(id)}, {"Name", broker->text(id)}});
  const std::vector<std::string> success{"data uint32=0", "done"};
  const auto delay = [] {
    uint32_t value = 0;
    simulator->locked([&] { value = simulator->controller(0).containers().container(SimRichLayout::kRaid5)->mirrorDelay; });
    return value;
  };
  const auto prioritise = [&](uint16_t level) {
    return invoke(path, "ChangeTaskPriority", broker->newArgs({{"PriorityLevel", SimBroker::number(CMPI_uint16, level)}}))
        .events;
  };
  // The GetInstance right after each new priority shows it.
  const auto shows = [&](const std::string& text) {
    const std::string instance = cachedInstance(path);
    return instance.find(text) != std::string::npos ? testing::AssertionSuccess()
                                                    : testing::AssertionFailure() << text << " not in " << instance;
  };
  EXPECT_EQ(prioritise(0), success);
  EXPECT_TRUE(shows("Priority:uint32=0"));
  const uint32_t highDelay = delay();
  EXPECT_EQ(invoke(path, "RequestStateChange", broker->newArgs({{"RequestedState", SimBroker::number(CMPI_uint16, 32769)}}))
                .events,
            success);
  EXPECT_TRUE(shows("Priority:uint32=1"));
  // Back to the priority the task started with, which later tests count on.
  EXPECT_EQ(prioritise(2), success);
  EXPECT_TRUE(shows("Priority:uint32=2"));
  EXPECT_NE(delay(), highDelay) << "the new priority reached the controller";

  // A state the routine refuses: the job class answers 3, which the object
  // manager gets as a failed request.
  std::ofstream(root->file("var/log/SMIS.txt"), std::ios::trunc).flush();
  const Answer refused =
      invoke(path, "RequestStateChange", broker->newArgs({{"RequestedState", SimBroker::number(CMPI_uint16, 7)}}));
  EXPECT_EQ(refused.rc, CMPI_RC_ERR_FAILED);
  EXPECT_NE(moduleLog().find("InvokeMethod returns error = 3"), std::string::npos) << moduleLog();
  EXPECT_NE(moduleLog().find("invokeMethod :: Method RequestStateChange failed on QEL_ConcreteJob."), std::string::npos);

  EXPECT_EQ(invoke(path, "RequestStateChange", broker->newArgs({{"RequestedState", SimBroker::number(CMPI_uint16, 4)}}))
                .events,
            success);
  simulator->locked([&] {
    SimController& controller = simulator->controller(0);
    EXPECT_EQ(controller.jobs().find(kTaskId)->status, kAborted);
    controller.jobs().setHeld(false);
  });
}

// A job path without an id, or with one of a task no controller runs, names
// no job: not found, and the controllers go on.
TEST_F(KalvorinProvider, AJobMethodOnAnUnknownJobIsNotFound) {
  ASSERT_TRUE(storageSideIsUp());
  const std::vector<std::vector<std::pair<std::string, CMPIData>>> keys{
      {}, {{"InstanceID", broker->text("1_4242")}}, {{"InstanceID", broker->text("job")}}};
  for (const auto& key : keys) {
    CMPIObjectPath* path = broker->newPath(kNs, "QEL_ConcreteJob", key);
    for (const char* method : {"RequestStateChange", "ChangeTaskPriority"}) {
      std::ofstream(root->file("var/log/SMIS.txt"), std::ios::trunc).flush();
      const Answer refused = invoke(path, method,
                                    broker->newArgs({{"RequestedState", SimBroker::number(CMPI_uint16, 4)},
                                                     {"PriorityLevel", SimBroker::number(CMPI_uint16, 1)}}));
      // No job of that path: not found before the class runs anything.
      EXPECT_EQ(refused.rc, CMPI_RC_ERR_NOT_FOUND) << method;
      EXPECT_TRUE(refused.events.empty()) << method;
    }
  }
  EXPECT_TRUE(storageSideIsUp());
}

TEST_F(KalvorinProvider, CompletedJobsAndJobAssociationsAnswerNothing) {
  ASSERT_TRUE(storageSideIsUp());
  for (const char* className : {"QEL_CompletedJob", "QEL_AffectedJobElement", "QEL_OwningJobElement"}) {
    EXPECT_TRUE(enumerated(kNs, className).empty()) << className;
  }
}

}  // namespace
}  // namespace kalvorintest
