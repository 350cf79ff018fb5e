// The storage gateway's fill of the instance cache over the simulated
// controllers, and its stop. The first suite must run first in this program:
// nothing ever sets the not-initialized flag again once a fill found a
// controller.
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "CIM_Providers/access/builders/ControllerBuilders.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"

namespace accesstest {
namespace {

class GatewayWithoutControllers : public GatewayTest {
 protected:
  GatewayWithoutControllers() : GatewayTest(STORLIB_NS::rezsim::SimScenario()) {}
};

TEST_F(GatewayWithoutControllers, AFillThatFindsNoControllerAnswers9AndStaysNotInitialized) {
  EXPECT_EQ(gateway().initialize(true, true, false, false), StorageGateway::kNoControllers);
  EXPECT_TRUE(log.has(LogCapture::error("[ORUIF] No Controllers Found!")));
  EXPECT_TRUE(QelREZInterface::isNotInitialized());
  EXPECT_EQ(gateway().controllerCount(), 0u);
  EXPECT_TRUE(instancesOf(readingSide(), QEL_OBJ_CONTROLLER).empty());
}

TEST_F(GatewayTest, TheFirstFillStoresOneControllerInstanceEachInOrderOnBothSides) {
  EXPECT_EQ(gateway().initialize(true, true, false, false), 0u);
  EXPECT_FALSE(QelREZInterface::isNotInitialized());
  EXPECT_TRUE(log.has(LogCapture::debug("QelREZInterface::initialize() - Setting the Not Initialized to FALSE")));
  EXPECT_TRUE(log.has(LogCapture::fatal("[ORUIF]BUILD_NUMBER         :   0")));
  EXPECT_EQ(gateway().controllerCount(), 2u);
  for (QelCacheManager* side : {&readingSide(), &buildingSide()}) {
    const std::vector<CIMInstance> controllers = instancesOf(*side, QEL_OBJ_CONTROLLER);
    ASSERT_EQ(controllers.size(), 2u);
    EXPECT_EQ(csName(controllers[0]), "qelController_0");
    EXPECT_EQ(csName(controllers[1]), "qelController_1");
  }
  // A second fill replaces the controllers rather than adding to them.
  EXPECT_EQ(gateway().initialize(true, true, false, false), 0u);
  EXPECT_EQ(instancesOf(readingSide(), QEL_OBJ_CONTROLLER).size(), 2u);
}

// A fill outside a cache update writes the reading side; after an earlier
// fill that is not the side marked latest, and the copy ending the fill must
// still start from what it built, not from the other, stale side.
TEST_F(GatewayTest, EachFillLeavesBothSidesWithWhatItBuilt) {
  QelCacheManager* other = &readingSide();
  ASSERT_EQ(gateway().initialize(true, true, false, false), 0u);
  QelCacheManager* next = &readingSide();  // the side the next fill writes
  ASSERT_NE(next, other);
  for (int fill = 0; fill < 3; ++fill) {
    other->flushCache();  // whatever the other side holds is not this fill's
    ASSERT_EQ(gateway().initialize(true, true, false, false), 0u);
    for (QelCacheManager* side : {next, other}) {
      EXPECT_EQ(instancesOf(*side, QEL_OBJ_CONTROLLER).size(), 2u) << fill;
      EXPECT_GT(countOf(*side, QEL_OBJ_PHYSICAL_DEVICE), 0u) << fill;
    }
    std::swap(next, other);
    ASSERT_EQ(&readingSide(), next);
  }
}

TEST_F(GatewayTest, ARefreshKeepsTheSettingsAndAJobsOnlyRefreshStoresNoController) {
  ASSERT_EQ(gateway().initialize(true, true, false, false), 0u);
  rezCIMInstanceWrapper setting;
  setting.rezAddProp<std::string>("InstanceID", "0_CreatedByAClient", true, true);
  for (uint32_t type : {15u, 16u, 17u}) buildingSide().addObjInstance(typeOf(type), setting);
  // The first fill stored one fixed setting per supported RAID type.
  const size_t fixedSettings = countOf(buildingSide(), 15u);
  ASSERT_GT(fixedSettings, 1u);
  rezCIMInstanceWrapper enclosure;
  enclosure.rezAddProp<std::string>("Tag", "0_0_7", true, true);
  buildingSide().addObjInstance(QEL_OBJ_ENCLOSURE, enclosure);

  // Jobs only: the building side keeps everything but the jobs, and no
  // controller instance is stored anew.
  EXPECT_EQ(refresh(true), 0u);
  EXPECT_EQ(countOf(readingSide(), QEL_OBJ_ENCLOSURE), 1u);
  EXPECT_EQ(instancesOf(readingSide(), QEL_OBJ_CONTROLLER).size(), 2u);

  // A full refresh clears the rebuilt types (the enclosure is gone: this
  // simulator has none) but never the settings.
  EXPECT_EQ(refresh(false), 0u);
  for (QelCacheManager* side : {&readingSide(), &buildingSide()}) {
    EXPECT_EQ(countOf(*side, 15u), fixedSettings);
    for (uint32_t type : {16u, 17u}) EXPECT_EQ(countOf(*side, type), 1u) << type;
    EXPECT_EQ(countOf(*side, QEL_OBJ_ENCLOSURE), 0u);
    EXPECT_EQ(instancesOf(*side, QEL_OBJ_CONTROLLER).size(), 2u);
  }
  // The drives' type exists after a refresh even when no drive was stored.
  std::vector<CIMInstance> drives;
  EXPECT_EQ(readingSide().getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "", {}, false, drives), 0u);
}

TEST_F(GatewayTest, AfterTerminateAFillAnswers21AndTheGuardIsFreeForAnotherThread) {
  ASSERT_EQ(gateway().initialize(true, true, false, false), 0u);
  EXPECT_EQ(gateway().terminate(), 0u);
  EXPECT_EQ(gateway().terminate(), 0u);
  EXPECT_EQ(gateway().library(), nullptr);

  EXPECT_EQ(gateway().initialize(false, false, true, false), static_cast<uint32_t>(REZIF_NO_LIBRARY));
  bool taken = false;
  std::thread other([&] {
    taken = KyvMutexLock(QelREZInterface::storlibGuardHandle()) == KYV_SUCCESS;
    if (taken) KyvMutexUnlock(QelREZInterface::storlibGuardHandle());
  });
  other.join();
  EXPECT_TRUE(taken);
  // The builders refuse to run without a library.
  rezCIMInstanceWrapper instance;
  EXPECT_THROW(updateAdapterinfo(0, instance, false, false, false), _REZIF_Return);
  EXPECT_EQ(instance.getPropertyCount(), 18u);
}

// A rebuild holds the guard; terminate waits for it, so the rebuild never
// loses its library half-way, and no rebuild after the stop reaches one.
TEST_F(GatewayTest, TerminateWaitsForARebuildThatHoldsTheGuard) {
  ASSERT_EQ(gateway().initialize(true, true, false, false), 0u);
  ASSERT_EQ(KyvMutexLock(QelREZInterface::storlibGuardHandle()), KYV_SUCCESS);
  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    gateway().terminate();
    stopped = true;
  });
  // The rebuild (this thread) still has its library while it holds the guard.
  for (int i = 0; i < 50 && !stopped.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(stopped.load());
  EXPECT_NE(gateway().library(), nullptr);
  EXPECT_EQ(gateway().initialize(false, false, true, false), 0u);  // the guard is recursive
  KyvMutexUnlock(QelREZInterface::storlibGuardHandle());
  stopper.join();
  EXPECT_TRUE(stopped.load());
  EXPECT_EQ(gateway().library(), nullptr);
  EXPECT_EQ(gateway().initialize(false, false, true, false), static_cast<uint32_t>(REZIF_NO_LIBRARY));
}

TEST_F(GatewayTest, RoutineNamesAndObserverRegistrationAnswerZero) {
  std::vector<std::string> names{"stale"};
  EXPECT_EQ(gateway().REZGetSupportedRoutines(names), 0u);
  ASSERT_EQ(names.size(), kRoutineRows);
  EXPECT_EQ(names.front(), "AddDriveToVandrellPool");
  EXPECT_EQ(names.back(), "upgradeSATADriveMicrocode");
  RecordingObserver observer;
  EXPECT_EQ(gateway().registerForNotification(typeOf(14), &observer), 0u);
  EXPECT_TRUE(log.has(LogCapture::info("Plugin registration of type:14")));
}

TEST_F(GatewayTest, TheEnumerationCallbacksActOnSuccessOnly) {
  unsigned long count = 0;
  _tagREZ_ADAPTER_ENUM_INFO record{};
  EXPECT_EQ(rezCountAdapterCallback(REZ_STS_SUCCESS, &record, &count), 1u);
  EXPECT_EQ(rezCountAdapterCallback(REZ_STS_NO_MORE_DEVICES, &record, &count), 1u);
  EXPECT_EQ(rezCountAdapterCallback(REZ_STS_SUCCESS, &record, nullptr), 1u);
  EXPECT_EQ(count, 1u);
  std::vector<_tagREZ_ADAPTER_ENUM_INFO> records;
  EXPECT_EQ(rezEnumAdapterCallback(REZ_STS_SUCCESS, &record, &records), 1u);
  EXPECT_EQ(rezEnumAdapterCallback(REZ_STS_NO_MORE_DEVICES, &record, &records), 1u);
  EXPECT_EQ(records.size(), 1u);

  int controllers = -1;
  EXPECT_EQ(rezifGetControllerCount(controllers), 3u);
  EXPECT_EQ(controllers, 0);
  ASSERT_EQ(gateway().initialize(true, true, false, false), 0u);
  EXPECT_EQ(rezifGetControllerCount(controllers), 0u);
  EXPECT_EQ(controllers, 2);
}

}  // namespace
}  // namespace accesstest
