// A wrapper inside the library while another thread gives the library up:
// terminate waits for storlibGuard, so the wrapper finishes with the library
// and the next wrapper finds none (also under ThreadSanitizer).
#include "CIM_Providers/access/wrappers/LogicalDriveWrappers.h"
#include "CIM_Providers/access/wrappers/SpareWrappers.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"
#include "tests/CIM_Providers/access/wrappers/RecordingLibrary.h"
#include "tests/CIM_Providers/access/wrappers/TerminateDuringCall.h"

namespace accesstest {
namespace {

class WrapperTerminateTest : public GatewayTest {
 protected:
  WrapperTerminateTest() : GatewayTest(STORLIB_NS::rezsim::simRichScenario(STORLIB_NS::rezsim::SimRichProfile::Classic)) {
    library_.StorLib::getSystemConfig();
    monitor_.library = &library_;
    EXPECT_EQ(gateway().initialize(true, true, false, false), 0u) << errorLog();
  }
  RecordingLibrary library_;
};

TEST_F(WrapperTerminateTest, TerminateWaitsForTheWrapperInsideTheLibrary) {
  unsigned int result = 99;
  EXPECT_FALSE(terminatedDuringCall(library_, gateway(), [&] {
    STORLIB_NS::Ret ret;
    result = rezifSetPMEnabled(_vdiskIdf{0, 1}, true, ret);
  }));
  EXPECT_EQ(result, 0u);
  STORLIB_NS::Ret ret;
  EXPECT_EQ(rezifSetPMEnabled(_vdiskIdf{0, 1}, true, ret), 21u);
}

// A release naming a drive gone from the tree (the vanished global spare's
// placeholder) reads the tree again before its checks, within the same hold
// of storlibGuard as its command: terminate, which gives the library and its
// tree up, waits for the read and for the command after it.
TEST_F(WrapperTerminateTest, TerminateWaitsForARequestReadingTheTreeAgain) {
  library_.afterReload = [this](STORLIB_NS::QelLib&) {
    if (library_.duringCall) library_.duringCall();
  };
  unsigned int result = 99;
  EXPECT_FALSE(terminatedDuringCall(library_, gateway(), [&] {
    _pdiskIdf gone{0, 1, 3};
    STORLIB_NS::Ret ret;
    result = rezifUnassignGlobalSpare(gone, ret);
  }));
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(library_.operations(), (std::vector<std::string>{"getSystemConfig", "deleteHotSpare", "getSystemConfig"}));
}

}  // namespace
}  // namespace accesstest
