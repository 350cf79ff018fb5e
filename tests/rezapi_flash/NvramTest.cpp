// The NVRAM operations: state, battery recondition and a new battery.

#include <gtest/gtest.h>

#include "rezapi_flash/FlashFixture.h"

namespace flashtest {
namespace {

// With this bit among the supported options, operation 2 is refused with 602, while operation 3
// still works.
constexpr uint32_t kNoSoftRecondition = 1u << 9;

// Not all values pass straight through: NVRAM state 9 becomes 4, and battery states 1, 3 and 4
// become 2, 3 and 1, while 2 and 7 give 0.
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
    // Filled with 9, so the zeros expected in out[2] and out[3] must have been written by the
    // call.
    unsigned int out[5] = {9, 9, 9, 9, 9};
    ASSERT_EQ(1u, RezNvram(ro_, 0, out));
    EXPECT_EQ(c.out0, out[0]) << c.nvram;
    EXPECT_EQ(c.out1, out[1]) << c.battery;
    EXPECT_EQ(0u, out[2]);
    EXPECT_EQ(0u, out[3]);
  }
  EXPECT_EQ(std::vector<uint32_t>(5, 1), flash().nvramOperations);
}

TEST_F(FlashTest, NvramOperationsCheckAccessOptionsAndTheControllerAnswer) {
  // The last element is input: operation 3 takes the new battery's value from it, and 0x1234
  // arrives at the controller below.
  unsigned int out[5] = {0, 0, 0, 0, 0x1234};
  EXPECT_EQ(REZ_STS_CHANGE_ACCESS_REQUIRED, RezNvram(ro_, 2, out));
  EXPECT_EQ(REZ_STS_CHANGE_ACCESS_REQUIRED, RezNvram(ro_, 3, out));
  EXPECT_EQ(REZ_STS_INVALID_OPERATION, RezNvram(rw_, 4, out));
  // All three refusals came before anything was sent.
  EXPECT_TRUE(flash().nvramOperations.empty());

  EXPECT_EQ(1u, RezNvram(rw_, 2, out));
  flash().nvramBusy = 1;
  EXPECT_EQ(167u, RezNvram(rw_, 2, out));
  // Busy is still set here, so this also shows that an error (166) outranks busy (167).
  flash().nvramError = 1;
  EXPECT_EQ(166u, RezNvram(rw_, 2, out));
  EXPECT_EQ(166u, RezNvram(rw_, 0, out));
  // Operation 2 reaches the controller as 10 and operation 0 as 1; the calls that failed are
  // logged too.
  EXPECT_EQ((std::vector<uint32_t>{10, 10, 10, 1}), flash().nvramOperations);

  EXPECT_EQ(1u, RezNvram(rw_, 3, out));
  EXPECT_EQ(0x1234, flash().newBattery);

  const uint32_t options = info().supportedOptions();
  info().setU32(GI_SUPPORTED_OPTIONS, options | kNoSoftRecondition);
  EXPECT_EQ(602u, RezNvram(rw_, 2, out));
  EXPECT_EQ(1u, RezNvram(rw_, 3, out));
  info().setU32(GI_ADAPTER_TYPE, 18);
  EXPECT_EQ(601u, RezNvram(rw_, 3, out));
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezNvram(rw_, 0, nullptr));
}

TEST_F(FlashTest, NewBatteryFailureIsReportedAsSuch) {
  // This prepared device reply makes operation 3 fail with its own status, 535.
  sim_.controller(0).spec().firmware.deviceReplies[0xF0000] = {5, 0};
  unsigned int out[5] = {};
  EXPECT_EQ(535u, RezNvram(rw_, 3, out));
}

}  // namespace
}  // namespace flashtest
