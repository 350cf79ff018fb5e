// A reader enumerating controllers on its own thread while the updating
// thread rebuilds, copies, flips and exits: the reader always sees a whole
// list, never an emptied or partly copied side.
#include <atomic>
#include <thread>

#include "tests/CIM_Providers/access/AccessTestSupport.h"

namespace accesstest {
namespace {

constexpr unsigned kControllers = 8;
constexpr int kRounds = 20;

void fill(QelCacheManager& side, unsigned readyDrives) {
  side.flushCache();
  for (unsigned n = 0; n < kControllers; ++n) {
    rezCIMInstanceWrapper controller = controllerInstance(n);
    controller.getPropertyByName("CSNoOfReadyDrives")->m_uint16Value.m_data[0] = static_cast<unsigned short>(readyDrives);
    side.addObjInstance(QEL_OBJ_CONTROLLER, controller);
  }
}

TEST_F(CacheTest, ReadersNeverSeeAPartialSideDuringARebuild) {
  fill(readingSide(), 0);
  fill(buildingSide(), 0);
  for (int round = 1; round <= kRounds; ++round) {
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<int> shortReads{0};
    // One round per reader, so that no reader holds a side across the next
    // rebuild's clearing of it.
    std::thread reader([&] {
      while (!stop.load() || reads.load() < 3) {
        std::vector<CIMInstance> out;
        const uint32_t code = QelCacheManager::getInstance(true)->getRepositoryObject(QEL_OBJ_CONTROLLER, "", {}, false, out);
        if (code != 0 || out.size() != kControllers) shortReads.fetch_add(1);
        reads.fetch_add(1);
      }
    });
    QelCacheManager::initCacheUpdate();
    fill(*QelCacheManager::getInstance(true), static_cast<unsigned>(round));
    QelCacheManager::copyNewCachetoOldCache();
    QelCacheManager::reverseCacheSwapFlag();
    QelCacheManager::exitCacheUpdate();
    stop.store(true);
    reader.join();
    EXPECT_EQ(shortReads.load(), 0) << "round " << round;
  }
  std::vector<CIMInstance> newest;
  ASSERT_EQ(readingSide().getRepositoryObject(QEL_OBJ_CONTROLLER, "", {}, false, newest), 0u);
  EXPECT_EQ(newest.at(0).getPropertyByName("CSNoOfReadyDrives")->getUint16Value().m_data.at(0), kRounds);
}

}  // namespace
}  // namespace accesstest
