// The provider's profile references under the test object manager imitating
// an OpenPegasus that holds the staged profile classes in its interop
// namespace and answers for its namespaces in root/interop too: they name
// the namespace that holds the profiles.
#include <string>
#include <vector>

#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"
#include "tests/CIM_Providers/kalvorin/StagedClasses.h"

namespace kalvorintest {
namespace {

constexpr const char* kPegasusInterop = "root/PG_InterOp";

struct PegasusAnsweringInRootInterop : RichControllers {
  static void prepare(SimProviderHost& host) {
    SimBroker& broker = host.broker();
    loadStagedClasses(broker, STAGED_CLASS_DIR, CIM_SCHEMA_DIR, kNs, kPegasusInterop);
    broker.imitate(ObjectManagerKind::Pegasus);
    broker.setInstanceNames("root/interop", "CIM_Namespace",
                            {{{"Name", "root/interop"}}, {{"Name", kPegasusInterop}}, {{"Name", kNs}}});
  }
};
using InteropUnderPegasus = KalvorinHost<PegasusAnsweringInRootInterop>;

TEST_F(InteropUnderPegasus, ProfileReferencesNameTheNamespaceHoldingTheProfiles) {
  ASSERT_TRUE(storageSideIsUp());
  const std::vector<std::string> conformances = enumerated(kNs, "QEL_ControllerComputerSystemConformsToProfile");
  ASSERT_FALSE(conformances.empty());
  for (const std::string& conformance : conformances) {
    EXPECT_NE(conformance.find("/root/PG_InterOp:QEL_RegisteredProfile."), std::string::npos) << conformance;
    EXPECT_EQ(conformance.find("root/interop:"), std::string::npos) << conformance;
  }
}

}  // namespace
}  // namespace kalvorintest
