// The controller-setting, drive, enclosure, SSD-cache and job methods
// through the gateway's dispatch over a recording library on the simulated
// controller: the operation each reaches with its address and arguments,
// and the requests refused with nothing sent; a method that changes one
// controller's settings reads that controller back, one that changes a
// drive's write cache that drive, and another that queues a refresh reads
// the library's tree again after its operation.
#include <functional>
#include <set>
#include <string>

#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/access/routines/RoutineTable.h"
#include "tests/CIM_Providers/access/TypedProperties.h"
#include "tests/CIM_Providers/access/wrappers/RecordingGatewayFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;
// Expected channel and device of an operation addressed to a controller as a whole. Refused rows
// keep it as the default and it is not looked at there.
constexpr unsigned long long kNo = 0x7fffffff;

CIMProperty key(const char* name, const char* value) { return keyOf(name, value); }
const CIMProperty kController0 = key("CSName", "qelController_0");
// Controller 0, channel 1, device 2, in that order: the StartPDTask row below expects exactly
// those three numbers at the library.
const CIMProperty kDrive = key("DDDeviceID", "0_1_2");

// One row of a test table: the call to make, then what must come of it. The members after
// operation have defaults so that a refused row can end at nullptr, since run() returns before
// reading them.
struct Case {
  const char* method;
  std::vector<CIMProperty> keys;
  std::vector<CIMProperty> arguments;
  uint32_t result;
  const char* operation;  // null: nothing reaches the library
  unsigned long long controller = 0, channel = kNo, device = kNo;
  std::vector<long> sent = {};
};

// The settings of one controller that a light read of that controller
// shows: read back alone, with no read of the whole tree.
const std::set<std::string> kReadBackAlone{
    "SetDefLDTaskPriority", "SetAdvStat", "ResetAdvStat", "SetAlarmState", "SetVandrellFetchRate",
    "SetVandrellDirtyPageThreshold", "setVandrellRWFactor", "setGlobalPhysicalDevicesWriteCachePolicy",
    "setGlobalMaxSASPhyLinkRate"};

// Each test lists its calls as Case rows and hands them to run(), which sends one through the
// gateway and compares what the recording library saw. readsTheWholeTree() predicts whether a
// second library call, the tree read, must follow the operation.
class SettingRoutineTest : public RecordingGatewayTest {
 protected:
  // After an answer of 0: a setting read back alone reads the whole tree
  // only when the tree lacks its controller (the scenario has controller 0
  // alone); the functional mode decides which drives are exposed and reads
  // the whole tree; other rows do as their refresh flag says.
  static bool readsTheWholeTree(const Case& c) {
    // Asked before the table, because several of these names, SetAlarmState among them, carry the
    // refresh flag and would otherwise be expected to read the whole tree. The write cache policy
    // row for controller 1 does expect the tree read, since the scenario has controller 0 alone.
    if (kReadBackAlone.count(c.method) != 0) return c.controller != 0;
    // This row has no refresh flag in the table, so the lookup at the end would wrongly predict no
    // tree read.
    if (std::string(c.method) == "SetFunctionalMode") return true;
    // A drive's write cache reads that drive back, or the whole tree when
    // the tree does not hold it (on bus 1: drives at targets 0 to 2, the
    // placeholder of the vanished global spare at 3).
    if (std::string(c.method) == "SetPDWriteCacheMode") return c.device > 3;
    // The prediction comes from the real table, so a changed flag changes what run() expects. A
    // method name missing from the table makes at() throw.
    RoutineTable table;
    initializeRoutineList(table);
    return table.at(c.method).refreshAfter;
  }
  // Clears the recorder, sends the call and checks the result, then either demands silence from
  // the library or compares the operation, its address and its arguments. The caller passes out in
  // and checks it afterwards, because the expected output differs between tests.
  void run(const Case& c, CIMMethodParam& out) {
    std::string where;
    // Several rows share a method name and differ in their keys, so the trace prints the keys too
    // and a failure can be matched to its row.
    for (const CIMProperty& k : c.keys) where += " " + k.getName() + "=" + firstString(k);
    SCOPED_TRACE(std::string(c.method) + where);
    // The recorder lives as long as the test, not the row. Without clearing, the calls of earlier
    // rows would be counted in this one.
    library_.calls.clear();
    library_.lastArguments.clear();
    CIMMethodParam in;
    for (const CIMProperty& argument : c.arguments) in.addArgument(argument);
    // The class name is the same for each row; the keys select the controller, drive or task.
    EXPECT_EQ(gateway().execute(CIMObjectPath("host", "root/kyv/qel/smi_15", "QEL_View", c.keys), c.method, in, out),
              c.result);
    if (c.operation == nullptr) {
      // The streamed text is evaluated only when the check fails, that is when calls is not empty,
      // so front() has an element to return.
      EXPECT_TRUE(library_.calls.empty()) << library_.calls.front().operation;
      return;
    }
    // A call that did not answer 0 changed nothing worth reading back, so no tree read is expected
    // after it.
    const bool rereads = c.result == 0 && readsTheWholeTree(c);
    // Stops this row if the count is wrong, because front() and back() below need the calls to be
    // there. It leaves run() alone, and the caller goes on to its own checks.
    ASSERT_EQ(library_.calls.size(), rereads ? 2u : 1u);
    // The read must be the last call: reading the tree before the operation would bring back the
    // old state.
    if (rereads) { EXPECT_EQ(library_.calls.back().operation, "getSystemConfig"); }
    const RecordingLibrary::Call& sent = library_.calls.front();
    EXPECT_EQ(sent.operation, c.operation);
    EXPECT_EQ(sent.controller, c.controller);
    EXPECT_EQ(sent.channel, c.channel);
    EXPECT_EQ(sent.device, c.device);
    // When a tree read followed, the recorded arguments must still be those of the operation.
    EXPECT_EQ(library_.lastArguments, c.sent);
  }
};

// The refusals follow one pattern: 13 when the path has no controller key, 4 when the key cannot
// be read as a controller number or an argument is missing or not acceptable. Rescan shows both,
// with no key at all and with qelController_x.
TEST_F(SettingRoutineTest, ControllerSettingsReachTheirOperation) {
  // In the rows below, bEnable is a uint32 but only 0 and 1 pass; 2 is refused and not taken as
  // on. SetDefLDTaskPriority needs both of its arguments, so a priority without
  // bApplyToRunningTasks gets 4. Controller 65537 is 65536 + 1: a number cut to 16 bits would name
  // controller 1, and ClearConfig would then clear the wrong one.
  const Case cases[] = {
      {"setGlobalMaxSASPhyLinkRate", {kController0}, {uint8("GlobalMaxSASPhyLinkRate", 12)}, 0,
       "setGlobalMaxSASPhyLinkRate", 0, kNo, kNo, {12}},
      // A rate or a policy the controller does not have reaches nothing.
      {"setGlobalMaxSASPhyLinkRate", {kController0}, {uint8("GlobalMaxSASPhyLinkRate", 3)}, 4, nullptr},
      {"setGlobalPhysicalDevicesWriteCachePolicy", {kController0}, {uint8("GlobalPhysicalDevicesWriteCachePolicy", 3)},
       4, nullptr},
      {"setGlobalMaxSASPhyLinkRate", {kController0}, {uint16("GlobalMaxSASPhyLinkRate", 3)}, 4, nullptr},
      {"setGlobalPhysicalDevicesWriteCachePolicy", {key("CSName", "qelController_1")},
       {uint8("GlobalPhysicalDevicesWriteCachePolicy", 2)}, 0, "setGlobalPhysicalDevicesWriteCachePolicy", 1, kNo, kNo,
       {2}},
      {"setGlobalPhysicalDevicesWriteCachePolicy", {}, {uint8("GlobalPhysicalDevicesWriteCachePolicy", 2)}, 13,
       nullptr},
      {"Rescan", {kController0}, {}, 0, "syncRescan", 0, kNo, kNo, {}},
      {"Rescan", {}, {}, 13, nullptr},
      {"Rescan", {key("CSName", "qelController_x")}, {}, 4, nullptr},
      {"SetAlarmState", {kController0}, {uint16("AlarmState", 2)}, 0, "setAlarmState", 0, kNo, kNo, {2}},
      {"SetAlarmState", {kController0}, {}, 4, nullptr},
      {"SetDefLDTaskPriority", {kController0}, {uint16("priority", 2), boolean("bApplyToRunningTasks", true)}, 0,
       "setDefaultLDTaskPriority", 0, kNo, kNo, {2, 1}},
      {"SetDefLDTaskPriority", {kController0}, {uint16("priority", 1)}, 4, nullptr},
      {"SetFunctionalMode", {kController0}, {uint32("FunctionalModeType", 2)}, 0, "setFunctionalMode", 0, kNo, kNo,
       {2}},
      {"SetFunctionalMode", {kController0}, {}, 4, nullptr},
      {"SetConnectorFunctionalMode", {kController0}, {uint32("ConnectorFunctionalMode", 0x0101)}, 0,
       "setConnectorFunctionalMode", 0, kNo, kNo, {0x0101}},
      {"SetConnectorFunctionalMode", {}, {uint32("ConnectorFunctionalMode", 1)}, 13, nullptr},
      {"ResetAdvStat", {kController0}, {}, 0, "resetStatisticsCounters", 0, kNo, kNo, {}},
      {"ResetAdvStat", {}, {}, 13, nullptr},
      {"SetAdvStat", {kController0}, {uint32("bEnable", 1)}, 0, "setStatisticDataCollectionMode", 0, kNo, kNo, {1}},
      {"SetAdvStat", {kController0}, {uint32("bEnable", 0)}, 0, "setStatisticDataCollectionMode", 0, kNo, kNo, {0}},
      {"SetAdvStat", {kController0}, {uint32("bEnable", 2)}, 4, nullptr},
      {"SetAdvStat", {kController0}, {}, 4, nullptr},
      {"ClearConfig", {}, {}, 13, nullptr},
      {"ClearConfig", {key("CSName", "qelController_65537")}, {}, 4, nullptr},
  };
  for (const Case& c : cases) {
    CIMMethodParam out;
    run(c, out);
    // The substring matches SetAdvStat and ResetAdvStat, the two methods here that return a
    // status. They do so only once the library was reached, so their refused rows must return
    // nothing.
    const bool answersStatus = std::string(c.method).find("AdvStat") != std::string::npos && c.operation != nullptr;
    ASSERT_EQ(out.getArgumentCount(), answersStatus ? 1u : 0u) << c.method;
    if (answersStatus) {
      EXPECT_EQ(out.getArgument(0).getName(), "RezStat");
      EXPECT_EQ(out.getArgument(0).getType(), PDT_UINT32);
    }
  }
}

// Drives are named by DDDeviceID and enclosures by Tag, both as controller_channel_device.
// DeleteJBOD on 2_0_5 must arrive as controller 2, channel 0, device 5, and a key with two parts
// such as 0_1 is refused with 4. A path holding only a controller key counts as having no drive,
// hence 13 for CreateJBOD.
TEST_F(SettingRoutineTest, DriveAndEnclosureMethodsReachTheirOperation) {
  // Two switches arrive inverted: bWBEnable true is sent as 0 and false as 1, and locateIN
  // likewise. SetPDWriteCacheMode looks at its argument before its key, so with neither it answers
  // 4, and with the argument alone 13. Having no drive key is 13 for InitializePD but 4 for
  // RemoveDriveFromVandrellPool. protectHardDriveSet takes its drives from an argument and needs
  // no key. In the rows for drive sets, 21 reads as devices 2 and 1 in key order, and 23 as 2 and
  // 3.
  const Case cases[] = {
      {"InitializePD", {kDrive, key("DDDeviceID", "0_0_1")}, {}, 0, "initializeHardDriveSet", 0, kNo, kNo, {2, 0}},
      {"InitializePD", {}, {}, 13, nullptr},
      {"InitializePD", {key("DDDeviceID", "0_1")}, {}, 4, nullptr},
      {"StartPDTask", {kDrive}, {uint16("TaskID", 3)}, 0, "startHardDriveTask", 0, 1, 2, {3}},
      {"StartPDTask", {kDrive}, {}, 4, nullptr},
      {"ForceOffline", {kDrive}, {}, 0, "downHardDrive", 0, 1, 2, {1}},
      {"CreateJBOD", {kDrive}, {}, 0, "createJBOD", 0, 1, 2, {}},
      {"CreateJBOD", {kController0}, {}, 13, nullptr},
      {"DeleteJBOD", {key("DDDeviceID", "2_0_5")}, {}, 0, "deleteJBOD", 2, 0, 5, {}},
      {"AddDriveToVandrellPool", {kDrive}, {}, 0, "addDriveToVandrellPool", 0, kNo, kNo, {2}},
      {"RemoveDriveFromVandrellPool", {kDrive, key("DDDeviceID", "0_0_1")}, {}, 0, "removeDriveFromVandrellPool", 0,
       kNo, kNo, {21}},
      {"RemoveDriveFromVandrellPool", {}, {}, 4, nullptr},
      {"protectHardDriveSet", {}, {texts("pdiskIdentifiers", {"0_1_2", "0_0_3"}), boolean("bAllDrives", false),
                                   boolean("bProtect", true)},
       0, "protectHardDriveSet", 0, kNo, kNo, {23, 0, 1}},
      {"protectHardDriveSet", {}, {texts("pdiskIdentifiers", {}), boolean("bAllDrives", false), boolean("bProtect", true)},
       4, nullptr},
      {"protectHardDriveSet", {}, {texts("pdiskIdentifiers", {"1_2"}), boolean("bAllDrives", false),
                                   boolean("bProtect", true)},
       4, nullptr},
      {"protectHardDriveSet", {}, {texts("pdiskIdentifiers", {"0_1_2"}), boolean("bAllDrives", false)}, 4, nullptr},
      // One malformed identifier refuses the whole set: the good one is not
      // protected alone.
      {"protectHardDriveSet", {}, {texts("pdiskIdentifiers", {"0_1_2", "0_1"}), boolean("bAllDrives", false),
                                   boolean("bProtect", true)},
       4, nullptr},
      {"protectHardDriveSet", {}, {texts("pdiskIdentifiers", {"0_x_3", "0_1_2"}), boolean("bAllDrives", false),
                                   boolean("bProtect", false)},
       4, nullptr},
      {"UninitializePD", {key("DDDeviceID", "0_1_5")}, {}, 0, "uninitializeHardDriveSet", 0, kNo, kNo, {5}},
      {"UninitializeHardDriveSet", {}, {}, 13, nullptr},
      {"SetPDWriteCacheMode", {kDrive}, {boolean("bWBEnable", true)}, 0, "setPhysicalDriveCache", 0, 1, 2, {0}},
      {"SetPDWriteCacheMode", {kDrive}, {boolean("bWBEnable", false)}, 0, "setPhysicalDriveCache", 0, 1, 2, {1}},
      // A drive the library's tree does not hold is read from the whole tree.
      {"SetPDWriteCacheMode", {key("DDDeviceID", "0_1_9")}, {boolean("bWBEnable", false)}, 0, "setPhysicalDriveCache",
       0, 1, 9, {1}},
      {"SetPDWriteCacheMode", {}, {}, 4, nullptr},
      {"SetPDWriteCacheMode", {}, {boolean("bWBEnable", true)}, 13, nullptr},
      {"LocatePhysicalDisk", {kDrive}, {boolean("locateIN", true)}, 0, "identifyDevice", 0, 1, 2, {0}},
      {"LocatePhysicalDisk", {kDrive}, {boolean("locateIN", false)}, 0, "identifyDevice", 0, 1, 2, {1}},
      {"LocatePhysicalDisk", {kDrive}, {}, 4, nullptr},
      {"LocateEnclosure", {key("Tag", "0_1_6")}, {boolean("locateIN", true)}, 0, "identifyDevice", 0, 1, 6, {0}},
      {"LocateEnclosure", {}, {boolean("locateIN", true)}, 13, nullptr},
      {"LocateEnclosure", {key("Tag", "0_1")}, {boolean("locateIN", true)}, 4, nullptr},
  };
  for (const Case& c : cases) {
    CIMMethodParam out;
    run(c, out);
    // None of these methods returns a value; the result code is the whole answer, on success and
    // on refusal.
    EXPECT_EQ(out.getArgumentCount(), 0u) << c.method;
  }
}

// Cache settings are addressed by the controller key, setVandrellBgCheck by SPInstanceID, and jobs
// by InstanceID written as controller_task: 1_7 is task 7 on controller 1. An InstanceID of just 7
// lacks the controller and is refused with 4.
TEST_F(SettingRoutineTest, SsdCacheAndJobMethodsReachTheirOperation) {
  // RequestStateChange serves two purposes: 4 aborts the task, while 32770 sets its priority to 2,
  // the amount above 32768. By the same sum 32771 would be level 3 and is refused. A TimeoutPeriod
  // argument is refused for being present, even with the value 0. Argument types count as well:
  // FetchRate is taken as uint64, and the same 100 sent as uint32 gets 4. setVandrellRWFactor
  // needs both factors, and leaving out either one sends nothing.
  const Case cases[] = {
      {"SetVandrellDirtyPageThreshold", {kController0}, {uint32("Threshold", 70)}, 0, "setDirtyPageThresholdValue", 0,
       kNo, kNo, {70}},
      {"SetVandrellDirtyPageThreshold", {kController0}, {}, 4, nullptr},
      {"SetVandrellWrite", {kController0}, {boolean("enableWriteVandrelling", true)}, 0, "setVandrellWrite", 0, kNo,
       kNo, {1}},
      {"SetVandrellWrite", {}, {boolean("enableWriteVandrelling", true)}, 13, nullptr},
      {"StartVandrellCoherency", {kController0}, {}, 0, "startVandrellCoherencyCheck", 0, kNo, kNo, {}},
      {"ClearVandrellPool", {kController0}, {}, 0, "clearVandrellPool", 0, kNo, kNo, {}},
      {"ClearVandrellPool", {key("CSName", "qelController_65537")}, {}, 4, nullptr},
      {"setVandrellWriteDisableAll", {kController0}, {}, 0, "setPreferredVandrellWriteCache", 0, kNo, kNo, {}},
      {"SetVandrellFetchRate", {kController0}, {uint64("FetchRate", 100)}, 0, "setVandrellFlushAndFetchRate", 0, kNo,
       kNo, {100}},
      {"SetVandrellFetchRate", {kController0}, {uint32("FetchRate", 100)}, 4, nullptr},
      {"setVandrellBgCheck", {key("SPInstanceID", "0_5")}, {boolean("enableVandrellBgCheck", true)}, 0,
       "enableVandrellCoherencyCheck", 0, kNo, kNo, {1}},
      {"setVandrellBgCheck", {kController0}, {boolean("enableVandrellBgCheck", true)}, 13, nullptr},
      {"setVandrellRWFactor", {kController0}, {uint32("readFactor", 3), uint32("writeFactor", 7)}, 0,
       "setVandrellRWFactor", 0, kNo, kNo, {3, 7}},
      {"setVandrellRWFactor", {kController0}, {uint32("writeFactor", 7)}, 4, nullptr},
      {"setVandrellRWFactor", {kController0}, {uint32("readFactor", 3)}, 4, nullptr},
      {"HasVandrellDirtyData", {}, {}, 13, nullptr},
      {"RequestStateChange", {key("InstanceID", "0_7")}, {uint16("RequestedState", 4)}, 0, "abortTask", 0, kNo, kNo,
       {7}},
      {"RequestStateChange", {key("InstanceID", "0_7")}, {uint16("RequestedState", 32770)}, 0, "setTaskPriority", 0,
       kNo, kNo, {7, 2}},
      {"RequestStateChange", {key("InstanceID", "0_7")}, {uint16("RequestedState", 32771)}, 4, nullptr},
      {"RequestStateChange", {key("InstanceID", "0_7")}, {uint16("RequestedState", 2)}, 4, nullptr},
      {"RequestStateChange", {key("InstanceID", "0_7")}, {uint16("RequestedState", 4), uint32("TimeoutPeriod", 0)}, 4,
       nullptr},
      {"RequestStateChange", {}, {uint16("RequestedState", 4)}, 13, nullptr},
      {"RequestStateChange", {key("InstanceID", "7")}, {uint16("RequestedState", 4)}, 4, nullptr},
      {"RequestStateChange", {key("InstanceID", "0_7")}, {}, 4, nullptr},
      {"ChangeTaskPriority", {key("InstanceID", "1_7")}, {uint16("PriorityLevel", 1)}, 0, "setTaskPriority", 1, kNo,
       kNo, {7, 1}},
      {"ChangeTaskPriority", {key("InstanceID", "1_7")}, {uint16("PriorityLevel", 1), text("TimeoutPeriod", "")}, 4,
       nullptr},
  };
  for (const Case& c : cases) {
    CIMMethodParam out;
    run(c, out);
    EXPECT_EQ(out.getArgumentCount(), 0u) << c.method;
  }
}

// Decision (acceptedTaskPriority): a priority beyond the library's three
// levels is refused with 4 and reaches nothing, since the library would take
// it as another level and answer success.
TEST_F(SettingRoutineTest, PrioritiesBeyondTheLibrarysThreeLevelsAreRefusedByDecision) {
  // Other rows in this file send priorities 1 and 2 through, so 3 is the first value past the top
  // and 9 one well beyond it. Both ways of setting a priority are covered, the controller default
  // and a single task.
  const Case cases[] = {
      {"SetDefLDTaskPriority", {kController0}, {uint16("priority", 3), boolean("bApplyToRunningTasks", false)}, 4,
       nullptr},
      {"ChangeTaskPriority", {key("InstanceID", "1_7")}, {uint16("PriorityLevel", 9)}, 4, nullptr},
      {"ChangeTaskPriority", {key("InstanceID", "1_7")}, {uint16("PriorityLevel", 3)}, 4, nullptr},
  };
  for (const Case& c : cases) {
    // Emptied for each row, so that the message found below belongs to this row and not to an
    // earlier refusal.
    log.reset();
    CIMMethodParam out;
    run(c, out);
    // The expected text is built from the row's first argument, so the priority has to stay first
    // in the list. The first row looks for "Priority 3 is not a task priority".
    EXPECT_TRUE(log.has(LogCapture::error("Priority " + std::to_string(c.arguments.front().uint16Value().m_data.front()) +
                                          " is not a task priority")));
  }
  // The job routines' entry and exit lines are trace lines.
  EXPECT_TRUE(log.has(LogCapture::trace("Entering QelREZIfExecute::RezifExJobTaskPriorityChange()")));
  // A missing PriorityLevel is refused too, and the routine must still write its exit line when it
  // leaves early.
  CIMMethodParam out;
  run({"ChangeTaskPriority", {key("InstanceID", "1_7")}, {}, 4, nullptr}, out);
  EXPECT_TRUE(log.has(LogCapture::trace("Exiting QelREZIfExecute::RezifExJobTaskPriorityChange()")));
}

// Each method is called twice, once where it can answer and once where it cannot. The output must
// hold one named and typed value the first time and nothing the second.
TEST_F(SettingRoutineTest, CountsAndTheDirtyDataAnswerAreReturnedOnlyOnSuccess) {
  // Hides the file's own Case inside this test, since these methods need the name and type of
  // their answer and not a library operation.
  struct Case {
    const char* method;
    const char* outName;
    Primitive_DataType type;
  };
  for (const Case& c : {Case{"getNumVandrellAssignedDrives", "numDrives", PDT_UINT64},
                        Case{"getMaxNumVandrellAssignedDrives", "maxNumDrives", PDT_UINT64},
                        Case{"HasVandrellDirtyData", "DirtyDataStatus", PDT_UINT32}}) {
    CIMMethodParam in;
    CIMMethodParam out;
    const CIMObjectPath controller("host", "ns", "QEL_ControllerView", {kController0});
    EXPECT_EQ(gateway().execute(controller, c.method, in, out), 0u) << c.method;
    // Stops the test when the answer is missing, because getArgument(0) below relies on it.
    ASSERT_EQ(out.getArgumentCount(), 1u) << c.method;
    EXPECT_EQ(out.getArgument(0).getName(), c.outName);
    EXPECT_EQ(out.getArgument(0).getType(), c.type);
    // A controller the tree does not hold, or a failing library: no answer.
    CIMMethodParam none;
    // Set for all three methods, though it is HasVandrellDirtyData that depends on it: that one
    // keeps asking controller 0, while the two count methods are sent to controller 9, which the
    // tree does not hold.
    library_.answer = RecordingLibrary::Answer::Failure;
    const CIMObjectPath absent("host", "ns", "QEL_ControllerView", {key("CSName", "qelController_9")});
    EXPECT_NE(gateway().execute(std::string(c.method) == "HasVandrellDirtyData" ? controller : absent, c.method, in,
                                none),
              0u);
    EXPECT_EQ(none.getArgumentCount(), 0u) << c.method;
    // Put back for the next method in the loop, whose first call must succeed.
    library_.answer = RecordingLibrary::Answer::Success;
  }
}

// The one exception to returning values on success alone: the client gets result 6 and the
// controller's own status beside it, so out must be filled although the call failed.
TEST_F(SettingRoutineTest, TheStatisticsAnswerTheControllerStatusOnFailureToo) {
  library_.answer = RecordingLibrary::Answer::Failure;
  // A number used for nothing else in this test, so finding it in RezStat shows that the library's
  // status was passed on unchanged.
  library_.failureStatus = 451;
  CIMMethodParam in;
  in.addArgument(uint32("bEnable", 1));
  CIMMethodParam out;
  EXPECT_EQ(gateway().execute(CIMObjectPath("host", "ns", "QEL_ControllerView", {kController0}), "SetAdvStat", in, out),
            6u);
  ASSERT_EQ(out.getArgumentCount(), 1u);
  EXPECT_EQ(out.getArgument(0).uint32Value().m_data, std::vector<unsigned int>{451});
  EXPECT_TRUE(log.has(LogCapture::debug("RezifExSetAdvancedStats exits with Failure")));
}

// Covers a call with the password, one without a drive key and one without a password, then
// searches the log of all three.
TEST_F(SettingRoutineTest, TheSecureErasePasswordReachesTheDriveAndNeverTheLog) {
  const char* const password = "s3cr3t-Passw0rd";
  CIMMethodParam in;
  in.addArgument(text("SecureErasePassword", password));
  CIMMethodParam out;
  EXPECT_EQ(gateway().execute(CIMObjectPath("host", "ns", "QEL_DiskDriveView", {kDrive}), "SecureErase", in, out), 0u);
  // Exactly one library call, with no tree read after it.
  ASSERT_EQ(library_.operations(), std::vector<std::string>{"startTask"});
  // This 13 is an argument the library received, not the result code 13 of the refused call below.
  EXPECT_EQ(library_.lastArguments, std::vector<long>{13});
  // Refused paths too: no drive key, and no password at all.
  EXPECT_EQ(gateway().execute(CIMObjectPath("host", "ns", "QEL_DiskDriveView", {}), "SecureErase", in, out), 13u);
  // Leaving the password out is not refused: the call answers 0, and a debug line alone tells that
  // none was given.
  EXPECT_EQ(gateway().execute(CIMObjectPath("host", "ns", "QEL_DiskDriveView", {kDrive}), "SecureErase",
                              CIMMethodParam(), out),
            0u);
  EXPECT_TRUE(log.has(LogCapture::debug("No valid data for secure erase password")));
  EXPECT_TRUE(log.has(LogCapture::debug("Returning success form RezifExSecureErase")));
  // The log is not reset within the test, so this covers every line captured so far, on the
  // successful path and on the others.
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find(password), std::string::npos) << line;
}

}  // namespace
}  // namespace accesstest
