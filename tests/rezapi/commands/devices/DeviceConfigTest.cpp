// The device-configuration cache an open builds: physical devices, logical
// devices with their segments linked to the drives, the lookups over it and
// the bounds on what the controller reports.

#include "tests/rezapi/ContainerFixture.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"
#include "rezapi/exports/devices/RezPhyDevLocation.h"

STOR_NAMESPACE_BEGIN
uint32_t CT_GetSliceFromDriveHandle(REZAPI_CONTEXT* ctx, uint32_t handle, int mustExist, uint32_t* flag);
STOR_NAMESPACE_END

namespace adaptertest {
namespace {

class DeviceConfigTest : public ContainerTest {
 protected:
  void configure() {
    serial_ = 0x5E41;  // any owner: the device commands do not look at it
    volumeAndMirror(setup(0));
  }
};

TEST_F(DeviceConfigTest, TheOpenBuildsDrivesAndLogicalDevicesLinkedBySegments) {
  configure();
  openController(0);
  const RezQelIoAdapterConfig* config = ctx_->pQelIoConfig;
  ASSERT_NE(nullptr, config);
  ASSERT_EQ(4u, config->phyDevs.size());  // three drives and a slice without one
  ASSERT_EQ(2u, config->topLogDevs.size());
  const RezQelIoLogDevInfo& mirror = *config->topLogDevs[1];
  EXPECT_EQ(0x300u, mirror.id());
  ASSERT_EQ(2u, mirror.segments.size());
  EXPECT_EQ(config->phyDevs[0].get(), mirror.segments[0]->phyDev());
  EXPECT_EQ(config->phyDevs[1].get(), mirror.segments[1]->phyDev());
  EXPECT_EQ(2u, config->phyDevs[0]->segments.size());

  const uint32_t handle = handleOfSlice(0, 1);
  RezQelIoPhyDevInfo* drive = RezGetPhyDevFromHandle(ctx_, handle);
  ASSERT_NE(nullptr, drive);
  EXPECT_EQ(1u, CT_GetSliceFromDriveHandle(ctx_, handle, 1, nullptr));
  uint64_t size = 0, maxSize = 0;
  CT_GetSliceInfoNew64(ctx_, 1, &size, &maxSize, &handle);
  EXPECT_EQ(3872u, size);
  EXPECT_EQ(nullptr, RezGetPhyDevFromHandle(ctx_, 0xABCDEF));
  EXPECT_EQ(nullptr, RezGetPhyDevFromHandle(nullptr, handle));

  REZ_STORAGE_DEVICE address{};
  address.word[8] = 0x77;
  RezSetDeviceLocation(drive, &address);
  EXPECT_EQ(0u, address.word[0]);  // location kind 1 reads as 0
  EXPECT_EQ(0u, address.word[2]);
  EXPECT_EQ(1u, address.word[3]);
  EXPECT_EQ(0x77u, address.word[8]);
  drive->bytes[37] = 0;
  drive->bytes[68] = 0;  // bit 6 clear (the simulated drive's boot record sets it)
  drive->bytes[69] = 0x80;
  drive->bytes[70] = 0x01;
  RezSetDeviceLocation(drive, &address);
  EXPECT_EQ(1u, address.word[0]);
  EXPECT_EQ(1u, address.word[1]);
}

TEST_F(DeviceConfigTest, ControllersWithoutTheDeviceCommandsHaveNoCache) {
  openController(1);
  EXPECT_EQ(nullptr, ctx_->pQelIoConfig);
  EXPECT_EQ(31u, ctx_->GetQelIoConfig());
}

TEST_F(DeviceConfigTest, AControllerReportingTooManyDrivesYieldsAtMostTheListsRoom) {
  configure();
  openController(0);
  SimScript many;
  many.packets = SimScript::Packets::NoData;
  many.finalStatus = 218;
  many.data.assign(4 + 4 * 2000, 0);
  setRecordU32(many.data.data(), 0, 2000);
  for (uint32_t i = 0; i < 2000; ++i) setRecordU32(many.data.data(), 4 + 4 * i, 0x10000 + i);
  many.once = true;
  sim_.controller(0).engine().script(247, many);
  sim_.clearFibLog();
  EXPECT_EQ(12u, ctx_->GetQelIoConfig());
  EXPECT_EQ(1024u, sentCount(248));
  EXPECT_TRUE(ctx_->pQelIoConfig->phyDevs.empty());
  // A segment on a drive the configuration does not hold links to none.
  for (const auto& segment : ctx_->pQelIoConfig->topLogDevs[1]->segments) EXPECT_EQ(nullptr, segment->phyDev());
}

}  // namespace
}  // namespace adaptertest
