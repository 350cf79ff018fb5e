// A drive failing on the simulated controller, seen with raw requests below
// the library: each receiver registered with the driver gets the
// controller's disk-failure notification naming the drive's handle, and the
// drive no longer reports its capacity while the others still do.

#include <errno.h>

#include <cstdint>
#include <vector>

#include "rezapi/commands/devices/ScsiDevice.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "tests/support/SimFixture.h"

namespace transporttest {
namespace {

constexpr uint32_t kEventNotify = 1;
constexpr uint32_t kDiskFailure = 5;
constexpr uint32_t kPhysicalDeviceGroup = 2;
// The notification body starts 8 bytes into the AIF's data.
constexpr size_t kBody = FIB_HEADER_SIZE + 8;

class SimDriveFailureTest : public SimTest {
 protected:
  SimDriveFailureTest() : SimTest(SimScenario::arrayDrives()) {}
  void SetUp() override { openChannel(true); }

  int fd() const { return ctx_.pCommContext->fd; }
  uint32_t registerReceiver() {
    unsigned char word[4] = {};
    EXPECT_EQ(0, sim_.ioctl(fd(), REZCTL_OPEN_GET_ADAPTER_FIB, word));
    return recordU32(word, 0);
  }
  // The receiver's next AIF; errno-style result (0, EAGAIN when none).
  int nextAif(uint32_t receiver, std::vector<unsigned char>& aif) {
    aif.assign(512, 0);
    unsigned char request[16] = {};
    setRecordU32(request, 0, receiver);
    setRecordU64(request, 8, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(aif.data())));
    return sim_.ioctl(fd(), REZCTL_GET_NEXT_ADAPTER_FIB, request) == 0 ? 0 : errno;
  }
  uint32_t handleOf(int drive) { return sim_.controller(0).handleOf(sim_.controller(0).spec().drives.at(drive)); }
  unsigned int readCapacity(int drive, uint32_t& blocks) {
    unsigned char reply[24] = {};
    const unsigned int status = SCSI_sendfib(&ctx_, handleOf(drive), SCSI_GET_DEVICE_CAPACITY, reply, sizeof reply, 0);
    blocks = recordU32(reply, 0);
    return status;
  }
};

TEST_F(SimDriveFailureTest, TheFailedDriveIsAnnouncedToEveryReceiverAndReportsNoCapacity) {
  ASSERT_GE(sim_.controller(0).spec().drives.size(), 2u);
  const uint32_t receivers[] = {registerReceiver(), registerReceiver()};
  uint32_t blocks = 0;
  ASSERT_EQ(REZ_STS_SUCCESS, readCapacity(1, blocks));
  EXPECT_EQ(sim_.controller(0).spec().drives[1].capacity, blocks);

  sim_.failDrive(0, 1);

  for (uint32_t receiver : receivers) {
    SCOPED_TRACE(receiver);
    std::vector<unsigned char> aif;
    ASSERT_EQ(0, nextAif(receiver, aif));
    EXPECT_EQ(kEventNotify, recordU32(aif.data(), FIB_HEADER_SIZE));
    EXPECT_EQ(kDiskFailure, recordU32(aif.data(), kBody));
    EXPECT_EQ(handleOf(1), recordU32(aif.data(), kBody + 4));      // word 1: the drive
    EXPECT_EQ(handleOf(1), recordU32(aif.data(), kBody + 124));    // the object word
    EXPECT_EQ(kPhysicalDeviceGroup, recordU32(aif.data(), kBody + 132));
    EXPECT_EQ(EAGAIN, nextAif(receiver, aif)) << "one event per failure";
  }
  EXPECT_NE(REZ_STS_SUCCESS, readCapacity(1, blocks));
  ASSERT_EQ(REZ_STS_SUCCESS, readCapacity(0, blocks));
  EXPECT_EQ(sim_.controller(0).spec().drives[0].capacity, blocks);
}

}  // namespace
}  // namespace transporttest
