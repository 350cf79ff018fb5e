// The controller view (every cached property of each controller, the 38
// controller methods) and the controller computer system (its "CS"
// properties, "Rescan", modifications by "Name").
#include "tests/CIM_Providers/hhr/HhrProviderTestSupport.h"

namespace hhrtest {
namespace {

class Controllers : public HhrTest {
 protected:
  CMPIObjectPath* view(const char* name = "qelController_0") {
    return p->path(kNs, "QEL_ControllerView", {{"CSCreationClassName", "QEL_ControllerComputerSystem"}, {"CSName", name}});
  }
  CMPIObjectPath* system(const char* name = "qelController_0") {
    return p->path(kNs, "QEL_ControllerComputerSystem",
                   {{"CreationClassName", "QEL_ControllerComputerSystem"}, {"Name", name}});
  }
};

TEST_F(Controllers, TwoControllersSeenWholeAndAsComputerSystems) {
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    p->broker.handKeysOver(mode);
    const Answer views = p->enumerate(p->path(kNs, "QEL_ControllerView"));
    ASSERT_EQ(views.instances.size(), 2u);
    EXPECT_NE(views.instances[1].find("{CSCreationClassName:string=\"QEL_ControllerComputerSystem\",CSName:string="
                                      "\"qelController_1\",CSNameFormat:string=\"Other\",CSElementName:string="
                                      "\"Controller_1\",CSControllerNumber:uint32=1,PCDeviceID:string="
                                      "\"qelController_1\",PCOtherControllerType:string=\"SAS\"}"),
              std::string::npos)
        << views.instances[1];
    const Answer systems = p->enumerate(p->path(kNs, "QEL_ControllerComputerSystem"));
    ASSERT_EQ(systems.instances.size(), 2u);
    EXPECT_NE(systems.instances[1].find("{CreationClassName:string=\"QEL_ControllerComputerSystem\",Name:string="
                                        "\"qelController_1\",NameFormat:string=\"Other\",ElementName:string="
                                        "\"Controller_1\",ControllerNumber:uint32=1}"),
              std::string::npos)
        << systems.instances[1];

    // A get names one controller by its keys, under either class's names.
    const Answer one = p->get(system("qelController_1"));
    ASSERT_EQ(one.instances.size(), 1u);
    EXPECT_NE(one.instances[0].find("ElementName:string=\"Controller_1\""), std::string::npos);
    EXPECT_EQ(p->get(view("qelController_1")).instances.size(), 1u);
    EXPECT_TRUE(p->get(system("qelController_7")).instances.empty());
    EXPECT_EQ(p->names(p->path(kNs, "QEL_ControllerComputerSystem")).paths.size(), 2u);
  }
}

TEST_F(Controllers, WithoutTheCacheAReadFails) {
  p->setDoubles(true, false);
  const Answer answer = p->enumerate(p->path(kNs, "QEL_ControllerView"));
  EXPECT_EQ(answer.rc, CMPI_RC_ERR_FAILED);
  EXPECT_EQ(answer.message, "Failed to retrieve objects of QEL_ControllerView");
}

// The routine's result as each group of methods reports it, with the
// request, its arguments and the routine's out-arguments passed unchanged.
TEST_F(Controllers, ViewMethodsMapTheirRoutinesResults) {
  struct Case {
    const char* method;
    uint32_t routine;
    uint32_t value;
  };
  const Case cases[] = {
      {"CreateVD", 0, 0},          {"CreateVD", 26, 7},         {"CreateVD", 22, 5},
      {"DeleteVD", 23, 6},         {"DeleteVD", 1, 4},          {"GetFeatutreList", 3, 4},
      {"setVandrellRWFactor", 22, 5}, {"protectHardDriveSet", 26, 7}, {"RestoreConfig", 24, 4},
      {"GetControllerBaseCodeLog", 22, 4}, {"GetControllerBaseCodeLog", 0, 0}, {"GetFile", 23, 4},
      {"GetAdvanceStat", 26, 4},   {"GetAdvanceStat", 22, 5},   {"schedule", 23, 6},
  };
  for (const Case& c : cases) {
    p->reset("hostA");
    p->setRoutine(c.method, c.routine, "RezStat", "r", false);
    CMPIArgs* in = p->broker.newArgs({{"PoolID", p->broker.text("0_1")}});
    const std::string label = std::string(c.method) + " " + std::to_string(c.routine);
    EXPECT_EQ(call(view(), c.method, in), std::to_string(c.value)) << label;
    if (c.value == 0 || c.value == 5 || c.value == 6) {
      EXPECT_EQ(renderNamed(last.out), "RezStat:string=\"r\"") << label;
    }
    const std::vector<std::string> calls = p->calls();
    ASSERT_EQ(calls.size(), 1u) << label;
    EXPECT_NE(calls[0].find(std::string("execute ") + c.method + " on //" + localHost() +
                            "/root/kyv/qel/smi_15:QEL_ControllerView.CSCreationClassName=\"QEL_ControllerComputerSystem"
                            "\",CSName=\"qelController_0\" in "),
              std::string::npos)
        << calls[0];
    EXPECT_NE(calls[0].find("PoolID"), std::string::npos) << calls[0];
  }
}

// A name the view does not offer is 1 and runs nothing (one that differs
// only in case is the method it names); a missing gateway or a routine the
// table lacks is 4.
TEST_F(Controllers, NamesOutsideTheTableAndMissingRoutines) {
  for (const char* name : {"Frobnicate", "getRoutineList"}) {
    EXPECT_EQ(call(view(), name), "1") << name;
    EXPECT_NE(log().find(std::string("invokeMethod :: Method ") + name + " not supported on QEL_ControllerView."),
              std::string::npos)
        << name;
  }
  EXPECT_TRUE(p->calls().empty());
  EXPECT_EQ(call(view(), "createFile"), "4");  // not in the routine table
  p->setRoutine("createFile", 0, "fileName", "f", false);
  p->setRoutine("Rescan", 0, nullptr, nullptr, true);
  p->setDoubles(false, true);
  EXPECT_EQ(call(view(), "Rescan"), "4");
  EXPECT_EQ(call(system(), "Rescan"), "4");
  EXPECT_EQ(call(view(), "createFile"), "4");
  EXPECT_TRUE(p->calls().empty());
}

TEST_F(Controllers, ListDirectoryAnswersNothing) {
  p->setRoutine("listDirectory", 0, nullptr, nullptr, false);
  EXPECT_EQ(call(view(), "listDirectory"), "0");
  EXPECT_TRUE(last.out.empty());
}

// "Rescan" on either class runs the same routine, which queues a rebuild of
// the cache when it succeeds; the computer system names the controller to
// the routine by the view's key names, and offers nothing else.
TEST_F(Controllers, RescanOnBothClasses) {
  p->setRoutine("Rescan", 0, nullptr, nullptr, true);
  p->setRoutine("SetAlarmState", 0, nullptr, nullptr, true);
  EXPECT_EQ(call(view(), "Rescan"), "0");
  EXPECT_EQ(call(system("qelController_1"), "Rescan"), "0");
  const std::vector<std::string> calls = p->calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].find("execute Rescan on //" + localHost() + "/root/kyv/qel/smi_15:QEL_ControllerView."), 0u);
  EXPECT_EQ(calls[1], "refresh queued");
  EXPECT_EQ(calls[2].find("execute Rescan on //" + localHost() +
                          "/root/kyv/qel/smi_15:QEL_ControllerComputerSystem.CSCreationClassName=\"QEL_ControllerComputer"
                          "System\",CSName=\"qelController_1\""),
            0u)
      << calls[2];
  EXPECT_EQ(calls[3], "refresh queued");

  EXPECT_EQ(call(system(), "SetAlarmState"), "1");
  EXPECT_TRUE(p->calls().empty());
  p->setRoutine("Rescan", 8, nullptr, nullptr, true);
  EXPECT_EQ(call(system(), "Rescan"), "4");
  EXPECT_EQ(p->calls().size(), 1u);  // no refresh after a failure
  EXPECT_NE(log().find("invokeMethod :: Method Rescan failed on QEL_ControllerComputerSystem."), std::string::npos);
}

// A modification of the computer system names the controller by its "Name"
// (passed as "CSName") and its properties under the "CS" prefix; without a
// "Name" it is refused.
TEST_F(Controllers, ModifyingTheComputerSystem) {
  const char* list[] = {"ElementName", nullptr};
  const Answer done = p->modify(system("qelController_1"), {{"ElementName", p->broker.text("Boot")}}, list);
  EXPECT_EQ(done.rc, CMPI_RC_OK) << done.message;
  std::string modification;
  p->lastModification(&modification);
  EXPECT_EQ(modification, "key CSName=qelController_1;set CSElementName;");

  const Answer refused = p->modify(p->path(kNs, "QEL_ControllerComputerSystem",
                                           {{"CreationClassName", "QEL_ControllerComputerSystem"}}),
                                   {{"ElementName", p->broker.text("Boot")}}, list);
  // The path names no controller.
  EXPECT_EQ(refused.rc, CMPI_RC_ERR_NOT_FOUND);
}

}  // namespace
}  // namespace hhrtest
