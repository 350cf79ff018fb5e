// The block-services and job classes walked through the strict test object
// manager over the real storage side of two simulated rich controllers:
// each controller's storage configuration service and capabilities are
// listed, named and got back, each controller reaches its service and each
// service its capabilities through the computed associations, from either
// end, and the job classes answer what the controllers run.
#include "sim/cmpi/BlockServicesClassList.h"
#include "tests/CIM_Providers/kalvorin/ClassWalk.h"

namespace kalvorintest {
namespace {

using namespace cmpisim;

class BlockServicesWalk : public ClassWalk<KalvorinProvider> {
 protected:
  static void SetUpTestSuite() {
    ClassWalk::SetUpTestSuite();
    addBlockServicesClasses(*broker);
  }
};

TEST_F(BlockServicesWalk, EveryClassNamesWhatItListsAndGetsItBack) {
  ASSERT_TRUE(storageSideIsUp());
  for (const SimClassRow& row : blockServicesClassRows()) {
    if (isAssociation(row)) continue;
    const std::vector<std::string> all = namedAndGotBack(row.className);
    const std::string className = row.className;
    if (className.find("Job") == std::string::npos) EXPECT_EQ(all.size(), 2u) << className;
  }
}

TEST_F(BlockServicesWalk, EachControllerReachesItsServiceAndCapabilities) {
  ASSERT_TRUE(storageSideIsUp());
  for (const SimClassRow& row : blockServicesClassRows()) {
    if (!isAssociation(row)) continue;
    const std::vector<std::string> pairs = pairNames(row);
    const std::string className = row.className;
    // No job names an affected or owning element.
    if (className.find("Job") != std::string::npos) {
      EXPECT_TRUE(pairs.empty()) << className;
      continue;
    }
    ASSERT_EQ(pairs.size(), 2u) << className;
    for (const std::string& pair : pairs) expectSeenFromBothEnds(row, pair);
  }
  CMPIObjectPath* controller = broker->newPath(kNs, "QEL_ControllerComputerSystem",
                                               {{"CreationClassName", broker->text("QEL_ControllerComputerSystem")},
                                                {"Name", broker->text("qelController_1")}});
  const std::vector<std::string> services = associatorNames(controller, "QEL_StorageConfigurationServiceHostedService");
  ASSERT_EQ(services.size(), 1u);
  EXPECT_NE(services[0].find("Name:string=\"StorageConfigurationService_1\""), std::string::npos) << services[0];
  const std::vector<std::string> capabilities =
      associatorNames(pathOf(services[0]), "QEL_StorageConfigurationServiceElementCapabilities");
  ASSERT_EQ(capabilities.size(), 1u);
  EXPECT_NE(capabilities[0].find("InstanceID:string=\"StorageConfigurationCapabilities_1\""), std::string::npos)
      << capabilities[0];
  const std::vector<std::string> back =
      associatorNames(pathOf(capabilities[0]), "QEL_StorageConfigurationServiceElementCapabilities");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_NE(back[0].find("SystemName:string=\"qelController_1\""), std::string::npos) << back[0];
}

}  // namespace
}  // namespace kalvorintest
