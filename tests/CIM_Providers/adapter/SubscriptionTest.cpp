// Subscriptions made and removed as each object manager in use sends them:
// removing one leaves every other delivering, and one made after a removal
// delivers. Each kind of object manager loads the library afresh, so each
// runs in a process of its own (see CMakeLists.txt).
#include <functional>
#include <thread>

#include "sim/cmpi/SimIndicationRequests.h"
#include "tests/CIM_Providers/adapter/ProviderTestSupport.h"

namespace cmpitest {
namespace {

class Subscriptions : public ::testing::TestWithParam<ObjectManagerKind> {};

TEST_P(Subscriptions, RemovingOneLeavesTheOthersDelivering) {
  LoadedProvider p;
  ASSERT_TRUE(p.host.loaded()) << p.host.error();
  p.createAll();
  SimIndicationRequests objectManager(p.broker, p.indication, GetParam(), kNs);
  // Two indication classes: one object manager activates a filter once per
  // class it selects.
  const std::vector<std::string> classes{"QEL_AlertIndication", "QEL_InstModification"};
  // Whether an indication that a provider thread hands over reaches the
  // object manager.
  auto reachesTheObjectManager = [&] {
    const size_t before = p.broker.indications().size();
    std::thread([&] { p.notify(kNs); }).join();
    return p.broker.indications().size() == before + 1;
  };
  struct Step {
    const char* what;
    std::function<CMPIrc()> request;
    bool delivers;
  } steps[] = {
      {"subscribe A", [&] { return objectManager.subscribe("A", classes); }, true},
      {"subscribe B", [&] { return objectManager.subscribe("B", classes); }, true},
      {"remove A", [&] { return objectManager.unsubscribe("A"); }, true},
      {"remove B", [&] { return objectManager.unsubscribe("B"); }, false},
      {"subscribe C", [&] { return objectManager.subscribe("C", classes); }, true},
  };
  for (const Step& step : steps) {
    ASSERT_EQ(step.request(), CMPI_RC_OK) << step.what;
    EXPECT_EQ(reachesTheObjectManager(), step.delivers) << step.what;
  }
  p.cleanUpEveryMI();
}

INSTANTIATE_TEST_SUITE_P(ObjectManagers, Subscriptions,
                         ::testing::Values(ObjectManagerKind::Sfcb, ObjectManagerKind::Pegasus),
                         [](const ::testing::TestParamInfo<ObjectManagerKind>& info) {
                           return info.param == ObjectManagerKind::Sfcb ? "Sfcb" : "Pegasus";
                         });

}  // namespace
}  // namespace cmpitest
