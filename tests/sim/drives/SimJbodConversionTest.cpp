// The JBOD conversion (CT 242, back with CT 243) sent raw to the rich
// controller with JBOD support, below the library: a drive that holds a
// logical drive or is a spare stays the controller's; a drive that holds
// nothing is passed to the host, and the device probe shows it as the only
// drive the host may see (peripheral qualifier 0), until it is given back.

#include <vector>

#include "sim/scenarios/SimRichScenario.h"
#include "tests/sim/drives/SimRichWithJbods.h"
#include "tests/sim/containers/SimRawContainerCommand.h"
#include "tests/sim/scenarios/SimRawDeviceRequests.h"

namespace transporttest {
namespace jbodconversion {

using L = SimRichLayout;

constexpr uint32_t kCreate = 242, kDelete = 243, kCreated = 403, kDeleted = 405;
constexpr uint8_t kQualifierBits = 0xE0;

class SimJbodConversionTest : public SimRawDeviceRequests {
 protected:
  SimJbodConversionTest() : SimRawDeviceRequests(simRichWithJbods()) {}

  uint32_t send(uint32_t code, uint32_t slice) {
    RawContainerCommand command;
    command.code = code;
    command.words[0] = slice;
    return command.send(sim_, ctx_.pCommContext->fd);
  }
  // The peripheral qualifier the controller reports for drive i.
  uint8_t qualifierOf(uint32_t i) { return probe(L::busOf(i), L::targetOf(i)).at(kProbePeripheral) & kQualifierBits; }
  std::vector<bool> jbods() {
    std::vector<bool> marks;
    for (uint32_t i = 0; i < L::kDrives; ++i) marks.push_back(driveAt(L::busOf(i), L::targetOf(i)).operations.jbod);
    return marks;
  }
};

TEST_F(SimJbodConversionTest, OnlyADriveThatHoldsNothingIsPassedToTheHost) {
  const std::vector<bool> none(L::kDrives, false);
  for (uint32_t i = 0; i < L::kDrives; ++i) EXPECT_NE(qualifierOf(i), 0) << "drive " << i << " is kept from the host";

  struct Refused {
    const char* what;
    uint32_t slice;
  };
  for (const Refused& r : {Refused{"a member of the RAID 5 and the mirror", 1}, Refused{"an SSD-cache member", 3},
                           Refused{"the RAID 5's dedicated spare", L::kSleepingDrive}}) {
    SCOPED_TRACE(r.what);
    EXPECT_NE(send(kCreate, r.slice), kCreated);
    EXPECT_EQ(jbods(), none);
  }

  // Once the spare is released, its drive holds nothing; down or failed, it
  // still answers the host nothing.
  sim_.controller(0).spec().failover.dedicated.clear();
  SimDriveOperationState& state = sim_.controller(0).spec().drives.at(L::kSleepingDrive).operations;
  for (bool* mark : {&state.down, &state.failed}) {
    *mark = true;
    EXPECT_NE(send(kCreate, L::kSleepingDrive), kCreated);
    EXPECT_EQ(jbods(), none);
    *mark = false;
  }
  ASSERT_EQ(send(kCreate, L::kSleepingDrive), kCreated);
  std::vector<bool> one = none;
  one[L::kSleepingDrive] = true;
  EXPECT_EQ(jbods(), one);
  EXPECT_EQ(qualifierOf(L::kSleepingDrive), 0);
  EXPECT_NE(qualifierOf(0), 0);
  EXPECT_NE(send(kCreate, L::kSleepingDrive), kCreated) << "already a JBOD";

  ASSERT_EQ(send(kDelete, L::kSleepingDrive), kDeleted);
  EXPECT_EQ(jbods(), none);
  EXPECT_NE(qualifierOf(L::kSleepingDrive), 0);
}

}  // namespace jbodconversion
}  // namespace transporttest
