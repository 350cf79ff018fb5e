// The associations of the controllers' initiator ports, PHYs, protocol
// endpoints and DA target ports: the pairs each one makes over seeded
// controller views, the requests from either end, and the target
// associations failing with their endpoint class when it has nothing to
// select.
#include "tests/CIM_Providers/hhr/drives/DriveTestSupport.h"

namespace hhrtest {
namespace {

class PortAssociations : public DriveTest {
 protected:
  // Controller 0: eight connectors and three PHYs paired with ports 0 to 2;
  // controller 1: two connectors and two PHYs whose DeviceIDs differ from
  // its ports' in the number only. Target ports in slots 3 and 4.
  void SetUp() override {
    DriveTest::SetUp();
    symbol<void (*)(unsigned, unsigned, bool)>("hhrTestSeedPorts")(0, 8, false);
    symbol<void (*)(unsigned, unsigned, bool)>("hhrTestSeedPorts")(1, 2, false);
    symbol<void (*)(unsigned, unsigned)>("hhrTestSeedPortPhys")(0, 3);
    symbol<void (*)(unsigned, unsigned, bool, bool)>("hhrTestSeedPhys")(1, 2, false, false);
    symbol<void (*)(unsigned, const char*, unsigned)>("hhrTestSeedTargetPort")(0, "qelController_0", 3);
    symbol<void (*)(unsigned, const char*, unsigned)>("hhrTestSeedTargetPort")(1, "qelController_1", 4);
  }
  template <typename Function>
  Function symbol(const char* name) {
    return reinterpret_cast<Function>(p->host.symbol(name));
  }
  static std::string portId(unsigned n, unsigned i) {
    return std::to_string(n) + "_5000d1" + std::to_string(n) + "0000000" + std::to_string(i) + "_" +
           std::to_string(10 + i);
  }
  CMPIObjectPath* controller(unsigned n) {
    return p->path(kNs, "QEL_ControllerComputerSystem",
                   {{"CreationClassName", "QEL_ControllerComputerSystem"}, {"Name", "qelController_" + std::to_string(n)}});
  }
  CMPIObjectPath* port(unsigned n, unsigned i) {
    return p->path(kNs, "QEL_SASInitiatorPort",
                   {{"SystemCreationClassName", "QEL_ControllerComputerSystem"},
                    {"CreationClassName", "QEL_SASInitiatorPort"},
                    {"SystemName", "qelController_" + std::to_string(n)},
                    {"DeviceID", portId(n, i)}});
  }
  Answer referenceNames(CMPIObjectPath* source, const char* association, const char* role) {
    SimResult* result = p->broker.newResult();
    return HhrProvider::answerOf(p->association->ft->referenceNames(p->association, p->broker.newContext(),
                                                                    &result->face, source, association, role),
                                 result);
  }
  Answer associators(CMPIObjectPath* source, const char* association, const char* resultRole) {
    SimResult* result = p->broker.newResult();
    return HhrProvider::answerOf(p->association->ft->associators(p->association, p->broker.newContext(),
                                                                 &result->face, source, association, nullptr,
                                                                 nullptr, resultRole, nullptr),
                                 result);
  }
};

TEST_F(PortAssociations, PairsOfEachAssociation) {
  Ids controllerPorts, portEndpoints, controllerPhys;
  for (unsigned n : {0u, 1u}) {
    for (unsigned i = 0; i < (n == 0 ? 8u : 2u); ++i) {
      controllerPorts.push_back("qelController_" + std::to_string(n) + " > " + portId(n, i));
      portEndpoints.push_back(portId(n, i) + " > " + std::to_string(n));
    }
  }
  for (unsigned i = 0; i < 3; ++i) controllerPhys.push_back("qelController_0 > " + portId(0, i));
  controllerPhys.push_back("qelController_1 > 1_5000d1100000000_0");
  controllerPhys.push_back("qelController_1 > 1_5000d1100000001_1");
  const Ids perController = {"qelController_0 > 0", "qelController_1 > 1"};
  struct Case {
    const char* association;
    const char* antecedentKey;
    const char* dependentKey;
    Ids pairs;
  };
  const Case cases[] = {
      {"QEL_SASInitiatorPortSystemDevice", "Name", "DeviceID", controllerPorts},
      {"QEL_SASPhySystemDevice", "Name", "DeviceID", controllerPhys},
      {"QEL_InitiatorSCSIDeviceSAPImplementation", "DeviceID", "Name", portEndpoints},
      // Only the PHYs whose DeviceID equals a port's, address and number.
      {"QEL_SASInitiatorPhyConcreteComponent",
       "DeviceID",
       "DeviceID",
       {portId(0, 0) + " > " + portId(0, 0), portId(0, 1) + " > " + portId(0, 1), portId(0, 2) + " > " + portId(0, 2)}},
      {"QEL_InitiatorSCSIProtocolHostedAccessPoint", "Name", "Name", perController},
      {"QEL_InitiatorATAProtocolHostedAccessPoint", "Name", "Name", perController},
      {"QEL_InitiatorATASCSIBindsTo", "Name", "Name", {"0 > 0", "1 > 1"}},
      {"QEL_DATargetPortSystemDevice", "Name", "DeviceID", {"qelController_0 > 3", "qelController_1 > 4"}},
      {"QEL_TargetSCSIDeviceSAPImplementation", "DeviceID", "Name", {"3 > 0_3", "4 > 1_4"}},
      {"QEL_TargetSCSIProtocolHostedAccessPoint", "Name", "Name", {"qelController_0 > 0_3", "qelController_1 > 1_4"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pairsOf(c.association, c.antecedentKey, c.dependentKey), c.pairs) << c.association;
  }
  // The association instance: the request's path, then the two references
  // in the antecedent's and the dependent's role.
  const Answer one = p->enumerate(p->path(kNs, "QEL_InitiatorATASCSIBindsTo"));
  ASSERT_FALSE(one.instances.empty());
  EXPECT_EQ(normalised({one.instances[0]}).find(
                "//HOST/root/kyv/qel/smi_15:QEL_InitiatorATASCSIBindsTo.Antecedent:ref=//HOST/root/kyv/qel/smi_15:"
                "QEL_InitiatorSCSIProtocolEndPoint."),
            0u)
      << one.instances[0];
}

TEST_F(PortAssociations, RequestsFromEitherEnd) {
  // A port is the part, not the group, of its system.
  EXPECT_EQ(referenceNames(port(0, 1), "QEL_SASInitiatorPortSystemDevice", "partcomponent").paths.size(), 1u);
  EXPECT_TRUE(referenceNames(port(0, 1), "QEL_SASInitiatorPortSystemDevice", "GroupComponent").paths.empty());
  // From a controller to its SCSI endpoint, got again through its class; no
  // endpoint stands in the antecedent's role.
  const Answer endpoint = associators(controller(1), "QEL_InitiatorSCSIProtocolHostedAccessPoint", nullptr);
  EXPECT_EQ(valuesOf(endpoint.instances, "Name"), Ids{"1"});
  EXPECT_TRUE(associators(controller(1), "QEL_InitiatorSCSIProtocolHostedAccessPoint", "Antecedent").instances.empty());

  // A get finds an instance by the path its enumeration named, and nothing
  // for a controller paired with another controller's port.
  const Answer names = p->names(p->path(kNs, "QEL_SASInitiatorPortSystemDevice"));
  ASSERT_EQ(names.paths.size(), 10u);
  const auto pairPath = [&](unsigned system, unsigned n, unsigned i) {
    return p->broker.newPath(kNs, "QEL_SASInitiatorPortSystemDevice",
                             {{"GroupComponent", SimBroker::reference(controller(system))},
                              {"PartComponent", SimBroker::reference(port(n, i))}});
  };
  const Answer found = p->get(pairPath(1, 1, 0));
  ASSERT_EQ(found.rc, CMPI_RC_OK) << found.message;
  ASSERT_EQ(found.instances.size(), 1u);
  EXPECT_EQ(found.instances[0].substr(0, names.paths[8].size()), names.paths[8]);
  const Answer crossed = p->get(pairPath(0, 1, 0));
  EXPECT_EQ(crossed.rc, CMPI_RC_ERR_NOT_FOUND);
  EXPECT_TRUE(crossed.instances.empty());
}

// The target endpoint class fails when it selects nothing; the two
// associations that enumerate it fail with it, the others answer.
TEST_F(PortAssociations, TargetAssociationsFailWithoutTargetEndpoints) {
  p->reset("hostA");
  for (const char* association : {"QEL_TargetSCSIDeviceSAPImplementation", "QEL_TargetSCSIProtocolHostedAccessPoint"}) {
    const Answer failed = p->enumerate(p->path(kNs, association));
    EXPECT_EQ(failed.rc, CMPI_RC_ERR_FAILED) << association;
    EXPECT_EQ(failed.message, "Failed to retrieve objects of QEL_TargetSCSIProtocolEndPoint") << association;
  }
  const Answer none = p->enumerate(p->path(kNs, "QEL_DATargetPortSystemDevice"));
  EXPECT_EQ(none.rc, CMPI_RC_OK);
  EXPECT_TRUE(none.instances.empty());
  EXPECT_EQ(p->enumerate(p->path(kNs, "QEL_InitiatorATASCSIBindsTo")).instances.size(), 2u);
}

}  // namespace
}  // namespace hhrtest
