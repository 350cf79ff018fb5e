// The provider with its real storage gateway and cache, loaded by the test
// object manager over two simulated controllers: the first fill at start-up
// and the controllers' cached view, under both key hand-overs.
#include <sys/stat.h>

#include "RaidLib/Util/SystemPaths.h"
#include "sim/ControllerSimulator.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimProviderHost.h"
#include "tests/support/TempDir.h"

namespace cmpitest {
namespace {

using namespace cmpisim;
using namespace qel::rezsim;

constexpr const char* kNs = "root/kyv/qel/smi_15";
constexpr const char* kView = "QEL_ControllerView";

TEST(StorageProvider, TheControllersOfTheFirstFillAreEnumeratedAndFoundByTheirKeys) {
  testsupport::TempDir root;
  for (const char* dir : {"var", "var/log", "var/lock", "tmp", "etc"}) mkdir(root.file(dir).c_str(), 0755);
  qel::setSystemRoot(root.path());
  ControllerSimulator simulator(SimScenario::bothProfiles());
  simulator.install();
  {
    SimBroker broker;
    SimProviderHost host(broker, STORAGE_TEST_PROVIDER, "Kalvorin");
    ASSERT_TRUE(host.loaded()) << host.error();
    reinterpret_cast<void (*)(const char*)>(host.symbol("cmpiTestSetRoot"))(root.path().c_str());
    CMPIInstanceMI* instances = host.createInstanceMI();
    ASSERT_NE(instances, nullptr);
    broker.addClassKeys(kView, {"CSCreationClassName", "CSName"});

    for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
      const std::string what = mode == SimBroker::KeyHandover::GoodValues ? "good values" : "every class key";
      broker.handKeysOver(mode);
      SimResult* all = broker.newResult();
      EXPECT_EQ(instances->ft->enumerateInstances(instances, broker.newContext(), &all->face,
                                                  broker.newPath(kNs, kView), nullptr)
                    .rc,
                CMPI_RC_OK)
          << what;
      const std::vector<std::string> found = all->ofKind("instance");
      ASSERT_EQ(found.size(), 2u) << what;
      EXPECT_NE(found[0].find("CSName:string=\"qelController_0\""), std::string::npos) << what;
      EXPECT_NE(found[1].find("CSName:string=\"qelController_1\""), std::string::npos) << what;

      for (const char* name : {"qelController_0", "qelController_1"}) {
        SimResult* one = broker.newResult();
        CMPIObjectPath* path = broker.newPath(
            kNs, kView,
            {{"CSCreationClassName", broker.text("QEL_ControllerComputerSystem")}, {"CSName", broker.text(name)}});
        EXPECT_EQ(instances->ft->getInstance(instances, broker.newContext(), &one->face, path, nullptr).rc,
                  CMPI_RC_OK)
            << what << " " << name;
        ASSERT_EQ(one->ofKind("instance").size(), 1u) << what << " " << name;
        EXPECT_NE(one->ofKind("instance")[0].find(std::string("CSName:string=\"") + name + "\""), std::string::npos)
            << what;
      }
      broker.endCall();
    }
    instances->ft->cleanup(instances, broker.newContext(), 1);
    EXPECT_EQ(broker.faults(), std::vector<std::string>{});
  }
  simulator.uninstall();
  qel::setSystemRoot("");
}

}  // namespace
}  // namespace cmpitest
