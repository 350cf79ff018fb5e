// The RAID provider library loaded by the strict test object manager over
// two simulated controllers, with its real storage side started as the
// framework starts it: both controllers are seen through the controller
// classes, the profiles and the host answer, methods reach the gateway's
// dispatch through the views' plug-ins under both key hand-overs, refusals
// carry their codes, another principal is refused before anything runs, and
// the cleanup stops the monitor, listener and processor.
#include <fstream>

#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"

namespace kalvorintest {
namespace {

TEST_F(KalvorinProvider, TheMethodListAndUnknownNamesUnderBothKeyHandovers) {
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    broker->handKeysOver(mode);
    const Answer list = invoke(drivePath(), "getRoutineList", broker->newArgs());
    EXPECT_EQ(list.rc, CMPI_RC_OK);
    EXPECT_EQ(list.events, (std::vector<std::string>{"data uint32=0", "done"}));
    ASSERT_EQ(list.out.size(), 1u);
    EXPECT_EQ(list.out[0].name, "Routine_List");
    const std::string rendered = renderNamed(list.out);
    EXPECT_NE(rendered.find("\"AddDriveToVandrellPool\",\"AssignSpares\""), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("\"upgradeSASDriveMicrocode\",\"upgradeSATADriveMicrocode\"]"), std::string::npos);

    for (const char* refused : {"getroutinelist", "listDirectory"}) {
      const Answer answer = invoke(drivePath(), refused, broker->newArgs());
      EXPECT_EQ(answer.rc, CMPI_RC_ERR_FAILED) << refused;
      EXPECT_EQ(answer.events, (std::vector<std::string>{"data uint32=1", "done"})) << refused;
      EXPECT_TRUE(answer.out.empty()) << refused;
    }
  }
  broker->handKeysOver(SimBroker::KeyHandover::GoodValues);
}

// The object manager sees every refusal as return value 1; the routine's
// own code shows in the module log as the reason it gave.
TEST_F(KalvorinProvider, BadCallsAreRefusedWithTheirReasons) {
  struct Case {
    const char* id;
    CMPIData priority;
    const char* logged;
  };
  const Case cases[] = {
      {nullptr, SimBroker::number(CMPI_uint16, 1), "RezifExInitVD exits with without calling REZ Func"},
      {"0_x", SimBroker::number(CMPI_uint16, 1), "RezifExInitVD exits with without calling REZ Func"},
      {"0_1", broker->text("1"), "No valid data for Task Priority"},
  };
  for (const Case& c : cases) {
    const std::string log = root->file("var/log/SMIS.txt");
    std::ofstream(log, std::ios::trunc).flush();
    CMPIArgs* in = broker->newArgs({{"InitFlag", SimBroker::number(CMPI_uint16, 1)}, {"TaskPriority", c.priority}});
    const size_t before = clearingCommands();
    const Answer answer = invoke(poolPath(c.id), "InitVD", in);
    EXPECT_EQ(answer.rc, CMPI_RC_ERR_FAILED);
    EXPECT_EQ(answer.events, (std::vector<std::string>{"data uint32=1", "done"}));
    EXPECT_TRUE(answer.out.empty());
    EXPECT_EQ(clearingCommands(), before) << (c.id != nullptr ? c.id : "(no key)");
    std::ifstream read(log);
    const std::string text((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(c.logged), std::string::npos) << (c.id != nullptr ? c.id : "(no key)") << "\n" << text;
  }
}

// A clear of a logical drive the host has mounted is refused before anything
// is sent (the routine's 23 reaches the object manager as 1); once the host
// has unmounted it, the same clear starts on the controller.
TEST_F(KalvorinProvider, AClearStartsOnTheControllerUnlessTheHostHasTheDriveMounted) {
  struct Case {
    const char* pool;
    const char* mountTable;
    uint32_t answer;
    size_t clears;
  };
  const Case cases[] = {
      {"0_2", "/dev/sda / ext4 rw 0 0\n/dev/sdc /srv/raid xfs rw 0 0\n", 1, 0},
      {"0_2", "/dev/sda / ext4 rw 0 0\n", 0, 1},
  };
  for (const Case& c : cases) {
    simulator->fileSystem().addFile("/etc/mtab", c.mountTable);
    CMPIArgs* in = broker->newArgs(
        {{"InitFlag", SimBroker::number(CMPI_uint16, 1)}, {"TaskPriority", SimBroker::number(CMPI_uint16, 1)}});
    const size_t before = clearingCommands();
    const Answer answer = invoke(poolPath(c.pool), "InitVD", in);
    EXPECT_EQ(answer.events, (std::vector<std::string>{"data uint32=" + std::to_string(c.answer), "done"})) << c.pool;
    EXPECT_EQ(clearingCommands() - before, c.clears) << c.pool;
  }
}

// Both controllers are read from the cache whole and as computer systems;
// the profiles and the one host answer beside them.
TEST_F(KalvorinProvider, BothControllersProfilesAndTheHost) {
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    broker->handKeysOver(mode);
    const std::vector<std::string> views = enumerated(kNs, "QEL_ControllerView");
    ASSERT_EQ(views.size(), 2u);
    const std::vector<std::string> systems = enumerated(kNs, "QEL_ControllerComputerSystem");
    ASSERT_EQ(systems.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      const std::string name = "qelController_" + std::to_string(i);
      EXPECT_NE(views[i].find("CSName:string=\"" + name + "\""), std::string::npos);
      EXPECT_NE(views[i].find("CSElementName:string=\"Controller_" + std::to_string(i) + "\""), std::string::npos);
      EXPECT_NE(systems[i].find("{CreationClassName:string=\"QEL_ControllerComputerSystem\",Name:string=\"" + name),
                std::string::npos);
      EXPECT_EQ(systems[i].find("CSName"), std::string::npos);
    }
    EXPECT_EQ(enumerated("root/interop", "QEL_RegisteredProfile").size(), 4u);
    EXPECT_EQ(enumerated(kNs, "QEL_HostComputerSystem").size(), 1u);
    EXPECT_EQ(enumerated(kNs, "QEL_ControllerComputerSystemConformsToProfile").size(), 2u);
  }
  broker->handKeysOver(SimBroker::KeyHandover::GoodValues);
}

// "Rescan" on either controller class reaches the same routine of the
// gateway's table, whatever it answers; a name the view does not offer
// never reaches it.
TEST_F(KalvorinProvider, RescanOnBothControllerClasses) {
  CMPIObjectPath* system = broker->newPath(kNs, "QEL_ControllerComputerSystem",
                                           {{"CreationClassName", broker->text("QEL_ControllerComputerSystem")},
                                            {"Name", broker->text("qelController_1")}});
  const std::string log = root->file("var/log/SMIS.txt");
  std::vector<std::string> answers;
  for (CMPIObjectPath* target : {controllerPath(), system}) {
    std::ofstream(log, std::ios::trunc).flush();
    const Answer answer = invoke(target, "Rescan", broker->newArgs());
    std::ifstream read(log);
    const std::string text((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("not supported on"), std::string::npos) << text;
    answers.push_back(std::to_string(answer.rc) + " " + (answer.events.empty() ? "" : answer.events[0]));
  }
  // The controller view hands its "CSName" to the Rescan routine; the
  // computer system's path names the controller by "Name", which the routine
  // does not read, so it is refused before anything is sent.
  EXPECT_EQ(answers, (std::vector<std::string>{"0 data uint32=0", "1 data uint32=1"}));
  std::ofstream(log, std::ios::trunc).flush();
  const Answer refused = invoke(controllerPath(), "rescan", broker->newArgs());
  EXPECT_EQ(refused.rc, CMPI_RC_ERR_FAILED);
  std::ifstream read(log);
  const std::string text((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("invokeMethod :: Method rescan not supported on QEL_ControllerView."), std::string::npos);
}

TEST_F(KalvorinProvider, AnotherPrincipalIsRefusedBeforeTheRoutine) {
  const Answer answer = invoke(controllerPath(), "getRoutineList", broker->newArgs(), "oper");
  EXPECT_EQ(answer.rc, CMPI_RC_ERR_ACCESS_DENIED);
  EXPECT_TRUE(answer.out.empty());
}

TEST_F(KalvorinProvider, ALogicalDriveIsVerifiedAndLocated) {
  CMPIArgs* verify = broker->newArgs({{"bFix", SimBroker::number(CMPI_boolean, 0)}});
  const Answer verified = invoke(poolPath("0_1"), "VerifyVD", verify);
  EXPECT_EQ(verified.rc, CMPI_RC_OK);
  EXPECT_EQ(verified.events, (std::vector<std::string>{"data uint32=0", "done"}));
  CMPIArgs* locate = broker->newArgs({{"locateIN", SimBroker::number(CMPI_boolean, 1)}});
  const Answer located = invoke(poolPath("0_1"), "LocateVirtualDisk", locate);
  EXPECT_EQ(located.rc, CMPI_RC_OK);
  const Answer extents = invoke(poolPath("0_1"), "GetVDPartition", broker->newArgs());
  EXPECT_EQ(extents.rc, CMPI_RC_OK);
  ASSERT_EQ(extents.out.size(), 1u);
  EXPECT_EQ(extents.out[0].name, "Partition");
}

// With a subscription open, the RAID monitor's events reach the object
// manager as alert indications in the provider's namespace, each with the
// ten properties of the event.
TEST_F(KalvorinProvider, MonitorEventsReachTheSubscriberAsAlertIndications) {
  SimIndicationRequests objectManager(*broker, mis.indication, ObjectManagerKind::Sfcb, kNs);
  ASSERT_EQ(objectManager.subscribe("A", {"QEL_EventIndication"}), CMPI_RC_OK);
  for (int i = 0; i < 1000 && broker->indications().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::vector<SimBroker::Indication> delivered = broker->indications();
  ASSERT_FALSE(delivered.empty());
  const std::string& text = delivered[0].instance;
  EXPECT_EQ(delivered[0].nameSpace, kNs);
  EXPECT_NE(text.find("QEL_EventIndication"), std::string::npos) << text.substr(0, 300);
  for (const char* property : {"eventTime:string=", "eventCode:uint32=", "eventType:uint32=", "eventDesc:string=",
                               "Source:string=", "Component:string=", "RecommendedAction:string=",
                               "devIdentifier:string=\"0_", "xmlConfig:string=\"<", "xmlSmartStats:string="}) {
    EXPECT_NE(text.find(property), std::string::npos) << property;
  }
  EXPECT_EQ(objectManager.unsubscribe("A"), CMPI_RC_OK);
}

}  // namespace
}  // namespace kalvorintest
