// A provider class takes its side once and reads several views from it; a
// refresh may flip the sides meanwhile, so that the next refresh builds on
// the very side the reader still holds. The reader must keep finding that
// side whole while the next refresh clears and rebuilds it.
#include <atomic>
#include <string>
#include <thread>

#include "CIM_Providers/access/gateway/StorlibGuardLock.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"

namespace accesstest {
namespace {

struct SideCounts {
  size_t controllers = 0;
  size_t drives = 0;
};

SideCounts countsOf(QelCacheManager& side) {
  return SideCounts{countOf(side, QEL_OBJ_CONTROLLER), countOf(side, QEL_OBJ_PHYSICAL_DEVICE)};
}

std::string describe(const SideCounts& counts) {
  return std::to_string(counts.controllers) + " controllers, " + std::to_string(counts.drives) + " drives";
}

TEST_F(GatewayTest, AReaderHoldingItsSideAcrossAFlipFindsItWholeWhileTheNextRefreshRebuildsIt) {
  ASSERT_EQ(gateway().initialize(true, true, false, false), 0u);
  const SideCounts whole = countsOf(readingSide());
  ASSERT_EQ(whole.controllers, 2u);
  ASSERT_GT(whole.drives, 0u);

  // Taken as the cached providers take it.
  QelCacheManager* held = nullptr;
  {
    StorlibGuardLock guard;
    held = QelCacheManager::getInstance(true);
  }
  ASSERT_EQ(refresh(false), 0u);
  ASSERT_NE(QelCacheManager::getInstance(true), held);  // the held side builds next

  std::atomic<bool> rebuilt{false};
  uint32_t refreshed = 0;
  std::thread processor([&] {
    refreshed = refresh(false);
    rebuilt.store(true);
  });
  std::string partial;
  int reads = 0;
  while (!rebuilt.load() || reads == 0) {
    const SideCounts seen = countsOf(*held);
    ++reads;
    if (seen.controllers != whole.controllers || seen.drives != whole.drives) {
      partial = describe(seen);
      break;
    }
  }
  processor.join();
  EXPECT_EQ(refreshed, 0u);
  EXPECT_EQ(partial, "") << "after " << reads << " reads";
  EXPECT_EQ(QelCacheManager::getInstance(true), held);
  EXPECT_EQ(describe(countsOf(*held)), describe(whole));
}

}  // namespace
}  // namespace accesstest
