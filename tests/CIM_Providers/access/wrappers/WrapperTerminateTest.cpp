// A wrapper inside the library while another thread gives the library up:
// terminate waits for storlibGuard, so the wrapper finishes with the library
// and the next wrapper finds none (also under ThreadSanitizer).
#include <atomic>
#include <future>
#include <thread>

#include "CIM_Providers/access/wrappers/LogicalDriveWrappers.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"
#include "tests/CIM_Providers/access/wrappers/RecordingLibrary.h"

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
  std::promise<void> inside, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> terminated{false};
  bool terminatedWhileInside = true;
  library_.duringCall = [&] {
    inside.set_value();
    released.wait();
    terminatedWhileInside = terminated.load();
  };
  unsigned int result = 99;
  std::thread caller([&] {
    STORLIB_NS::Ret ret;
    result = rezifSetPMEnabled(_vdiskIdf{0, 1}, true, ret);
  });
  inside.get_future().wait();
  std::thread stopper([&] {
    gateway().terminate();
    terminated.store(true);
  });
  release.set_value();
  caller.join();
  stopper.join();
  library_.duringCall = nullptr;

  EXPECT_EQ(result, 0u);
  EXPECT_FALSE(terminatedWhileInside);
  EXPECT_TRUE(terminated.load());
  STORLIB_NS::Ret ret;
  EXPECT_EQ(rezifSetPMEnabled(_vdiskIdf{0, 1}, true, ret), 21u);
}

}  // namespace
}  // namespace accesstest
