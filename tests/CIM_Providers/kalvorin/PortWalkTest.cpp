// The controllers' SAS initiator ports, PHYs, protocol endpoints and DA
// target ports, their associations and the software identities'
// conformance, as a client walking the two simulated rich controllers sees
// them: each class's instances and each association's pairs against
// reviewed texts.
#include "sim/cmpi/DriveClassList.h"
#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"
#include "tests/CIM_Providers/kalvorin/PortWalkTexts.h"

namespace kalvorintest {
namespace {

class PortWalk : public KalvorinProvider {
 protected:
  static void SetUpTestSuite() {
    KalvorinProvider::SetUpTestSuite();
    addDriveClasses(*broker);
  }
  static std::vector<std::string> names(const char* className) {
    SimResult* result = broker->newResult();
    const CMPIStatus status = mis.instance->ft->enumerateInstanceNames(mis.instance, broker->newContext(),
                                                                       &result->face, broker->newPath(kNs, className));
    EXPECT_EQ(status.rc, CMPI_RC_OK) << className;
    return result->ofKind("path");
  }
};

TEST_F(PortWalk, TheInstancesOfEachPortClass) {
  for (const char* className : {"QEL_SASInitiatorPort", "QEL_InitiatorSASPhy", "QEL_InitiatorSCSIProtocolEndPoint",
                                "QEL_InitiatorATAProtocolEndPoint", "QEL_DATargetPort",
                                "QEL_TargetSCSIProtocolEndPoint"}) {
    std::string text;
    for (const std::string& instance : enumerated(kNs, className)) text += hostNormalised(instance) + "\n";
    expectGolden(std::string(className) + ".txt", text);
  }
}

TEST_F(PortWalk, ThePairsOfEachAssociation) {
  std::string text;
  for (const char* association :
       {"QEL_SASInitiatorPortSystemDevice", "QEL_SASPhySystemDevice", "QEL_SASInitiatorPhyConcreteComponent",
        "QEL_InitiatorSCSIDeviceSAPImplementation", "QEL_InitiatorSCSIProtocolHostedAccessPoint",
        "QEL_InitiatorATAProtocolHostedAccessPoint", "QEL_InitiatorATASCSIBindsTo", "QEL_DATargetPortSystemDevice",
        "QEL_TargetSCSIDeviceSAPImplementation", "QEL_TargetSCSIProtocolHostedAccessPoint",
        "QEL_SoftwareIdentityConformsToProfile"}) {
    text += std::string(association) + ":\n";
    for (const std::string& path : names(association)) text += "  " + pairOf(path) + "\n";
  }
  expectGolden("port_associations.txt", text);
}

}  // namespace
}  // namespace kalvorintest
