// A JBOD conversion read back through the library on the rich controller
// offering JBODs, in both forms of its firmware (asked device by device, and
// announcing its cached device configuration): before any conversion no
// drive is a JBOD; the converted drive is the only one, until it is given
// back; a drive holding a logical drive is refused and stays as it was.

#include <vector>

#include "RaidModel/Interface/Devices/HardDrive.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/RaidModel/Implementation/Qel/System/LibraryFixture.h"

namespace qeltest {
namespace {

using L = SimRichLayout;

constexpr uint32_t kOffersJbods = 1u << 27;

SimScenario richOfferingJbods(SimRichProfile profile) {
  SimScenario scenario = simRichScenario(profile);
  scenario.controllers.at(0).identity.supplementFeatures |= kOffersJbods;
  // The dedicated spare released: its drive holds nothing.
  scenario.controllers.at(0).failover.dedicated.clear();
  return scenario;
}

class JbodReadBackTest : public LibraryTest, public ::testing::WithParamInterface<SimRichProfile> {
 protected:
  JbodReadBackTest() : LibraryTest(richOfferingJbods(GetParam())) {}

  HardDrive* driveOf(QelLib& lib, uint32_t i) {
    for (unsigned j = 0; HardDrive* d = lib.getAdapter(0)->getHardDrive(j); ++j) {
      if (d->getAddr2().getChannelID() == L::busOf(i) && d->getAddr2().getDeviceID() == L::targetOf(i)) return d;
    }
    return nullptr;
  }
  // The drives the library reads as JBODs in a new tree.
  std::vector<uint32_t> jbods() {
    QelLib lib;
    EXPECT_EQ(lib.getSystemConfig().getReturn(), 0) << errorLog();
    std::vector<uint32_t> found;
    for (uint32_t i = 0; i < L::kDrives; ++i) {
      HardDrive* d = driveOf(lib, i);
      if (d != nullptr && d->jbod) found.push_back(i);
    }
    return found;
  }
  Ret convert(uint32_t i, bool make) {
    QelLib lib;
    EXPECT_EQ(lib.getSystemConfig().getReturn(), 0) << errorLog();
    HardDrive* d = driveOf(lib, i);
    if (d == nullptr) return Ret(-12);
    return make ? lib.createJBOD(d->getAddr2()) : lib.deleteJBOD(d->getAddr2());
  }
};

TEST_P(JbodReadBackTest, OnlyTheConvertedDriveReadsAsAJbod) {
  EXPECT_TRUE(jbods().empty());
  EXPECT_NE(convert(0, true).getReturn(), 0) << "a member of the RAID 5";
  EXPECT_TRUE(jbods().empty());
  ASSERT_EQ(convert(L::kSleepingDrive, true).getReturn(), 0) << errorLog();
  EXPECT_EQ(jbods(), std::vector<uint32_t>{L::kSleepingDrive});
  ASSERT_EQ(convert(L::kSleepingDrive, false).getReturn(), 0) << errorLog();
  EXPECT_TRUE(jbods().empty());
}

INSTANTIATE_TEST_SUITE_P(BothForms, JbodReadBackTest, ::testing::Values(SimRichProfile::Classic, SimRichProfile::Cached),
                         [](const ::testing::TestParamInfo<SimRichProfile>& info) {
                           return info.param == SimRichProfile::Classic ? "Classic" : "Cached";
                         });

}  // namespace
}  // namespace qeltest
