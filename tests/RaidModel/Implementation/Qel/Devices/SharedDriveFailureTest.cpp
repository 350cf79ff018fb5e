// A drive that holds members of two logical drives is failed through the
// library, on the rich simulated controller in both firmware forms: the
// next tree shows both logical drives degraded, and no other logical drive
// changes.

#include <map>

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "sim/scenarios/SimRichScenario.h"

namespace qeltest {
namespace {

using L = SimRichLayout;

constexpr int kDriveFailed = 2;
constexpr int kDegraded = 3;
constexpr uint32_t kSharedDrive = 1;  // a RAID 5 member and a RAID 1 member

class SharedDriveFailureTest : public QelTest, public ::testing::WithParamInterface<SimRichProfile> {
 protected:
  SharedDriveFailureTest() : QelTest(simRichScenario(GetParam())) {
    // No automatic rebuild, so that the failed members stay where they are.
    sim_.controller(0).spec().containers.autoFailover = 0;
  }
  void SetUp() override {
    adapter_ = make(0);
    ASSERT_NE(nullptr, adapter_->getHandle());
  }
  void TearDown() override {
    if (adapter_ != nullptr) adapter_->deleteAllChildren();
  }
  void build() {
    Ret ret;
    adapter_->buildChildren(ret);
    ASSERT_EQ(0, ret.getReturn());
  }
  std::map<unsigned long, int> logicalDriveStates() const {
    std::map<unsigned long, int> states;
    for (LogicalDrive* d : adapter_->logicalDriveList) states[d->getAddr2().getLogicalDriveID()] = d->getState();
    return states;
  }

  std::unique_ptr<QelAdapter> adapter_;
};

TEST_P(SharedDriveFailureTest, EveryLogicalDriveWithAMemberOnTheDriveIsDegraded) {
  build();
  std::map<unsigned long, int> expected = logicalDriveStates();
  ASSERT_EQ(2, expected.at(L::kRaid5));
  ASSERT_EQ(2, expected.at(L::kRaid1));
  expected[L::kRaid5] = kDegraded;
  expected[L::kRaid1] = kDegraded;

  Addr at(adapter_->getAddr2().getAdapterID());
  at.setChannelID(L::busOf(kSharedDrive));
  at.setDeviceID(L::targetOf(kSharedDrive));
  RaidObject* found = adapter_->getChild(at, true);
  ASSERT_NE(nullptr, found);
  ASSERT_TRUE(found->isInstanceOf("HardDrive"));
  EXPECT_EQ(0, static_cast<HardDrive*>(found)->setState(EnumPhysicalDeviceState(kDriveFailed)).getReturn())
      << errorLog();

  build();
  EXPECT_EQ(expected, logicalDriveStates());
}

INSTANTIATE_TEST_SUITE_P(BothForms, SharedDriveFailureTest,
                         ::testing::Values(SimRichProfile::Classic, SimRichProfile::Cached),
                         [](const ::testing::TestParamInfo<SimRichProfile>& info) {
                           return info.param == SimRichProfile::Classic ? "Classic" : "Cached";
                         });

}  // namespace
}  // namespace qeltest
