// A RAID 50 made raw on six empty drives and destroyed raw (CT 17): its
// legs, which its creation numbered past the containers the host sees, go
// with it, so every drive is free again and may stand by as a spare.

#include <vector>

#include "sim/machine/SimFirmwareCodes.h"
#include "tests/sim/containers/SimRawContainerCommand.h"
#include "tests/sim/containers/SimRawCreation.h"
#include "tests/support/SimDrivesOfSizes.h"
#include "tests/support/SimFixture.h"

namespace transporttest {
namespace twoleveldeletion {

constexpr uint32_t kCreate = 237, kCreated = 112, kDestroy = 17, kDestroyed = 59;
constexpr uint32_t kAssign = 41, kSpareDone = 82;
constexpr uint32_t kDrives = 6;

SimScenario sixEmptyDrives() { return testsupport::arrayDrivesGrownTo(kDrives); }

class SimTwoLevelDeletionTest : public SimTest {
 protected:
  SimTwoLevelDeletionTest() : SimTest(sixEmptyDrives()) {}
  void SetUp() override { openChannel(true); }

  uint32_t send(uint32_t code, uint32_t w0, uint32_t w1 = 0, uint32_t w2 = 0, std::vector<uint8_t> payload = {}) {
    return RawContainerCommand::sendWords(sim_, ctx_.pCommContext->fd, code, w0, w1, w2, std::move(payload));
  }
  size_t presentContainers() {
    size_t n = 0;
    for (const SimContainer& c : sim_.controller(0).spec().containers.containers) n += c.present ? 1 : 0;
    return n;
  }
};

TEST_F(SimTwoLevelDeletionTest, ARaid50TakesItsLegsWithIt) {
  Creation raid50;
  raid50.code = kRaid50;
  raid50.legs = 2;
  raid50.number = 1;
  raid50.targets = {0, 1, 2, 3, 4, 5};
  ASSERT_EQ(send(kCreate, 0, 0, 0, raid50.payload()), kCreated);
  ASSERT_EQ(presentContainers(), 3u) << "the RAID 50 and its two legs";

  EXPECT_EQ(send(kDestroy, 1), kDestroyed);
  EXPECT_EQ(presentContainers(), 0u);
  for (uint32_t slice = 0; slice < kDrives; ++slice) {
    SCOPED_TRACE(slice);
    EXPECT_FALSE(sim_.controller(0).spec().containers.carriesContainer(slice));
    EXPECT_EQ(send(kAssign, 0x80000000u, slice, 0), kSpareDone) << "the drive is free to stand by";
  }
}

}  // namespace twoleveldeletion
}  // namespace transporttest
