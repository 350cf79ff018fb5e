// The host computer system, its package and their association, and the
// host's four configuration methods.
#include "tests/CIM_Providers/hhr/HhrProviderTestSupport.h"

namespace hhrtest {
namespace {

class Host : public HhrTest {
 protected:
  CMPIObjectPath* system() {
    return p->path(kNs, "QEL_HostComputerSystem", {{"CreationClassName", "QEL_HostComputerSystem"}, {"Name", "hostA"}});
  }
  void setHost(const char* name, const std::vector<std::string>& addresses = {}) { p->setHost(name, &addresses); }
};

TEST_F(Host, OneSystemAndOnePackageNamedAfterTheHost) {
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    p->broker.handKeysOver(mode);
    const Answer systems = p->enumerate(p->path(kNs, "QEL_HostComputerSystem"));
    ASSERT_EQ(systems.instances.size(), 1u);
    EXPECT_EQ(normalised(systems.instances),
              "//HOST/root/kyv/qel/smi_15:QEL_HostComputerSystem.CreationClassName:string=\"QEL_HostComputerSystem\","
              "Name:string=\"hostA\"{CreationClassName:string=\"QEL_HostComputerSystem\",Name:string=\"hostA\","
              "Version:string=\"9.08\",NameFormat:string=\"Other\",OperationalStatus:uint16A=[2],"
              "Dedicated:uint16A=[0],ElementName:string=\"\"}\n");
    const Answer packages = p->enumerate(p->path(kNs, "QEL_HostPhysicalPackage"));
    ASSERT_EQ(packages.instances.size(), 1u);
    EXPECT_NE(packages.instances[0].find("{CreationClassName:string=\"QEL_HostPhysicalPackage\",Tag:string=\"hostA\"}"),
              std::string::npos);
    // A get answers the one instance under the requested path.
    EXPECT_EQ(p->get(system()).instances.size(), 1u);
  }
}

// The package holds the system also when the host name holds "_": both
// identifiers are cut alike.
TEST_F(Host, ThePackageHoldsTheSystem) {
  for (const char* name : {"hostA", "rack_7_host"}) {
    setHost(name);
    const Answer pairs = p->enumerate(p->path(kNs, "QEL_HostComputerSystemPackage"));
    ASSERT_EQ(pairs.instances.size(), 1u) << name;
    EXPECT_NE(pairs.instances[0].find("Antecedent:ref=//" + localHost() +
                                      "/root/kyv/qel/smi_15:QEL_HostPhysicalPackage.CreationClassName:string="
                                      "\"QEL_HostPhysicalPackage\",Tag:string=\"" + name + "\",Dependent:ref="),
              std::string::npos);
  }
}

TEST_F(Host, ElementNameIsTheFirstExternalAddress) {
  struct Case {
    std::vector<std::string> addresses;
    const char* elementName;
    size_t skipped;
  };
  const Case cases[] = {
      {{"127.0.0.1", "10.1.2.3", "10.9.9.9"}, "10.1.2.3", 1},
      {{"127.0.0.1", "127.0.0.2"}, "", 2},
      {{}, "", 0},
      {{"192.168.0.4"}, "192.168.0.4", 0},
  };
  for (const Case& c : cases) {
    std::ofstream(providerRoot().file("var/log/SMIS.txt"), std::ios::trunc).flush();
    setHost("hostA", c.addresses);
    const Answer systems = p->enumerate(p->path(kNs, "QEL_HostComputerSystem"));
    ASSERT_EQ(systems.instances.size(), 1u);
    EXPECT_NE(systems.instances[0].find(std::string("ElementName:string=\"") + c.elementName + "\"}"),
              std::string::npos)
        << systems.instances[0];
    EXPECT_EQ(occurrences(log(), "Ip Address 127.0.0."), c.skipped);
  }
}

// A host name that cannot be read, or fills the whole buffer and may have
// been cut, fails the request instead of naming a wrong host.
TEST_F(Host, AnUnreadableHostNameFailsTheRequest) {
  const std::string tooLong(255, 'h');
  for (const char* name : {static_cast<const char*>(nullptr), tooLong.c_str()}) {
    setHost(name);
    for (const char* className : {"QEL_HostComputerSystem", "QEL_HostPhysicalPackage"}) {
      const Answer answer = p->enumerate(p->path(kNs, className));
      EXPECT_EQ(answer.rc, CMPI_RC_ERR_FAILED) << className;
      EXPECT_EQ(answer.message, "Failed to retrieve Host Name.");
      EXPECT_TRUE(answer.instances.empty());
    }
  }
  EXPECT_NE(log().find("getKeyAttributes :: OsNeutralLib KyvGetHostName returned error 7."), std::string::npos);
  // The longest name that fits is read whole.
  const std::string longest(254, 'h');
  setHost(longest.c_str());
  EXPECT_EQ(p->enumerate(p->path(kNs, "QEL_HostPhysicalPackage")).instances.size(), 1u);
}

// Each configuration method runs its routine with the request unchanged; 0
// and the codes a method passes through reach the client, every other
// failure (and a missing storage gateway) is 4 with the failure line.
TEST_F(Host, ConfigurationMethodsAndTheirResults) {
  struct Case {
    const char* method;
    int routine;  // -1: no storage gateway
    uint32_t value;
  };
  const Case cases[] = {
      {"SaveConfig", 0, 0},    {"SaveConfig", 24, 24},   {"SaveConfig", 25, 25},   {"SaveConfig", 3, 4},
      {"SaveConfig", 2, 4},    {"SaveConfig", -1, 4},    {"VerifyUser", 0, 0},     {"VerifyUser", 2, 2},
      {"VerifyUser", 24, 24},  {"VerifyUser", 25, 25},   {"VerifyUser", 4, 4},     {"VerifyUser", -1, 4},
      {"GetXmlConfig", 0, 0},  {"GetXmlConfig", 24, 4},  {"GetXmlConfig", 1, 4},   {"GetXmlConfig", -1, 4},
      {"RestoreConfig", 0, 0}, {"RestoreConfig", 25, 4}, {"RestoreConfig", -1, 4},
  };
  for (const Case& c : cases) {
    p->reset("hostA");
    std::ofstream(providerRoot().file("var/log/SMIS.txt"), std::ios::trunc).flush();
    if (c.routine < 0) {
      p->setDoubles(false, true);
    } else {
      p->setRoutine(c.method, static_cast<uint32_t>(c.routine), "SavedConfiguration", "<cfg/>", false);
    }
    CMPIArgs* in = p->broker.newArgs({{"Configuration", p->broker.text("<c/>")}});
    const Answer answer = p->invoke(system(), c.method, in);
    const std::string label = std::string(c.method) + " " + std::to_string(c.routine);
    EXPECT_EQ(classValue(answer), std::to_string(c.value)) << label;
    const bool failed = c.value == 4;
    EXPECT_EQ(log().find(std::string("invokeMethod :: Method ") + c.method + " failed on QEL_HostComputerSystem.") !=
                  std::string::npos,
              failed)
        << label;
    const std::vector<std::string> calls = p->calls();
    if (c.routine < 0) {
      EXPECT_TRUE(calls.empty()) << label;
      continue;
    }
    ASSERT_EQ(calls.size(), 1u) << label;
    EXPECT_NE(calls[0].find(std::string("execute ") + c.method + " on //" + localHost() +
                            "/root/kyv/qel/smi_15:QEL_HostComputerSystem."),
              std::string::npos)
        << calls[0];
    EXPECT_NE(calls[0].find("Configuration"), std::string::npos) << calls[0];
    if (c.value != 4 && c.value != 2) {
      EXPECT_EQ(renderNamed(answer.out), "SavedConfiguration:string=\"<cfg/>\"") << label;
    }
  }
}

// Any other name, also one that differs only in case, runs nothing and
// answers the caller's role.
TEST_F(Host, OtherNamesAnswerTheRole) {
  for (const char* name : {"getRole", "Whoami"}) {
    const Answer answer = p->invoke(system(), name);
    EXPECT_EQ(answer.events, (std::vector<std::string>{"data uint32=0", "done"})) << name;
    EXPECT_EQ(renderNamed(answer.out), "Role:string=\"Administrator\"") << name;
  }
  EXPECT_TRUE(p->calls().empty());
  // A declared name in another case is that method.
  p->setRoutine("SaveConfig", 0, nullptr, nullptr, false);
  const Answer saved = p->invoke(system(), "saveconfig");
  EXPECT_EQ(saved.events, (std::vector<std::string>{"data uint32=0", "done"}));
  const std::vector<std::string> calls = p->calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].find("execute SaveConfig on"), 0u) << calls[0];
}

// Only a named administrator reaches a method.
TEST_F(Host, OnlyAnAdministratorRunsAMethod) {
  p->setRoutine("SaveConfig", 0, nullptr, nullptr, false);
  EXPECT_EQ(p->invoke(system(), "SaveConfig", nullptr, "").rc, CMPI_RC_ERR_FAILED);
  EXPECT_EQ(p->invoke(system(), "SaveConfig", nullptr, "oper").rc, CMPI_RC_ERR_ACCESS_DENIED);
  EXPECT_TRUE(p->calls().empty());
}

}  // namespace
}  // namespace hhrtest
