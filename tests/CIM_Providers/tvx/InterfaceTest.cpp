// The interface object: one instance, the routine table's lookup, the
// library object's life, and a teardown while a request is inside and
// another waits.
#include <atomic>
#include <chrono>
#include <thread>

#include "CIM_Providers/tvx/TvxTestSupport.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"
#include "RaidModel/Implementation/Harnoke/ZeltLib.h"

using namespace tvxtest;

namespace {

class TvxInterface : public TvxTest {
 protected:
  void SetUp() override {
    TvxTest::SetUp();
    seed(kSeededDriverWithInternalPool);
    TVXInterface::getInstance()->initialize(false, false);
  }
  void TearDown() override {
    TVXInterface::getInstance()->terminate();
    TvxTest::TearDown();
  }
};

TEST_F(TvxInterface, FirstCallsFromTwoThreadsGetOneObject) {
  TVXInterface* seen[2] = {nullptr, nullptr};
  std::thread a([&] { seen[0] = TVXInterface::getInstance(); });
  std::thread b([&] { seen[1] = TVXInterface::getInstance(); });
  a.join();
  b.join();
  ASSERT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0], seen[1]);
}

TEST_F(TvxInterface, RoutinesAreFoundByTheirExactName) {
  TVXInterface* tvx = TVXInterface::getInstance();
  CIMObjectPath path;
  CIMMethodParam in, out;
  EXPECT_EQ(tvx->execute(path, "GETROUTINELIST", in, out), 1u);
  EXPECT_EQ(out.getArgumentCount(), 0u);
  EXPECT_EQ(tvx->execute(path, "getRoutineList", in, out), 0u);
  CIMProperty* list = out.getArgumentByName("Routine_List");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getType(), PDT_STRING_ARRAY);
  std::vector<std::string> names;
  tvx->TVXGetSupportedRoutines(names);
  EXPECT_EQ(list->stringValue().m_data, names);
  EXPECT_EQ(names.back(), "getRoutineList");
}

TEST_F(TvxInterface, InitializeWithoutListenerFillsTheLibraryAndTerminateReleasesIt) {
  TVXInterface* tvx = TVXInterface::getInstance();
  EXPECT_EQ(tvx->initialize(false, false), 0u);
  {
    TvxLibraryLock lock;
    EXPECT_NE(tieringAdapter(), nullptr);
  }
  EXPECT_EQ(tvx->terminate(), 0u);
  // The library object is made afresh; its tree is read again.
  EXPECT_EQ(tvx->initialize(false, false), 0u);
  TvxLibraryLock lock;
  EXPECT_NE(tieringAdapter(), nullptr);
}

CIMMethodParam volumeArgument() {
  CIMMethodParam in;
  in.addArgument(CIMProperty("VirtualVolumeId", CIMValue<unsigned int>(20u, false, false), false, PDT_UINT32, false));
  return in;
}

// A request is inside the library lock when terminate begins, and a method
// waits for the lock: terminate waits for the request inside, which completes
// with its library. Whichever of the two waiting runs first, the method ends
// with its library or is refused, and once terminate has returned every
// request is refused before it reaches a routine or the driver, and none
// makes a library again.
TEST_F(TvxInterface, TerminateWaitsForTheRequestInsideAndLaterRequestsAreRefused) {
  TvxLog log;
  TVXInterface* tvx = TVXInterface::getInstance();
  const CIMObjectPath service("h", "root/kyv/tvx/smi_15", "TVX_TierService", {});
  std::atomic<bool> stopped{false};
  std::thread stopper, waiting;
  _TVXIF_Return waitingResult = 99;
  {
    TvxLibraryLock inside;
    stopper = std::thread([&] {
      tvx->terminate();
      stopped = true;
    });
    waiting = std::thread([&] {
      CIMMethodParam out;
      waitingResult = tvx->execute(service, "GetVirtualVolumeStats", volumeArgument(), out);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(stopped.load());
    EXPECT_EQ(tvx->GetConfig(), 0u);
    EXPECT_NE(tieringAdapter(), nullptr);
  }
  stopper.join();
  waiting.join();
  EXPECT_TRUE(waitingResult == TVXIF_SUCCESS || waitingResult == TVXIF_FAILURE) << waitingResult;
  const long atStop = jovsim_journal_count();

  CIMMethodParam out;
  EXPECT_EQ(tvx->execute(service, "GetVirtualVolumeStats", volumeArgument(), out), TVXIF_FAILURE);
  EXPECT_EQ(out.getArgumentCount(), 0u);
  EXPECT_EQ(log.count("TVXInterface::execute - The interface is stopped: GetVirtualVolumeStats is refused"),
            waitingResult == TVXIF_FAILURE ? 2u : 1u);
  TVX_VirtualPool pools;
  CIMObjectPath poolPath("h", "root/kyv/tvx/smi_15", "TVX_VirtualPool", {});
  std::vector<CIMInstance> found;
  pools.enumerateInstances(poolPath, found, false);
  EXPECT_TRUE(found.empty());
  EXPECT_TRUE(log.has("TVXInterface::GetConfig - The interface is stopped: the configuration is not read"));
  {
    TvxLibraryLock lock;
    EXPECT_EQ(tvx->getVandrellProLib(), nullptr);
    EXPECT_EQ(tieringSystem(), nullptr);
  }
  EXPECT_EQ(journalCodesSince(atStop), "");

  // A start after it makes a library again.
  EXPECT_EQ(tvx->initialize(false, false), 0u);
  pools.enumerateInstances(poolPath, found, false);
  EXPECT_FALSE(found.empty());
}

}  // namespace
