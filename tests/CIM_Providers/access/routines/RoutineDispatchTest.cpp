// The method table and its dispatch: names exactly as clients send them,
// the method list, the methods that answer "not implemented", the refresh
// after the flagged rows, and routines run one at a time under both locks.
#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/access/gateway/RoutineDispatch.h"
#include "CIM_Providers/access/gateway/StorlibGuardLock.h"

namespace accesstest {
namespace {

using namespace qel::cim::access;

// Every method name, in the byte-wise order the method list gives them.
const std::vector<std::string> kMethodNames = {
    "AddDriveToVandrellPool", "AssignSpares", "ChangeTaskPriority", "CheckParityConsistency", "ClearConfig",
    "ClearControllerLog", "ClearVandrellPool", "CreateJBOD", "CreateOrModifyElementFromElements",
    "CreateOrModifyElementFromStoragePool", "CreateOrModifyStoragePool", "CreateSetting", "CreateVD", "DeleteJBOD",
    "DeleteMultipleVD", "DeleteStoragePool", "DeleteVD", "ForceOffline", "GetAdvanceStat", "GetAvailableExtents",
    "GetControllerBaseCodeLog", "GetFeatutreList", "GetFile", "GetPartition", "GetPerformanceModeParams",
    "GetSupportedSizeRange", "GetSupportedSizes", "GetVDPartition", "GetXmlConfig", "HasVandrellDirtyData",
    "InitVD", "InitializePD", "InstallOrUpgradeFirmware", "LocateEnclosure", "LocatePhysicalDisk",
    "LocateVirtualDisk", "ModifyVD", "RemoveDriveFromVandrellPool", "RepairParity", "RequestStateChange", "Rescan",
    "ResetAdvStat", "RestoreConfig", "ReturnToStoragePool", "SaveConfig", "SecureErase", "SetAdvStat",
    "SetAlarmState", "SetConnectorFunctionalMode", "SetDefLDTaskPriority", "SetFunctionalMode",
    "SetPDWriteCacheMode", "SetVandrellDirtyPageThreshold", "SetVandrellFetchRate", "SetVandrellWrite",
    "StartPDTask", "StartVandrellCoherency", "UnassignSpares", "UninitializeHardDriveSet", "UninitializePD",
    "VerifyUser", "VerifyVD", "appendFile", "createFile", "createSequencedFiles", "deleteFile",
    "flashExpanderImage", "forceOnline", "getMaxNumVandrellAssignedDrives", "getNumVandrellAssignedDrives",
    "getRoutineList", "listDirectory", "protectHardDriveSet", "readFile", "schedule", "setGlobalMaxSASPhyLinkRate",
    "setGlobalPhysicalDevicesWriteCachePolicy", "setVandrellBgCheck", "setVandrellRWFactor",
    "setVandrellWriteDisableAll", "upgradeSASDriveMicrocode", "upgradeSATADriveMicrocode",
};

// The path names controller 0 through its CSName key. The tests that hand their own routines to
// runRoutine pass it too, but those routines ignore it.
CIMObjectPath controllerPath() {
  return CIMObjectPath("", "root/kyv/qel/smi_15", "QEL_ControllerView",
                       {CIMProperty("CSName", CIMValue<std::string>("qelController_0", false, false), true,
                                    PDT_STRING, true)});
}

// Goes through the shared gateway instance with no input arguments, so a test using it sees the
// real table and not one it built itself.
uint32_t execute(const std::string& method, CIMMethodParam& out) {
  return QelREZInterface::getInstance()->execute(controllerPath(), method, CIMMethodParam(), out);
}

// Byte order puts capitals before small letters: VerifyVD comes before appendFile, and InitVD
// before InitializePD because 'V' sorts below 'i'. A new method has to be entered in kMethodNames
// at that position, not in dictionary order.
TEST(RoutineDispatchTest, MethodListGivesEveryNameInByteOrder) {
  CIMMethodParam out;
  ASSERT_EQ(execute("getRoutineList", out), 0u);
  ASSERT_EQ(out.getArgumentCount(), 1u);
  const CIMProperty list = out.getArgument(0);
  EXPECT_EQ(list.getName(), "Routine_List");
  EXPECT_EQ(list.getType(), PDT_STRING_ARRAY);
  // Comparing whole vectors catches a missing name, an extra one and two swapped ones alike.
  EXPECT_EQ(list.stringValue().m_data, kMethodNames);
}

TEST(RoutineDispatchTest, NamesOutsideTheTableAndDoNothingMethodsAnswerNotImplemented) {
  // The first six are names the table lacks, differing in case, prefix or spelling (the table has
  // GetFeatutreList). The other six are in kMethodNames, so their answer of 1 comes from a row
  // that exists. A client cannot tell the two groups apart by the result.
  const char* const refused[] = {
      "getroutinelist", "GETROUTINELIST", "RezifExCreateVD", "getSupportedRoutines", "", "GetFeatureList",
      // The methods that do nothing on this system.
      "listDirectory", "GetSupportedSizes", "GetSupportedSizeRange", "CreateOrModifyElementFromStoragePool",
      "ReturnToStoragePool", "CreateOrModifyElementFromElements"};
  for (const char* method : refused) {
    CIMMethodParam out;
    EXPECT_EQ(execute(method, out), 1u) << method;
    // A refusal must also leave the output empty, so a caller never finds a half-filled answer
    // beside a result of 1.
    EXPECT_EQ(out.getArgumentCount(), 0u) << method;
  }
}

// Names and refresh flags are compared as complete sets, so adding a row or changing a flag fails
// here until the expected lists are changed with it.
TEST(RoutineDispatchTest, TableHoldsEveryRowOnceWithEightRefreshRows) {
  RoutineTable table;
  // The row planted before the fill must be gone afterwards: initializeRoutineList has to start
  // from an empty table, or the size and the name list below would both be off by one.
  insertRoutine(table, "stale", nullptr, true);
  initializeRoutineList(table);
  ASSERT_EQ(table.size(), kRoutineRows);
  std::vector<std::string> names;
  std::set<std::string> refreshing;
  // Walking the table gives its keys in order, which is why the names collected here can be
  // compared with kMethodNames without sorting.
  for (const auto& row : table) {
    names.push_back(row.first);
    // Each entry repeats its key as its own name, and the two must agree.
    EXPECT_EQ(row.second.name, row.first);
    EXPECT_NE(row.second.routine, nullptr) << row.first;
    if (row.second.refreshAfter) refreshing.insert(row.first);
  }
  EXPECT_EQ(names, kMethodNames);
  EXPECT_EQ(refreshing, (std::set<std::string>{"AssignSpares", "UnassignSpares", "Rescan", "SetAdvStat", "ResetAdvStat", "SetPDWriteCacheMode",
                                               "SetDefLDTaskPriority", "SetAlarmState", "upgradeSATADriveMicrocode",
                                               "upgradeSASDriveMicrocode", "RestoreConfig"}));

  // A second insertion under a name leaves the first entry.
  const RezifRoutine first = table.at("InitVD").routine;
  // InitVD is not a refresh row, so offering true with a null routine would show in both fields if
  // the second insertion replaced or merged the first.
  insertRoutine(table, "InitVD", nullptr, true);
  EXPECT_EQ(table.at("InitVD").routine, first);
  EXPECT_FALSE(table.at("InitVD").refreshAfter);
}

// Routines the dispatch tests run, with what they saw.
std::atomic<int> inFlight{0};
// High-water mark of inFlight. It keeps the largest overlap seen, which inFlight alone loses once
// the routines have returned.
std::atomic<int> mostInFlight{0};
// Atomic like the counters, and reset before each case so that a true value can only come from the
// routine just run.
std::atomic<bool> sawGuard{false};

// Asks about the lock from inside the routine, the one place where the dispatch should be holding
// it; after the return the guard must be free again.
_REZIF_Return succeeding(const CIMObjectPath&, const CIMMethodParam&, CIMMethodParam&) {
  sawGuard = StorlibGuardLock::heldByThisThread();
  return REZIF_SUCCESS;
}
// Stands for an operation that reports an error in the ordinary way; the dispatch hands it to the
// client as 6.
_REZIF_Return failing(const CIMObjectPath&, const CIMMethodParam&, CIMMethodParam&) { return REZIF_FW_FAILURE; }
// Leaves by an exception instead of a return value; runRoutine must catch it and answer 8.
_REZIF_Return throwing(const CIMObjectPath&, const CIMMethodParam&, CIMMethodParam&) {
  throw std::runtime_error("routine fault");
}
// Counts itself in, records the maximum, lingers and counts itself out. Two calls inside at once
// would make now equal 2 and raise the mark above 1.
_REZIF_Return overlapping(const CIMObjectPath&, const CIMMethodParam&, CIMMethodParam&) {
  const int now = ++inFlight;
  int seen = mostInFlight.load();
  // A failed exchange reloads seen with the current mark, so the loop ends when this thread has
  // stored its value or another has stored one at least as large. With now 2 and seen 1 it stores
  // 2; if 3 got there first, it stops.
  while (now > seen && !mostInFlight.compare_exchange_weak(seen, now)) {
  }
  // Staying inside for a while makes an overlap likely to be caught if the dispatch did not
  // serialise the calls.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  --inFlight;
  return REZIF_SUCCESS;
}

TEST(RoutineDispatchTest, OnlyASuccessfulFlaggedRowQueuesOneWholeRefresh) {
  struct Case {
    RezifRoutine routine;
    bool refreshAfter;
    uint32_t result;
    bool queued;
  };
  const Case cases[] = {
      {succeeding, true, 0, true},
      {failing, true, 6, false},
      {succeeding, false, 0, false},
      {throwing, true, 8, false},
  };
  for (const Case& c : cases) {
    // A new manager for each case starts with an empty queue, so a request from one case cannot be
    // taken for the next one's.
    RezIfEventManager manager;
    sawGuard = false;
    CIMMethodParam out;
    EXPECT_EQ(runRoutine(routineInfo{"Rescan", c.routine, c.refreshAfter}, &manager, controllerPath(),
                         CIMMethodParam(), out),
              c.result);
    uPollEvent queued;
    // Starts from a value other than the expected flags, so the check below passes only if
    // popEvent filled the event in.
    queued.flags = 99;
    EXPECT_EQ(manager.popEvent(queued) == 0, c.queued) << c.result;
    if (c.queued) {
      EXPECT_EQ(queued.flags, kRefreshWholeCache);
      EXPECT_EQ(queued.adapterId, 0u);
      EXPECT_TRUE(sawGuard.load()) << "the routine runs under storlibGuard";
    }
    // Runs for the cases that queue nothing as well, where the queue must still be empty.
    EXPECT_NE(manager.popEvent(queued), 0u) << "at most one request";
    EXPECT_FALSE(StorlibGuardLock::heldByThisThread());
  }
}

TEST(RoutineDispatchTest, RoutineThatThrowsReleasesBothLocks) {
  RezIfEventManager manager;
  CIMMethodParam out;
  EXPECT_EQ(runRoutine(routineInfo{"x", throwing, true}, &manager, controllerPath(), CIMMethodParam(), out), 8u);
  // Another thread takes both locks at once (a lock left held would hang it).
  std::thread other([&] {
    // Takes the event mutex first and the guard second. The guard is released at the end of the
    // lambda, after the explicit unlock.
    EXPECT_EQ(KyvMutexLock(manager.eventProcessorMutex()), KYV_SUCCESS);
    StorlibGuardLock guard;
    EXPECT_TRUE(StorlibGuardLock::heldByThisThread());
    KyvMutexUnlock(manager.eventProcessorMutex());
  });
  other.join();
}

// Four threads make five calls each, 20 runs in all, sharing one manager and therefore one event
// mutex.
TEST(RoutineDispatchTest, ConcurrentMethodsRunOneAfterTheOther) {
  RezIfEventManager manager;
  // The counters are shared by the whole file and are cleared before any thread starts.
  inFlight = 0;
  mostInFlight = 0;
  std::vector<std::thread> callers;
  for (int i = 0; i < 4; ++i) {
    callers.emplace_back([&] {
      for (int round = 0; round < 5; ++round) {
        CIMMethodParam out;
        EXPECT_EQ(runRoutine(routineInfo{"x", overlapping, true}, &manager, controllerPath(), CIMMethodParam(),
                             out),
                  0u);
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  // Exactly 1 is wanted: 0 would mean the routine never ran, and 2 or more that two calls were
  // inside together.
  EXPECT_EQ(mostInFlight.load(), 1);
  uPollEvent merged;
  ASSERT_EQ(manager.popEvent(merged), 0u);
  EXPECT_EQ(merged.flags, kRefreshWholeCache);
}

}  // namespace
}  // namespace accesstest
