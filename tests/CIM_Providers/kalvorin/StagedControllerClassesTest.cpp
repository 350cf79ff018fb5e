// The controller classes as staged for the object managers, under an
// object manager that keeps to them (the test object manager imitating
// OpenPegasus, which drops what a class does not declare): a controller that
// offers every setting shows each property its view and its computer system
// carry, the SSD-cache counts and the two controller-wide drive settings
// among them; a task it runs shows as a job with every property the job
// builder gives it.
#include "sim/machine/SimController.h"
#include "tests/CIM_Providers/kalvorin/EverySettingScenario.h"
#include "tests/CIM_Providers/kalvorin/StagedClasses.h"

namespace kalvorintest {
namespace {

struct EverySettingUnderPegasus : EverySetting {
  static void prepare(SimProviderHost& host) {
    loadStagedClasses(host.broker(), STAGED_CLASS_DIR, CIM_SCHEMA_DIR, kNs, "root/PG_InterOp");
    host.broker().imitate(ObjectManagerKind::Pegasus);
  }
};

using StagedControllerClasses = KalvorinHost<EverySettingUnderPegasus>;

TEST_F(StagedControllerClasses, EveryPropertyOfTheControllerShowsWhereItsClassesAreStaged) {
  ASSERT_TRUE(storageSideIsUp());
  const struct {
    const char* className;
    const char* prefix;
  } classes[] = {{"QEL_ControllerView", "CS"}, {"QEL_ControllerComputerSystem", ""}};
  for (const auto& staged : classes) {
    SCOPED_TRACE(staged.className);
    const std::vector<std::string> instances = enumerated(kNs, staged.className);
    ASSERT_EQ(instances.size(), 2u);
    // The first controller offers every setting.
    const std::string& first =
        instances[0].find("qelController_0") != std::string::npos ? instances[0] : instances[1];
    for (const char* name : {"GlobalMaxSASPhyLinkRate:uint8", "GlobalPhysicalDevicesWriteCachePolicy:uint8",
                             "OrvelCacheFetchRate:uint16", "NoOfORVDrives:uint16", "NoOfMaxORVDrives:uint16",
                             "OrvelReadCachePoolSize:string"}) {
      EXPECT_NE(first.find(std::string(staged.prefix) + name + "="), std::string::npos) << name;
    }
    EXPECT_EQ(broker->dropped(), std::vector<std::string>{});
  }
}

TEST_F(StagedControllerClasses, ARunningTaskShowsAsAJobWithEveryPropertyItsBuilderGives) {
  ASSERT_TRUE(storageSideIsUp());
  constexpr uint32_t kTaskId = 11, kContainerTask = 101, kRunning = 102;
  simulator->locked([&] {
    SimController& controller = simulator->controller(0);
    controller.jobs().setHeld(true);
    SimJob task;
    task.id = kTaskId;
    task.type = kContainerTask;
    task.target = SimRichLayout::kRaid5;
    task.total = 1000;
    task.done = 500;
    task.status = kRunning;
    controller.jobs().add(task);
  });
  ASSERT_EQ(invoke(controllerPath(), "Rescan", broker->newArgs()).rc, CMPI_RC_OK);
  const std::string id = "InstanceID:string=\"0_" + std::to_string(kTaskId) + "\"";
  std::string job;
  ASSERT_TRUE(eventually([&] {
    for (const std::string& each : jobs()) {
      if (each.find(id) != std::string::npos) job = each;
    }
    return !job.empty();
  })) << describeJobs();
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
