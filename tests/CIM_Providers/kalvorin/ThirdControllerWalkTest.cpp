// A third controller that reports no connectors and no PHYs beside the two
// rich ones: the port classes and their associations follow what each
// controller reports, the third one getting its endpoints and target port
// only.
#include <map>

#include "sim/cmpi/DriveClassList.h"
#include "sim/scenarios/SimThreeControllersScenario.h"
#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"

namespace kalvorintest {
namespace {

struct ThreeControllers {
  static SimScenario scenario() { return simTwoRichControllersAndAnOlderOne(); }
  static ClassKeys classKeys() { return RichControllers::classKeys(); }
};

class ThirdControllerWalk : public KalvorinHost<ThreeControllers> {
 protected:
  static void SetUpTestSuite() {
    KalvorinHost<ThreeControllers>::SetUpTestSuite();
    addDriveClasses(*broker);
  }
  // How many instances of the class name each controller, by its system's
  // name ("qelController_<n>") anywhere in the instance.
  static std::map<std::string, size_t> perController(const char* className) {
    std::map<std::string, size_t> counts;
    for (const std::string& instance : enumerated(kNs, className)) {
      for (const char* system : {"qelController_0", "qelController_1", "qelController_2"}) {
        if (instance.find(system) != std::string::npos) ++counts[system];
      }
    }
    return counts;
  }
};

TEST_F(ThirdControllerWalk, CountsFollowWhatEachControllerReports) {
  ASSERT_TRUE(eventually([] { return perController("QEL_InitiatorSCSIProtocolEndPoint").size() == 3; }));
  using Counts = std::map<std::string, size_t>;
  const Counts richOnly = {{"qelController_0", 4}, {"qelController_1", 4}};
  const Counts phys = {{"qelController_0", 14}, {"qelController_1", 14}};
  const Counts everyController = {{"qelController_0", 1}, {"qelController_1", 1}, {"qelController_2", 1}};
  const std::pair<const char*, Counts> cases[] = {
      {"QEL_SASInitiatorPort", richOnly},
      {"QEL_InitiatorSASPhy", phys},
      {"QEL_InitiatorSCSIProtocolEndPoint", everyController},
      {"QEL_InitiatorATAProtocolEndPoint", everyController},
      {"QEL_SASInitiatorPortSystemDevice", richOnly},
      {"QEL_SASPhySystemDevice", phys},
      {"QEL_InitiatorSCSIDeviceSAPImplementation", richOnly},
      {"QEL_InitiatorSCSIProtocolHostedAccessPoint", everyController},
      {"QEL_InitiatorATAProtocolHostedAccessPoint", everyController},
      {"QEL_InitiatorATASCSIBindsTo", everyController},
      {"QEL_DATargetPort", everyController},
      {"QEL_TargetSCSIProtocolEndPoint", everyController},
      {"QEL_DATargetPortSystemDevice", everyController},
      {"QEL_TargetSCSIDeviceSAPImplementation", everyController},
      {"QEL_TargetSCSIProtocolHostedAccessPoint", everyController},
      // The ports on drives whose PHY 0 is their connector's device 0.
      {"QEL_SASInitiatorPhyConcreteComponent", {{"qelController_0", 2}, {"qelController_1", 2}}},
  };
  for (const auto& c : cases) EXPECT_EQ(perController(c.first), c.second) << c.first;
}

}  // namespace
}  // namespace kalvorintest
