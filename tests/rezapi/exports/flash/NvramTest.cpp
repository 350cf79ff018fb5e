// The NVRAM operations: state, orphan cache data, battery recondition and a
// new battery.

#include <gtest/gtest.h>

#include <map>

#include "rezapi/exports/containers/change/RezContainerCache.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "tests/rezapi/exports/flash/FlashFixture.h"

namespace flashtest {
namespace {

// Drives RezNvram, whose second argument selects the operation: 0 reports the states, 1 discards
// orphan cache data, 2 reconditions the battery and 3 announces a new one. The tests compare the
// returned status and the five-word array with what reached the simulator, which records the NVRAM
// operation codes in order. The orphan tests add containers and cache buffers, and also call the
// exports that find and release such buffers directly.
constexpr uint32_t kNoSoftRecondition = 1u << 9;

TEST_F(FlashTest, NvramStateAndBatteryStateAreMapped) {
  struct Case {
    uint32_t nvram;
    uint32_t battery;
    unsigned int out0;
    unsigned int out1;
  } cases[] = {{0, 1, 0, 2}, {3, 3, 3, 3}, {4, 4, 4, 1}, {9, 2, 4, 0}, {2, 7, 2, 0}};
  for (const Case& c : cases) {
    flash().nvramState = c.nvram;
    flash().batteryState = c.battery;
    // The nines show that the call itself clears words 2 and 3.
    unsigned int out[5] = {9, 9, 9, 9, 9};
    ASSERT_EQ(1u, RezNvram(ro_, 0, out));
    EXPECT_EQ(c.out0, out[0]) << c.nvram;
    EXPECT_EQ(c.out1, out[1]) << c.battery;
    EXPECT_EQ(0u, out[2]);
    EXPECT_EQ(0u, out[3]);
  }
  // Each of the five state requests reached the controller as operation code 1.
  EXPECT_EQ(std::vector<uint32_t>(5, 1), flash().nvramOperations);
}

TEST_F(FlashTest, NvramOperationsCheckAccessOptionsAndTheControllerAnswer) {
  unsigned int out[5] = {0, 0, 0, 0, 0x1234};
  EXPECT_EQ(REZ_STS_CHANGE_ACCESS_REQUIRED, RezNvram(ro_, 2, out));
  EXPECT_EQ(REZ_STS_CHANGE_ACCESS_REQUIRED, RezNvram(ro_, 3, out));
  EXPECT_EQ(REZ_STS_INVALID_OPERATION, RezNvram(rw_, 4, out));
  // The three refusals above came before anything was sent.
  EXPECT_TRUE(flash().nvramOperations.empty());

  EXPECT_EQ(1u, RezNvram(rw_, 2, out));
  flash().nvramBusy = 1;
  EXPECT_EQ(167u, RezNvram(rw_, 2, out));
  flash().nvramError = 1;
  // The busy flag is still set, so the error takes precedence over it.
  EXPECT_EQ(166u, RezNvram(rw_, 2, out));
  EXPECT_EQ(166u, RezNvram(rw_, 0, out));
  // Reconditioning is sent as code 10. The busy and failed requests are listed too, since the
  // controller had received them before it answered.
  EXPECT_EQ((std::vector<uint32_t>{10, 10, 10, 1}), flash().nvramOperations);

  EXPECT_EQ(1u, RezNvram(rw_, 3, out));
  // For operation 3 the last word of the array is input: it is handed on to the controller.
  EXPECT_EQ(0x1234, flash().newBattery);

  const uint32_t options = info().supportedOptions();
  info().setU32(GI_SUPPORTED_OPTIONS, options | kNoSoftRecondition);
  // This option blocks reconditioning only; a new battery is still accepted until the adapter type
  // becomes 18.
  EXPECT_EQ(602u, RezNvram(rw_, 2, out));
  EXPECT_EQ(1u, RezNvram(rw_, 3, out));
  info().setU32(GI_ADAPTER_TYPE, 18);
  EXPECT_EQ(601u, RezNvram(rw_, 3, out));
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezNvram(rw_, 0, nullptr));
}

// Container 1 exists and holds cache buffers; container 4 does not exist and
// its buffers are orphans.
class OrphanCacheTest : public FlashTest {
 protected:
  void SetUp() override {
    FlashTest::SetUp();
    SimContainer one;
    one.number = 1;
    one.uid = 0x100;
    containers().containers = {one};
    // Keyed by container number. Only the entry of container 4 has no matching container.
    containers().cacheBuffers = {{1, 3}, {4, 7}};
  }
  SimContainerSetup& containers() { return sim_.controller(0).spec().containers; }
  std::map<uint32_t, uint32_t>& buffers() { return containers().cacheBuffers; }
};

TEST_F(OrphanCacheTest, OrphanBuffersAreReportedAndReleasedOnlyWhenAsked) {
  EXPECT_EQ(1u, RezAreThereOphanRawBuffers(ro_, 0));
  EXPECT_EQ((std::map<uint32_t, uint32_t>{{1, 3}, {4, 7}}), buffers());

  EXPECT_EQ(1u, RezAreThereOphanRawBuffers(rw_, 1));
  EXPECT_EQ((std::map<uint32_t, uint32_t>{{1, 3}}), buffers());
  // The result says whether orphans were found, so a second pass after the release gives 0.
  EXPECT_EQ(0u, RezAreThereOphanRawBuffers(rw_, 1));
  EXPECT_EQ((std::map<uint32_t, uint32_t>{{1, 3}}), buffers());
}

TEST_F(OrphanCacheTest, ReleasingOneContainerNeedsChangeAccessAndGivesResultWordOne) {
  tag_REZ_CONTAINER four{4, 0, 0};
  unsigned int result = 9;
  EXPECT_EQ(REZ_STS_CHANGE_ACCESS_REQUIRED, RezReleaseContainerCache(ro_, &four, &result));
  EXPECT_EQ(2u, buffers().size());
  EXPECT_EQ(1u, RezReleaseContainerCache(rw_, &four, &result));
  EXPECT_EQ(0u, result);
  // The result pointer may be null, and releasing a container whose buffers are already gone still
  // succeeds.
  EXPECT_EQ(1u, RezReleaseContainerCache(rw_, &four, nullptr));
  EXPECT_EQ((std::map<uint32_t, uint32_t>{{1, 3}}), buffers());

  SimScript refused;
  refused.r[0] = 5;
  sim_.controller(0).engine().script(132, refused);
  EXPECT_EQ(328u, RezReleaseContainerCache(rw_, &four, nullptr));
}

TEST_F(OrphanCacheTest, NvramStateReportsOrphanDataAndOperationOneDiscardsIt) {
  flash().nvramState = 1;
  unsigned int out[5] = {};
  ASSERT_EQ(1u, RezNvram(ro_, 0, out));
  // State 1 is reported as 2 while orphan data exist, and as 1 once they are discarded.
  EXPECT_EQ(2u, out[0]);

  EXPECT_EQ(REZ_STS_CHANGE_ACCESS_REQUIRED, RezNvram(ro_, 1, out));
  EXPECT_EQ(2u, buffers().size());
  EXPECT_EQ(1u, RezNvram(rw_, 1, out));
  EXPECT_EQ((std::map<uint32_t, uint32_t>{{1, 3}}), buffers());
  // Only the state request reached the NVRAM.
  EXPECT_EQ(std::vector<uint32_t>{1}, flash().nvramOperations);

  ASSERT_EQ(1u, RezNvram(ro_, 0, out));
  EXPECT_EQ(1u, out[0]);
}

TEST_F(OrphanCacheTest, RefusedCacheStatisticsArePassedOn) {
  SimScript refused;
  refused.r[0] = 5;
  sim_.controller(0).engine().script(112, refused);
  unsigned int out[5] = {};
  // A failed scan returns its status through the same value that otherwise says 0 or 1, so callers
  // must not take every nonzero result for orphans found.
  EXPECT_EQ(329u, RezAreThereOphanRawBuffers(rw_, 1));
  EXPECT_EQ(329u, RezNvram(rw_, 1, out));
  EXPECT_EQ(2u, buffers().size());
  // The state report goes on without the scan.
  flash().nvramState = 3;
  ASSERT_EQ(1u, RezNvram(ro_, 0, out));
  EXPECT_EQ(3u, out[0]);
}

TEST_F(FlashTest, NewBatteryFailureIsReportedAsSuch) {
  sim_.controller(0).spec().firmware.deviceReplies[0xF0000] = {5, 0};
  unsigned int out[5] = {};
  EXPECT_EQ(535u, RezNvram(rw_, 3, out));
}

}  // namespace
}  // namespace flashtest
