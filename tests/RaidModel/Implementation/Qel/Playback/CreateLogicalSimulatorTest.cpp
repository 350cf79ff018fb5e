// Re-creating saved logical drives on a simulated controller, through the
// tree the library builds of it: what the controller then holds, and the
// creations it refuses or is never sent.

#include <memory>

#include "tests/RaidModel/Implementation/Qel/Playback/PlanningFixture.h"
#include "RaidModel/Implementation/Qel/System/QelSystem.h"
#include "tests/RaidModel/Implementation/Qel/QelFixture.h"

namespace planningtest {
namespace {

using qeltest::QelTest;
using rezsim::SimScenario;

constexpr uint32_t kContainerCommand = 500;

class CreateLogicalSimulatorTest : public QelTest {
 protected:
  CreateLogicalSimulatorTest() : QelTest(SimScenario::arrayDrives()) {}
  ~CreateLogicalSimulatorTest() override {
    dropTree();
    qelPlaybackState().force = FORCE_NONE;
  }

  // The controller's tree as the library builds it.
  Adapter* buildTree() {
    dropTree();
    live_ = make(0);
    Ret ret;
    live_->buildChildren(ret);
    EXPECT_EQ(ret.getReturn(), 0) << errorLog();
    return live_.get();
  }
  void dropTree() {
    if (live_ != nullptr) live_->deleteAllChildren();
    live_.reset();
  }
  size_t containerCommands() const {
    size_t n = 0;
    for (const auto& f : sim_.fibLog()) n += f.command == kContainerCommand;
    return n;
  }

  QelSystem system_;
  std::unique_ptr<QelAdapter> live_;
};

TEST_F(CreateLogicalSimulatorTest, ARaid5IsCreatedWithItsMembersAndSize) {
  InputDrive input(RAID5, 64, "saved5");
  for (unsigned long target : {2, 0, 1}) input.member(target);
  Adapter* live = buildTree();
  ASSERT_TRUE(system_.sizeInSectors(100, 0));  // 110 MiB
  ASSERT_EQ(system_.createLogical(live, &input.drive).getReturn(), 0) << errorLog();

  live = buildTree();
  ASSERT_EQ(live->logicalDriveList.size(), 1u);
  LogicalDrive* made = live->logicalDriveList.front();
  EXPECT_EQ(made->getRaidLevel(), RAID5);
  EXPECT_STREQ(made->getName(), "saved5");
  ASSERT_EQ(made->getHardDriveVector().size(), 3u);
  const unsigned long targets[] = {2, 0, 1};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(made->getHardDrive(i)->getAddr2().getDeviceID(), targets[i]);
  // 55 MiB on each drive, two of them carrying data.
  EXPECT_EQ(made->getDataSpace64(), 2 * 112640u);
}

TEST_F(CreateLogicalSimulatorTest, RefusedRequestsNeverReachTheController) {
  const struct {
    const char* what;
    EnumRaidLevel level;
    std::vector<unsigned long> targets;
    BLOCK_T megabytes;
    bool noRaid6;
    int result;
    bool sent;
  } rows[] = {
      {"absent drive", RAID1, {0, 7}, 100, false, -9, false},
      {"too few drives", RAID5, {0, 1}, 100, false, -9, false},
      {"larger than the drives", RAID1, {0, 1}, 4096, false, -9, false},
      // The controller refuses a level it lacks; its answer is the result.
      {"RAID 6 without the feature", RAID6, {0, 1, 2, 3}, 100, true, -1, false},
      {"RAID 1", RAID1, {2, 3}, 100, false, 0, true},
  };
  for (const auto& row : rows) {
    InputDrive input(row.level, 64);
    for (unsigned long t : row.targets) input.member(t);
    Adapter* live = buildTree();
    if (row.noRaid6) live->setFeature(featRaid6, 0);
    const size_t before = containerCommands();
    ASSERT_TRUE(system_.sizeInSectors(row.megabytes, 0));
    EXPECT_EQ(system_.createLogical(live, &input.drive).getReturn(), row.result) << row.what;
    EXPECT_EQ(containerCommands() > before, row.sent) << row.what;
  }
}

}  // namespace
}  // namespace planningtest
