// Re-reading one cached device replaces the record that another thread's
// walk reads on the same handle: each call holds the context for its whole
// run, so the walk sees either record whole and never a freed one.

#include <thread>

#include "tests/rezapi/exports/devices/DeviceInfoFixture.h"

namespace devicetest {
namespace {

TEST_F(CachedDeviceTest, RefreshWhileAnotherThreadWalks) {
  constexpr int kRounds = 40;
  std::thread walker([this] {
    for (int i = 0; i < kRounds; ++i) {
      unsigned int last = 0;
      EXPECT_EQ(3u, walk(RezGetStorageDeviceInfo, &last).size());
      EXPECT_EQ(REZ_STS_NO_MORE_DEVICES, last);
    }
  });
  const REZ_STORAGE_DEVICE sas = device(0, 1);
  for (int i = 0; i < kRounds; ++i) {
    REZ_STORAGE_DEVICE_INFO info{};
    EXPECT_EQ(1u, RezGetPhysicalDeviceInfo(handle_, &sas, &info));
    EXPECT_EQ(0xA1u, word(info, SDI_ATTRIBUTES));
  }
  walker.join();
}

}  // namespace
}  // namespace devicetest
