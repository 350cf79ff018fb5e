// Methods the routine table serves that the staged classes do not declare
// as the class's own (the job's state change, several logical drives
// deleted at once), called through the provider's method entry with their
// arguments in other types, in other cases of their names and without a
// value (a list also with an element without one): each is refused before
// the controllers are asked, an argument of another type with "type
// mismatch" naming it, and a time-out with the job routines' own refusal
// whatever its type.
#include "sim/machine/SimController.h"
#include "tests/CIM_Providers/kalvorin/CommandLog.h"
#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"

namespace kalvorintest {
namespace {

constexpr uint32_t kHeldTask = 11;
constexpr uint32_t kHeldTaskType = 101;
constexpr uint32_t kHeldTaskRunning = 102;
constexpr uint32_t kHeldTaskAborted = 4;

TEST_F(KalvorinProvider, ArgumentsOfMethodsNoStagedClassDeclaresAreReadWithTheirTypes) {
  ASSERT_TRUE(storageSideIsUp());
  ASSERT_TRUE(heldTaskShownAsJob(kHeldTask, kHeldTaskType, kHeldTaskRunning)) << describeJobs();
  const std::string id = "0_" + std::to_string(kHeldTask);
  // Every object of the calls lives until the last call ends.
  CMPIObjectPath* job =
      broker->newPath(kNs, "QEL_ConcreteJob", {{"InstanceID", broker->text(id)}, {"Name", broker->text(id)}});
  const CMPIData state = SimBroker::number(CMPI_uint16, 4);
  const CMPIData level = SimBroker::number(CMPI_uint16, 1);
  const CMPIData interval = broker->dateTime("00000000000100.000000:000");
  const CMPIData oneId =
      SimBroker::array(CMPI_uint32A, broker->newArray(CMPI_uint32, {SimBroker::number(CMPI_uint32, 999)}));
  CMPIData nullIds = oneId;
  nullIds.state = CMPI_nullValue;

  struct Row {
    const char* what;
    CMPIObjectPath* path;
    const char* method;
    std::vector<std::pair<std::string, CMPIData>> in;
    // The argument named by "type mismatch"; none: the routine's own
    // refusal, a failed call with return value 1.
    const char* mismatched;
  };
  const Row rows[] = {
      {"a time-out as a datetime", job, "RequestStateChange", {{"RequestedState", state}, {"TimeoutPeriod", interval}},
       nullptr},
      {"a time-out without a value", job, "RequestStateChange",
       {{"RequestedState", state}, {"TimeoutPeriod", CMPIData{CMPI_dateTime, CMPI_nullValue, {}}}}, nullptr},
      {"a time-out named in lower case", job, "ChangeTaskPriority", {{"PriorityLevel", level}, {"timeoutperiod", interval}},
       nullptr},
      {"a time-out as a number", job, "RequestStateChange",
       {{"RequestedState", state}, {"TimeoutPeriod", SimBroker::number(CMPI_uint32, 0)}}, "TimeoutPeriod"},
      {"a time-out as a text, named in upper case", job, "ChangeTaskPriority",
       {{"PriorityLevel", level}, {"TIMEOUTPERIOD", broker->text("00000000000100.000000:000")}}, "TimeoutPeriod"},
      {"a list of drives without a value", controllerPath(), "DeleteMultipleVD", {{"PoolIDList", nullIds}}, nullptr},
      {"one drive for the list, named in lower case", controllerPath(), "DeleteMultipleVD",
       {{"poolidlist", SimBroker::number(CMPI_uint32, 999)}}, "PoolIDList"},
      {"the force option as a text", controllerPath(), "DeleteMultipleVD",
       {{"PoolIDList", oneId}, {"forceFlag", broker->text("1")}}, "forceFlag"},
      {"the force option as a list", controllerPath(), "DeleteMultipleVD",
       {{"PoolIDList", oneId},
        {"forceFlag", SimBroker::array(CMPI_uint32A, broker->newArray(CMPI_uint32, {SimBroker::number(CMPI_uint32, 1)}))}},
       "forceFlag"},
      {"the all-flag as a number", controllerPath(), "DeleteMultipleVD",
       {{"PoolIDList", oneId}, {"BALLFLAG", SimBroker::number(CMPI_uint16, 1)}}, "bAllFlag"},
  };
  const std::set<CommandKind> refreshReads = kindsReceived(*simulator);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.method) + " with " + row.what);
    const size_t sent = commandsSent();
    const Answer answer = invoke(row.path, row.method, broker->newArgs(row.in));
    if (row.mismatched != nullptr) {
      EXPECT_EQ(answer.rc, CMPI_RC_ERR_TYPE_MISMATCH);
      EXPECT_NE(answer.message.find(std::string("The argument ") + row.mismatched + " of " + row.method),
                std::string::npos)
          << answer.message;
      EXPECT_TRUE(answer.events.empty()) << "no return value";
    } else {
      EXPECT_EQ(answer.rc, CMPI_RC_ERR_FAILED);
      EXPECT_EQ(answer.events, (std::vector<std::string>{"data uint32=1", "done"}));
    }
    EXPECT_EQ(commandsBeyond(*simulator, sent, refreshReads), "");
  }
  // A list with an element without a value, which would read as logical
  // drive 0: refused before any routine runs, with return value 4 and the
  // argument named (as an argument given twice is).
  {
    const CMPIData withoutValue = SimBroker::array(
        CMPI_uint32A, broker->newArray(CMPI_uint32, {SimBroker::number(CMPI_uint32, 999),
                                                     SimBroker::number(CMPI_uint32, 0, CMPI_nullValue)}));
    const size_t sent = commandsSent();
    const Answer answer = invoke(controllerPath(), "DeleteMultipleVD", broker->newArgs({{"PoolIDList", withoutValue}}));
    EXPECT_EQ(answer.rc, CMPI_RC_ERR_FAILED);
    EXPECT_EQ(answer.events, (std::vector<std::string>{"data uint32=4", "done"}));
    EXPECT_NE(answer.message.find("PoolIDList"), std::string::npos) << answer.message;
    EXPECT_EQ(commandsBeyond(*simulator, sent, refreshReads), "");
  }
  simulator->locked([&] { EXPECT_EQ(simulator->controller(0).jobs().find(kHeldTask)->status, kHeldTaskRunning); });
  // The same call with its arguments as declared reaches the task, which
  // ends there, as no later test expects it.
  EXPECT_EQ(invoke(job, "RequestStateChange", broker->newArgs({{"RequestedState", state}})).events,
            (std::vector<std::string>{"data uint32=0", "done"}));
  broker->endCall();
  simulator->locked([&] {
    SimController& controller = simulator->controller(0);
    EXPECT_EQ(controller.jobs().find(kHeldTask)->status, kHeldTaskAborted);
    controller.jobs().setHeld(false);
  });
}

}  // namespace
}  // namespace kalvorintest
