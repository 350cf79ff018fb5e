// Settings changed as a CIM client changes them, through the strict test
// object manager over the simulated controller: ModifyInstance of the
// controller and pool views (the new values in the cache after the
// refresh), the setting and report methods, and bad requests refused with
// the simulated controller unchanged.
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"
#include "sim/machine/SimController.h"

namespace kalvorintest {
namespace {

// The simulated controller of this scenario refuses the stay-awake call (it
// knows no stay-awake days), so the failover before it stays applied and the
// spin-up call after it is never sent.
TEST_F(KalvorinProvider, ModifyInstanceChangesTheControllerAndThePoolAndTheCacheFollows) {
  ASSERT_TRUE(storageSideIsUp());
  ASSERT_TRUE(cacheShows(controllerPath(), "CSAutomaticFailOver:boolean=true"));
  EXPECT_EQ(modify(controllerPath(), {{"CSStayAwakeStart", SimBroker::number(CMPI_uint16, 300)},
                                      {"CSAutomaticFailOver", SimBroker::number(CMPI_boolean, 0)},
                                      {"CSExtSpinUpLimit", SimBroker::number(CMPI_uint16, 4)}}),
            CMPI_RC_ERR_FAILED);
  EXPECT_TRUE(cacheShows(controllerPath(), "CSAutomaticFailOver:boolean=false"));
  EXPECT_TRUE(cacheShows(controllerPath(), "CSExtSpinUpLimit:uint16=0"));
  EXPECT_EQ(modify(controllerPath(), {{"CSAutomaticFailOver", SimBroker::number(CMPI_boolean, 1)}}), CMPI_RC_OK);
  EXPECT_TRUE(cacheShows(controllerPath(), "CSAutomaticFailOver:boolean=true"));

  // Once the controller reports its property block, it takes spin-up limits:
  // the internal one, not given, comes from the cache.
  simulator->locked([] { simulator->controller(0).spec().identity.supplementFeatures |= 1u << 16; });
  EXPECT_EQ(modify(controllerPath(), {{"CSExtSpinUpLimit", SimBroker::number(CMPI_uint16, 4)}}), CMPI_RC_OK);
  EXPECT_TRUE(cacheShows(controllerPath(), "CSExtSpinUpLimit:uint16=4"));

  EXPECT_EQ(modify(poolPath("0_1"), {{"SPElementName", broker->text("renamed")},
                                     {"SPWriteCacheMode", SimBroker::number(CMPI_uint16, 2)}}),
            CMPI_RC_OK);
  EXPECT_TRUE(cacheShows(poolPath("0_1"), "SPElementName:string=\"renamed\"")) << cachedInstance(poolPath("0_1"));
}

TEST_F(KalvorinProvider, BadRequestsAreRefusedWithTheControllerUnchanged) {
  ASSERT_TRUE(storageSideIsUp());
  const auto properties = [] { return simulator->controller(0).spec().firmware.settings.properties; };
  struct Case {
    const char* what;
    std::function<CMPIrc()> call;
  };
  const auto method = [](CMPIObjectPath* path, const char* name, CMPIArgs* in) { return invoke(path, name, in).rc; };
  const Case cases[] = {
      {"missing key",
       [&] {
         return method(broker->newPath(kNs, "QEL_ControllerView"), "SetAlarmState",
                       broker->newArgs({{"AlarmState", SimBroker::number(CMPI_uint16, 2)}}));
       }},
      {"controller above 16 bits",
       [&] {
         return method(broker->newPath(kNs, "QEL_ControllerView",
                                       {{"CSCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                                        {"CSName", broker->text("qelController_65537")}}),
                       "SetAlarmState", broker->newArgs({{"AlarmState", SimBroker::number(CMPI_uint16, 2)}}));
       }},
      {"mode 258",
       [&] {
         return method(broker->newPath(kNs, "QEL_ControllerView", {{"PerfMode", broker->text("0_258")}}),
                       "GetPerformanceModeParams", broker->newArgs());
       }},
      {"TimeoutPeriod present",
       [&] {
         return method(broker->newPath(kNs, "QEL_ConcreteJob", {{"InstanceID", broker->text("0_7")}}),
                       "RequestStateChange",
                       broker->newArgs({{"RequestedState", SimBroker::number(CMPI_uint16, 4)},
                                        {"TimeoutPeriod", SimBroker::number(CMPI_uint32, 0)}}));
       }},
      // Named in the property list: without one, a property the instance
      // lacks is no part of the change (an object manager fills in the
      // class's defaults).
      {"unknown property",
       [&] {
         CMPIObjectPath* path = controllerPath();
         const char* named[] = {"CSAutomaticFailOver", "CSNoSuchSetting", nullptr};
         return mis.instance->ft
             ->modifyInstance(mis.instance, broker->newContext("root"), &broker->newResult()->face, path,
                              broker->newInstance(path, {{"CSAutomaticFailOver", SimBroker::number(CMPI_boolean, 0)},
                                                         {"CSNoSuchSetting", SimBroker::number(CMPI_uint16, 1)}}),
                              named)
             .rc;
       }},
      {"wrongly typed property",
       [&] { return modify(controllerPath(), {{"CSCopyBack", SimBroker::number(CMPI_uint16, 1)}}); }},
  };
  for (const Case& c : cases) {
    const auto before = properties();
    EXPECT_NE(c.call(), CMPI_RC_OK) << c.what;
    EXPECT_EQ(properties(), before) << c.what;
  }
}

TEST_F(KalvorinProvider, SettingMethodsAnswerAsTheControllerDoes) {
  ASSERT_TRUE(storageSideIsUp());
  // The controller reports its property block.
  simulator->locked([] { simulator->controller(0).spec().identity.supplementFeatures |= 1u << 16; });
  struct Case {
    CMPIObjectPath* path;
    const char* method;
    CMPIArgs* in;
  };
  const Case cases[] = {
      {controllerPath(), "SetAlarmState", broker->newArgs({{"AlarmState", SimBroker::number(CMPI_uint16, 2)}})},
      {controllerPath(), "Rescan", broker->newArgs()},
      {controllerPath(), "SetDefLDTaskPriority",
       broker->newArgs({{"priority", SimBroker::number(CMPI_uint16, 2)},
                        {"bApplyToRunningTasks", SimBroker::number(CMPI_boolean, 0)}})},
      {broker->newPath(kNs, "QEL_EnclosureView", {{"Tag", broker->text("0_0_14")}}), "LocateEnclosure",
       broker->newArgs({{"locateIN", SimBroker::number(CMPI_boolean, 1)}})},
      {drivePath("0_0_1"), "LocatePhysicalDisk",
       broker->newArgs({{"locateIN", SimBroker::number(CMPI_boolean, 1)}})},
  };
  for (const Case& c : cases) {
    const Answer answer = invoke(c.path, c.method, c.in);
    EXPECT_EQ(answer.rc, CMPI_RC_OK) << c.method;
    EXPECT_EQ(answer.events, (std::vector<std::string>{"data uint32=0", "done"})) << c.method;
  }
}

// The refresh requests one method call queued, as the module log shows
// them: the event manager logs each request it is handed on the thread
// that hands it over, which for a method is the thread of the call itself
// (the monitor's and the listener's requests come from threads of their
// own).
std::vector<std::string> refreshesQueuedBy(const std::string& log, const std::string& method) {
  const auto threadOf = [](const std::string& line) {
    const size_t open = line.find("[SMIS");
    return open == std::string::npos ? std::string() : line.substr(open, line.find(']', open) - open + 1);
  };
  std::istringstream lines(log);
  std::string thread;
  std::vector<std::string> queued;
  for (std::string line; std::getline(lines, line);) {
    if (thread.empty() && line.find("CMPIAdapter::InvokeMethod:" + method) != std::string::npos) thread = threadOf(line);
    const size_t request = line.find("[EventManager]");
    if (!thread.empty() && request != std::string::npos && threadOf(line) == thread)
      queued.push_back(line.substr(request));
  }
  return queued;
}

// The alarm state queues no refresh of the whole cache: when it succeeds its
// controller is read back into the cache within the call (the read-back
// test shows the state right after); when it fails, in the storage
// library, in the routine or before the class runs it (a path that names no
// controller), nothing changed.
TEST_F(KalvorinProvider, SetAlarmStateQueuesNoWholeRefresh) {
  ASSERT_TRUE(storageSideIsUp());
  const std::vector<std::string> failed{"data uint32=1", "done"};
  const struct {
    const char* what;
    CMPIObjectPath* path;
    CMPIArgs* in;
    CMPIrc rc;
    std::vector<std::string> events;
    std::vector<std::string> queued;
  } cases[] = {
      {"alarm off", controllerPath(), broker->newArgs({{"AlarmState", SimBroker::number(CMPI_uint16, 2)}}),
       CMPI_RC_OK, {"data uint32=0", "done"}, {}},
      {"a state the library refuses", controllerPath(),
       broker->newArgs({{"AlarmState", SimBroker::number(CMPI_uint16, 9)}}), CMPI_RC_ERR_FAILED, failed, {}},
      {"a controller the machine does not have",
       broker->newPath(kNs, "QEL_ControllerView",
                       {{"CSCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                        {"CSName", broker->text("qelController_9")}}),
       broker->newArgs({{"AlarmState", SimBroker::number(CMPI_uint16, 2)}}), CMPI_RC_ERR_NOT_FOUND, {}, {}},
      {"no alarm state", controllerPath(), broker->newArgs(), CMPI_RC_ERR_FAILED, failed, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(root->file("var/log/SMIS.txt"), std::ios::trunc).flush();
    const Answer answer = invoke(c.path, "SetAlarmState", c.in);
    EXPECT_EQ(answer.rc, c.rc);
    EXPECT_EQ(answer.events, c.events);
    const std::string log = moduleLog();
    ASSERT_NE(log.find("CMPIAdapter::InvokeMethod:SetAlarmState"), std::string::npos) << log;
    EXPECT_EQ(refreshesQueuedBy(log, "SetAlarmState"), c.queued) << log;
  }
}

// A state the method answered 0 for shows in the controller's alarm device
// after the refresh the method queued (the storage provider's test shows it
// with no monitor at all).
TEST_F(KalvorinProvider, TheAlarmDeviceFollowsEachAlarmStateTheMethodSet) {
  ASSERT_TRUE(storageSideIsUp());
  const auto alarmOfController0 = [] {
    for (const std::string& device : enumerated(kNs, "QEL_AlarmDevice")) {
      if (device.find("qelController_0") == std::string::npos) continue;
      const size_t at = device.find("AlarmState:uint16=");
      if (at != std::string::npos) return device.substr(at + 18, device.find_first_of(",}", at) - at - 18);
    }
    return std::string("<none>");
  };
  for (uint16_t state : {2, 1, 2, 1}) {
    SCOPED_TRACE(state);
    EXPECT_EQ(invoke(controllerPath(), "SetAlarmState",
                     broker->newArgs({{"AlarmState", SimBroker::number(CMPI_uint16, state)}}))
                  .events,
              (std::vector<std::string>{"data uint32=0", "done"}));
    EXPECT_TRUE(eventually([&] { return alarmOfController0() == std::to_string(state); })) << alarmOfController0();
  }
}

TEST_F(KalvorinProvider, TheReportsEndWhereTheControllerHasNothingToReport) {
  ASSERT_TRUE(storageSideIsUp());
  // The simulated controller reports no SSD-cache fetch rate: the list ends
  // before that row, and the object manager gets the refusal alone.
  const Answer features = invoke(controllerPath(), "GetFeatutreList", broker->newArgs());
  EXPECT_EQ(features.rc, CMPI_RC_ERR_FAILED);
  EXPECT_EQ(features.events, (std::vector<std::string>{"data uint32=1", "done"}));
  EXPECT_TRUE(features.out.empty());
  // It keeps no performance-mode parameters either: the class of
  // performance-mode properties, which reads them, has no instance of the
  // mode, and the controller view, which does not offer the read, refuses it
  // on its own path with no out-argument.
  EXPECT_EQ(cachedInstance(broker->newPath(kNs, "QEL_PerfModeProps", {{"PerfMode", broker->text("0_max")}})), "");
  const Answer mode = invoke(controllerPath(), "GetPerformanceModeParams", broker->newArgs());
  EXPECT_EQ(mode.events, (std::vector<std::string>{"data uint32=1", "done"}));
  EXPECT_TRUE(mode.out.empty());
}

TEST_F(KalvorinProvider, TheSecureErasePasswordNeverReachesTheLog) {
  ASSERT_TRUE(storageSideIsUp());
  const char* const password = "Er4se-Me-Not";
  // The provider appends to its log once the file is there.
  std::ofstream(root->file("var/log/SMIS.txt"), std::ios::trunc).flush();
  // A drive of the controller, and one it does not have (not found before
  // any routine runs).
  for (const char* drive : {"0_1_2", "0_1_99"}) {
    invoke(drivePath(drive), "SecureErase", broker->newArgs({{"SecureErasePassword", broker->text(password)}}));
  }
  const std::string log = moduleLog();
  EXPECT_NE(log.find("RezifExSecureErase Enter"), std::string::npos);
  EXPECT_EQ(log.find(password), std::string::npos);
}

// A controller that reports JBOD support takes a drive that holds nothing as
// a JBOD, and a task it runs (number 7, a job on the RAID 5) takes a new priority and is
// aborted, each seen on the simulated controller.
TEST_F(KalvorinProvider, JbodsAndTasksReachTheControllerThatReportsThem) {
  ASSERT_TRUE(storageSideIsUp());
  constexpr uint32_t kPropertyBlock = 1u << 16, kJbod = 1u << 27;
  constexpr uint32_t kAborted = 4;
  using L = SimRichLayout;
  uint32_t delayBefore = 0;
  simulator->locked([&] {
    SimController& controller = simulator->controller(0);
    controller.spec().identity.supplementFeatures |= kPropertyBlock | kJbod;
    // A controller keeps a spare's drive for itself: released, it may pass it on.
    controller.spec().failover.dedicated.clear();
    // Nor does it pass on a failed drive (an earlier case of this program
    // fails this one): the drive is replaced by a working one.
    controller.spec().drives.at(L::kSleepingDrive).operations.failed = false;
    SimJob task;
    task.id = 7;
    task.type = 101;
    task.target = L::kRaid5;
    task.total = 1000;
    task.done = 10;
    controller.jobs().add(task);
    delayBefore = controller.containers().container(L::kRaid5)->mirrorDelay;
  });
  // The rescan rebuilds the tree, so task 7 shows. The library read the
  // controller's features when it opened it; the JBOD request passes because
  // the controller checks its JBOD support on each request.
  ASSERT_EQ(invoke(controllerPath(), "Rescan", broker->newArgs()).rc, CMPI_RC_OK);
  const std::vector<std::string> success{"data uint32=0", "done"};

  const std::string sleeping = "0_1_" + std::to_string(L::targetOf(L::kSleepingDrive));
  EXPECT_EQ(invoke(drivePath(sleeping), "CreateJBOD", broker->newArgs()).events, success);

  // The job's methods take its own path, once the refresh the rescan queued
  // shows it.
  ASSERT_TRUE(eventually([] {
    for (const std::string& job : jobs()) {
      if (job.find("InstanceID:string=\"0_7\"") != std::string::npos) return true;
    }
    return false;
  })) << describeJobs();
  CMPIObjectPath* job =
      broker->newPath(kNs, "QEL_ConcreteJob", {{"InstanceID", broker->text("0_7")}, {"Name", broker->text("0_7")}});
  EXPECT_EQ(invoke(job, "ChangeTaskPriority", broker->newArgs({{"PriorityLevel", SimBroker::number(CMPI_uint16, 1)}}))
                .events,
            success);
  EXPECT_EQ(invoke(job, "RequestStateChange", broker->newArgs({{"RequestedState", SimBroker::number(CMPI_uint16, 4)}}))
                .events,
            success);

  simulator->locked([&] {
    SimController& controller = simulator->controller(0);
    bool jbod = false;
    for (const SimDrive& d : controller.spec().drives) jbod |= d.slice == L::kSleepingDrive && d.operations.jbod;
    EXPECT_TRUE(jbod);
    EXPECT_NE(controller.containers().container(L::kRaid5)->mirrorDelay, delayBefore);
    EXPECT_EQ(controller.jobs().find(7)->status, kAborted);
  });
}

// The logical drives of one controller in a saved configuration.
size_t savedLogicalDrivesOf(const std::string& document, int controller) {
  const std::string element = "<LogicalDrive typeName=\"QelBasicLogicalDrive\" storlibType=\"9\" controllerID=\"" +
                              std::to_string(controller) + "\"";
  size_t count = 0;
  for (size_t at = document.find(element); at != std::string::npos; at = document.find(element, at + 1)) ++count;
  return count;
}

// Last of the program: it clears the simulated controller. Every logical
// drive goes (the one under migration with both its halves) and the spare
// is released; the drive that no longer answers (a global spare whose drive
// has gone) refuses to be made ready, and the clear reports that failure
// (the controller view's 1) with what it did kept. The configuration saved
// afterwards holds the other controller's logical drives only.
TEST_F(KalvorinProvider, ClearConfigDeletesEveryLogicalDrive) {
  ASSERT_TRUE(storageSideIsUp());
  ASSERT_FALSE(cachedInstance(poolPath("0_1")).empty());
  const Answer cleared = invoke(controllerPath(), "ClearConfig", broker->newArgs());
  EXPECT_EQ(cleared.events, (std::vector<std::string>{"data uint32=1", "done"}));
  simulator->locked([] {
    for (const SimContainer& c : simulator->controller(0).containers().setup().containers)
      EXPECT_FALSE(c.present) << "container " << c.number << " " << c.name;
  });
  CMPIObjectPath* service = clientServicePath();
  const Answer saved = invoke(service, "SaveConfig", broker->newArgs());
  EXPECT_EQ(saved.events, (std::vector<std::string>{"data uint32=0", "done"}));
  ASSERT_EQ(saved.out.size(), 1u);
  EXPECT_EQ(saved.out[0].name, "SavedConfiguration");
  const std::string document = renderData(saved.out[0].data);
  EXPECT_EQ(savedLogicalDrivesOf(document, 0), 0u) << document;
  EXPECT_GT(savedLogicalDrivesOf(document, 1), 0u) << document;
  // The clear queues no refresh of its own; a rescan does.
  EXPECT_EQ(invoke(controllerPath(), "Rescan", broker->newArgs()).events,
            (std::vector<std::string>{"data uint32=0", "done"}));
  EXPECT_TRUE(
      eventually([] { return cachedInstance(poolPath("0_1")).empty() && cachedInstance(poolPath("0_0")).empty(); }));
}

}  // namespace
}  // namespace kalvorintest
