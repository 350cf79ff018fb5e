// Host-driven drive blinking on both controller kinds: cycles counted down,
// a stop that takes effect at the end of a cycle, unknown drives refused, a
// drive whose capacity cannot be read, and a manager that waits for its
// workers.

#include "tests/rezapi/AdapterFixture.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/commands/devices/ScsiDevice.h"

namespace adaptertest {
namespace {

class BlinkTest : public AdapterTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ASSERT_EQ(1u, open(GetParam() == 0 ? "kes0" : "kes1", REZ_ACC_READ_ONLY, &handle_));
    ctx_ = context(handle_);
  }
  void TearDown() override { EXPECT_EQ(1u, RezCloseAdapter(handle_)); }

  REZ_STORAGE_DEVICE drive(uint32_t bus, uint32_t target) const {
    REZ_STORAGE_DEVICE d{};
    d.word[REZ_DEVICE_BUS] = bus;
    d.word[REZ_DEVICE_TARGET] = target;
    return d;
  }
  REZ_BLINK_MANAGER& manager() { return *ctx_->pBlinkManager; }
  // Blocks that looking drive `index` up reads before it blinks: the
  // failover count of its slice, where the controller is asked drive by drive.
  unsigned lookupReads(const REZ_STORAGE_DEVICE& d, int index) {
    const unsigned before = sim_.driveReads(GetParam(), index);
    EXPECT_EQ(1u, RezBlinkLookupDevice(ctx_, &d));
    return sim_.driveReads(GetParam(), index) - before;
  }

  // The waits follow the blink worker: its reads of the drive it blinks.
  ::testing::AssertionResult blinkEnded(const REZ_STORAGE_DEVICE& d, int index) {
    return eventually(
        {"the blink of drive " + std::to_string(index) + " to end", "reads of the drive"},
        [&] { return manager().IsDriveBlinking(&d) == 0; }, [&] { return sim_.driveReads(GetParam(), index); });
  }
  ::testing::AssertionResult driveRead(int index, unsigned count) {
    return eventually(
        {std::to_string(count) + " reads of drive " + std::to_string(index), "reads of the drive"},
        [&] { return sim_.driveReads(GetParam(), index) >= count; },
        [&] { return sim_.driveReads(GetParam(), index); });
  }

  void* handle_ = nullptr;
  REZAPI_CONTEXT* ctx_ = nullptr;
};

TEST_P(BlinkTest, CyclesRunDownAndTheEntryGoes) {
  const REZ_STORAGE_DEVICE d = drive(0, 1);
  const unsigned lookup = lookupReads(d, 1);
  const unsigned before = sim_.driveReads(GetParam(), 1);
  EXPECT_EQ(1u, manager().BlinkDrive(ctx_, &d, 2));
  EXPECT_EQ(1, manager().IsDriveBlinking(&d));
  ASSERT_TRUE(blinkEnded(d, 1));
  EXPECT_EQ(0u, manager().workers());
  EXPECT_EQ(before + lookup + 9u, sim_.driveReads(GetParam(), 1));  // three cycles of three reads
  EXPECT_EQ(0u, sim_.driveReads(GetParam(), 0));
}

TEST_P(BlinkTest, AStopEndsBlinkingUntilStoppedAndASecondStartOnlyChangesTheCount) {
  const REZ_STORAGE_DEVICE d = drive(0, 0);
  EXPECT_EQ(1u, manager().BlinkDrive(ctx_, &d, BLINK_UNTIL_STOPPED));
  ASSERT_TRUE(driveRead(0, 6));
  EXPECT_EQ(1u, manager().BlinkDrive(ctx_, &d, 5));
  EXPECT_EQ(1u, manager().workers());
  EXPECT_EQ(1u, manager().BlinkDrive(ctx_, &d, 0));
  ASSERT_TRUE(blinkEnded(d, 0));
  EXPECT_EQ(0u, sim_.driveReads(GetParam(), 0) % 3);
  const REZ_STORAGE_DEVICE idle = drive(0, 1);
  EXPECT_EQ(1u, manager().BlinkDrive(ctx_, &idle, 0));
  EXPECT_EQ(0, manager().IsDriveBlinking(&idle));
}

TEST_P(BlinkTest, UnknownDrivesAreRefusedAndUnreadableOnesCanBlinkAgainLater) {
  const REZ_STORAGE_DEVICE unknown = drive(0, 9);
  try {
    manager().BlinkDrive(ctx_, &unknown, 2);
    ADD_FAILURE() << "an unknown drive blinked";
  } catch (REZ_STATUS status) {
    // The device lookup's answer: not in the cached device list (10), or no
    // probe answer (12).
    EXPECT_EQ(GetParam() == 0 ? 10u : 12u, status);
  }
  EXPECT_EQ(0u, manager().workers());

  const REZ_STORAGE_DEVICE d = drive(0, 1);
  sim_.locked([&] { sim_.controller(GetParam()).spec().drives[1].capacity = 0; });
  EXPECT_EQ(1u, manager().BlinkDrive(ctx_, &d, 2));
  ASSERT_TRUE(eventually(
      {"the worker to end", "blink workers running"}, [&] { return manager().workers() == 0; },
      [&] { return manager().workers(); }));
  EXPECT_EQ(0, manager().IsDriveBlinking(&d));
  sim_.locked([&] { sim_.controller(GetParam()).spec().drives[1].capacity = 1000; });
  EXPECT_EQ(1u, manager().BlinkDrive(ctx_, &d, 0xFFFFFFFFu));
  ASSERT_TRUE(driveRead(1, 3));
}

TEST_P(BlinkTest, DestroyingTheManagerWaitsForEveryWorker) {
  const REZ_STORAGE_DEVICE first = drive(0, 0);
  const REZ_STORAGE_DEVICE second = drive(0, 1);
  const unsigned lookups[2] = {lookupReads(first, 0), lookupReads(second, 1)};
  const unsigned before[2] = {sim_.driveReads(GetParam(), 0), sim_.driveReads(GetParam(), 1)};
  EXPECT_EQ(1u, manager().BlinkDrive(ctx_, &first, BLINK_UNTIL_STOPPED));
  EXPECT_EQ(1u, manager().BlinkDrive(ctx_, &second, BLINK_UNTIL_STOPPED));
  EXPECT_EQ(2u, manager().workers());
  delete ctx_->pBlinkManager;  // returns only once both workers have ended
  ctx_->pBlinkManager = new REZ_BLINK_MANAGER();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(0u, (sim_.driveReads(GetParam(), i) - before[i] - lookups[i]) % 3) << i;
}

TEST_P(BlinkTest, TheSliceOfADriveComesFromItsDeviceHandle) {
  REZ_STORAGE_DEVICE d = drive(0, 1);
  const uint32_t handle = SCSI_GetInternalID(ctx_, &d);
  uint32_t flag = 9;
  EXPECT_EQ(1u, CT_GetSliceFromDriveHandle(ctx_, handle, 1, &flag));
  // The large-disk controller answers from its device configuration, which
  // sets no flag; the other asks the controller (CT 154).
  EXPECT_EQ(GetParam() == 0 ? 0u : 1u, flag);
  d = drive(1, 7);
  const uint32_t missing = RezApiGetDevtFromBLT(ctx_, 1, 7, 0);
  EXPECT_EQ(0xFFFFFFFFu, CT_GetSliceFromDriveHandle(ctx_, missing, 0, &flag));
  EXPECT_THROW(CT_GetSliceFromDriveHandle(ctx_, missing, 1, nullptr), REZ_STATUS);
}

INSTANTIATE_TEST_SUITE_P(BothControllers, BlinkTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 0 ? "Full" : "Older");
                         });

}  // namespace
}  // namespace adaptertest
