// The controller classes as staged for the object managers, under an
// object manager that keeps to them (the test object manager imitating
// OpenPegasus, which drops what a class does not declare): a controller that
// offers every setting, with a supercapacitor unit and a performance mode
// whose every parameter is valid, shows each property its view, computer
// system, backup unit and performance mode carry; a task it runs shows as a
// job with every property the job builder gives it.
#include "sim/scenarios/SimHardwareKeywords.h"
#include "tests/CIM_Providers/kalvorin/EverySettingScenario.h"
#include "tests/CIM_Providers/kalvorin/StagedClasses.h"

namespace kalvorintest {
namespace {

constexpr const char* kMinimumMode = "30";

struct EverySettingUnderPegasus : EverySetting {
  static SimScenario scenario() {
    SimScenario scenario = everySettingOnTheFirstController();
    // The scenario lines the real object manager's run gives its controller:
    // a supercapacitor reporting its threshold and life estimate, and a kept
    // performance mode with every switch and parameter valid.
    SimControllerSpec& first = scenario.controllers.front();
    simParseHardwareLine("supercap", {}, first);
    simParseHardwareLine("perf-mode", {kMinimumMode}, first);
    return scenario;
  }
  static void prepare(SimProviderHost& host) {
    loadStagedClasses(host.broker(), STAGED_CLASS_DIR, CIM_SCHEMA_DIR, kNs, "root/PG_InterOp");
    host.broker().imitate(ObjectManagerKind::Pegasus);
  }
};

using StagedControllerClasses = KalvorinHost<EverySettingUnderPegasus>;

TEST_F(StagedControllerClasses, EveryPropertyOfTheControllerShowsWhereItsClassesAreStaged) {
  ASSERT_TRUE(storageSideIsUp());
  struct Row {
    const char* className;
    // The key of the instance to get; none: the first controller's of an
    // enumeration.
    const char* perfModeKey;
    std::vector<const char*> shown;
  };
  const Row rows[] = {
      {"QEL_ControllerView",
       nullptr,
       {"CSGlobalMaxSASPhyLinkRate:uint8", "CSGlobalPhysicalDevicesWriteCachePolicy:uint8",
        "CSOrvelCacheFetchRate:uint16", "CSNoOfORVDrives:uint16", "CSNoOfMaxORVDrives:uint16",
        "CSOrvelReadCachePoolSize:string", "BisSuperCapTempThreshold:boolean", "BsuperCapBUFuelCurrentDraw:sint16",
        "BsuperCapBUHealth:uint8", "BsuperCapBUFuelLifeTimeEstimate:uint16"}},
      {"QEL_ControllerComputerSystem",
       nullptr,
       {"GlobalMaxSASPhyLinkRate:uint8", "GlobalPhysicalDevicesWriteCachePolicy:uint8", "OrvelCacheFetchRate:uint16",
        "NoOfORVDrives:uint16", "NoOfMaxORVDrives:uint16", "OrvelReadCachePoolSize:string"}},
      {"QEL_Battery",
       nullptr,
       {"isSuperCap:boolean=true", "superCapBUStatus:uint16", "isSuperCapTempThreshold:boolean=true",
        "superCapBUFuelTempThreshold:uint16=55", "superCapBUFuelVoltage:uint16=4800",
        "superCapBUFuelCurrentDraw:sint16=-12", "superCapBUHealth:uint8=90", "superCapBUErrorCode:uint16",
        "superCapBUFuelChargeLevel:uint16=80", "superCapBUFuelLifeTimeEstimate:uint16=1460"}},
      {"QEL_PerfModeProps",
       "0_MIN",
       {"PerfMode:string=\"0_MIN\"", "RepPreFetchFlag:boolean=true", "InsertLRU:boolean=false",
        "IOCoal:boolean=true", "CacheMaxDirty:uint8=10", "CacheBypassWriteIOSize:uint8=16",
        "IOLimitSasSsd:uint8=20", "R1SeqReadLowQDThreshold:uint8=21", "R1SeqDetectionThreshold:uint32=112"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.className);
    std::string shown;
    if (row.perfModeKey != nullptr) {
      shown = cachedInstance(broker->newPath(kNs, row.className, {{"PerfMode", broker->text(row.perfModeKey)}}));
    } else {
      for (const std::string& instance : enumerated(kNs, row.className)) {
        if (instance.find("\"qelController_0\"") != std::string::npos) shown = instance;
      }
    }
    ASSERT_NE(shown, "") << "no instance of the first controller";
    for (const char* name : row.shown) {
      const std::string text(name);
      const std::string wanted = text.find('=') == std::string::npos ? text + "=" : text;
      EXPECT_NE(shown.find(wanted), std::string::npos) << wanted << " in " << shown;
    }
    EXPECT_EQ(broker->dropped(), std::vector<std::string>{});
  }
}

TEST_F(StagedControllerClasses, ARunningTaskShowsAsAJobWithEveryPropertyItsBuilderGives) {
  ASSERT_TRUE(storageSideIsUp());
  constexpr uint32_t kTaskId = 11, kContainerTask = 101, kRunning = 102;
  ASSERT_TRUE(heldTaskShownAsJob(kTaskId, kContainerTask, kRunning)) << describeJobs();
  const std::string job = jobView(kTaskId);
  for (const char* name : {"TypeAndSubTypeOfOperation:string", "Priority:uint32", "DeviceTypeAndID:string",
                           "JobStatus:string", "PercentComplete:uint16", "LastTimeOfModification:uint64",
                           "JobStartTime:string"}) {
    EXPECT_NE(job.find(std::string(name) + "="), std::string::npos) << name << " not in " << job;
  }
  EXPECT_EQ(broker->dropped(), std::vector<std::string>{});
  simulator->locked([&] { simulator->controller(0).jobs().setHeld(false); });
}

}  // namespace
}  // namespace kalvorintest
