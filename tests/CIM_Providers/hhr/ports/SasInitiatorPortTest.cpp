// The controllers' SAS initiator ports as a client sees them, built from the
// views' connector arrays.
#include "tests/CIM_Providers/hhr/drives/DriveTestSupport.h"

namespace hhrtest {
namespace {

// Seeds connector arrays for two controllers before each test and checks the ports built from
// them, by enumeration and by full key path. The seeding is lopsided on purpose: one controller
// exceeds the limit of eight ports and the other has a short array, so a single enumeration covers
// both rules. The last test discards that seeding and works through absent, empty and failing
// sources.
constexpr const char* kPort = "QEL_SASInitiatorPort";

class SasInitiatorPorts : public DriveTest {
 protected:
  // Controller 0 has ten connectors (two more than are shown), controller 1
  // has two; controller 1's SPName array lacks its last value.
  void SetUp() override {
    // The base set-up runs before the seeding, which works through p.
    DriveTest::SetUp();
    seedPorts(0, 10, false);
    seedPorts(1, 2, true);
  }
  void seedPorts(unsigned n, unsigned connectors, bool shortName) {
    reinterpret_cast<void (*)(unsigned, unsigned, bool)>(p->host.symbol("hhrTestSeedPorts"))(n, connectors, shortName);
  }
  // className and nameSpace change the path alone; the CreationClassName key stays the same, so a
  // test can vary how the class is addressed without touching the keys.
  CMPIObjectPath* portPath(const std::string& id, const std::string& system, const char* className = kPort,
                           const char* nameSpace = kNs) {
    return p->path(nameSpace, className,
                   {{"SystemCreationClassName", "QEL_ControllerComputerSystem"},
                    {"CreationClassName", "QEL_SASInitiatorPort"},
                    {"SystemName", system},
                    {"DeviceID", id}});
  }
};

// Position 0 of controller 0 shows how the numbers relate: Connector0, PhyID 0 and Port 0 follow
// the position, while DevID 10 is the last part of the DeviceID and 5000d1000000000, its middle
// part, is the PermanentAddress.
const char kFirstPort[] =
    "//HOST/root/kyv/qel/smi_15:QEL_SASInitiatorPort.SystemCreationClassName:string=\"QEL_ControllerComputerSystem\","
    "CreationClassName:string=\"QEL_SASInitiatorPort\",SystemName:string=\"qelController_0\","
    "DeviceID:string=\"0_5000d1000000000_10\"{SystemCreationClassName:string=\"QEL_ControllerComputerSystem\","
    "CreationClassName:string=\"QEL_SASInitiatorPort\",SystemName:string=\"qelController_0\","
    "DeviceID:string=\"0_5000d1000000000_10\",EnabledDefault:uint16=2,EnabledState:uint16=5,"
    "PermanentAddress:string=\"5000d1000000000\",PortType:uint16=95,OperationalStatus:uint16A=[2],"
    "UsageRestriction:uint16=3,RequestedState:uint16=12,Name:string=\"Connector0\",ConnectorType:uint16=4,"
    "PhyID:uint16=0,LaneId:uint16=0,ConnectorID:uint16=0,DevID:uint16=10,ElementName:string=\"Port 0\"}\n";

TEST_F(SasInitiatorPorts, AtMostEightPortsPerControllerInPositionOrder) {
  const Answer all = p->enumerate(p->path(kNs, kPort));
  ASSERT_EQ(all.rc, CMPI_RC_OK) << all.message;
  // Eight ports of controller 0 come first, its ninth and tenth connectors being left out, then
  // two of controller 1 with the numbering begun again: ten in all.
  EXPECT_EQ(valuesOf(all.instances, "ElementName"),
            (Ids{"Port 0", "Port 1", "Port 2", "Port 3", "Port 4", "Port 5", "Port 6", "Port 7", "Port 0", "Port 1"}));
  // Indexes up to 9 are read below, so a shorter list must end the test here.
  ASSERT_EQ(all.instances.size(), 10u);
  EXPECT_EQ(normalised({all.instances[0]}), kFirstPort);
  for (size_t k = 0; k < 8; ++k) EXPECT_NE(all.instances[k].find("qelController_0"), std::string::npos) << k;
  // A property whose array is shorter is left out of the ports past its end.
  EXPECT_EQ(valuesOf({all.instances[8], all.instances[9]}, "Name"), (Ids{"Connector0", "<none>"}));
  const Answer names = p->names(p->path(kNs, kPort));
  EXPECT_EQ(valuesOf(names.paths, "DeviceID"), valuesOf(all.instances, "DeviceID"));
  // The class name is compared exactly.
  // The class named in another case lists the same ports.
  EXPECT_EQ(p->enumerate(p->path(kNs, "qel_sasinitiatorport")).instances.size(),
            p->enumerate(p->path(kNs, kPort)).instances.size());
}

TEST_F(SasInitiatorPorts, GetFindsTheWholePathOnly) {
  const std::string id = "1_5000d1100000000_10";
  EXPECT_EQ(valuesOf(p->get(portPath(id, "qelController_1")).instances, "DeviceID"), Ids{id});
  // The class in another case and another namespace still name the port.
  EXPECT_EQ(p->get(portPath(id, "qelController_1", "qel_sasinitiatorport")).instances.size(), 1u);
  // Neither the namespace of the path nor the case of its class takes part in the match; the keys
  // decide.
  EXPECT_EQ(p->get(portPath(id, "qelController_1", kPort, "root/other")).instances.size(), 1u);
  // The second id has the right controller and device numbers and only a wrong address, so a get
  // must compare the whole DeviceID. In the third, device 12 does not exist, because two
  // connectors have devices 10 and 11.
  for (const auto& wrong : std::vector<std::pair<std::string, std::string>>{
           {"1_5000d1100000000_10", "qelController_0"}, {"1_elsewhere_10", "qelController_1"},
           {"1_5000d1100000000_12", "qelController_1"}}) {
    const Answer answer = p->get(portPath(wrong.first, wrong.second));
    EXPECT_EQ(answer.rc, CMPI_RC_ERR_NOT_FOUND);
    EXPECT_TRUE(answer.instances.empty()) << wrong.first << " " << wrong.second;
  }
}

TEST_F(SasInitiatorPorts, ControllersWithoutConnectorsOrCacheGiveNoPorts) {
  // Drops the connectors SetUp seeded, leaving views without any connector arrays.
  p->reset("hostA");
  const Answer none = p->enumerate(p->path(kNs, kPort));
  EXPECT_EQ(none.rc, CMPI_RC_OK) << none.message;
  EXPECT_TRUE(none.instances.empty());
  // Arrays that are present but empty must give the same result as absent ones.
  seedPorts(1, 0, false);
  EXPECT_TRUE(p->enumerate(p->path(kNs, kPort)).instances.empty());
  // A failing source must be told apart from having no ports: the same request now returns an
  // error instead of an empty success.
  p->setDoubles(true, false);
  const Answer failed = p->enumerate(p->path(kNs, kPort));
  EXPECT_EQ(failed.rc, CMPI_RC_ERR_FAILED);
  EXPECT_EQ(failed.message, "Failed to retrieve objects of QEL_SASInitiatorPort");
}

}  // namespace
}  // namespace hhrtest
