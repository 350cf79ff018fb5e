// Unmirror, split and scrub of mirrors, and mirrors built from volumes.

#include <algorithm>

#include "tests/rezapi/exports/ContainerOperationFixture.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/exports/containers/change/RezMirror.h"

namespace adaptertest {
namespace {

// Drives RezMirror and RezCreateMirrorFromVolume against the simulated controller and checks the
// returned status, the controller's container records and the command log together. SetUp lays out
// the containers the tests name by number, among them mirror 5 and container 10 over the mirror
// sets 11 and 12. Status 1 means done, and the other numbers are refusals. Log counts run from the
// last clearFibLog, so a test clears the log before the calls it wants to count.
class MirrorTest : public ContainerOperationTest {
 protected:
  void SetUp() override { operationLayout(); }
  // The drive of each slice with a drive (slices 0-2).
  REZ_STORAGE_DEVICE driveOfSlice(uint32_t slice) {
    REZ_STORAGE_DEVICE d{};
    const SimDrive& drive = sim_.controller(0).spec().drives.at(slice);
    d.word[REZ_DEVICE_BUS] = drive.bus;
    d.word[REZ_DEVICE_TARGET] = drive.target;
    d.word[REZ_DEVICE_LUN] = drive.lun;
    return d;
  }
  // Keeps the order of sending and any repeats, so comparing the result with a list also proves
  // that the other wanted codes were not sent.
  std::vector<uint32_t> sentCodesAmong(std::vector<uint32_t> wanted) const {
    std::vector<uint32_t> out;
    for (uint32_t code : sentCodes()) {
      if (std::find(wanted.begin(), wanted.end(), code) != wanted.end()) out.push_back(code);
    }
    return out;
  }
  unsigned mirrorFrom(uint32_t number, std::vector<REZ_STORAGE_DEVICE> devices) {
    tag_REZ_CONTAINER c = id(number);
    return RezCreateMirrorFromVolume(handle_, &c, static_cast<unsigned>(devices.size()), devices.data());
  }
};

TEST_F(MirrorTest, SplitMakesASecondVolumeTheHostSees) {
  tag_REZ_CONTAINER mirror{5, 0, 0};
  // The null place for the second volume is refused before a split is sent: the single command 30
  // counted below belongs to the next call.
  EXPECT_EQ(7u, RezMirror(handle_, REZ_MO_SPLIT, &mirror, nullptr));
  tag_REZ_CONTAINER second{};
  ASSERT_EQ(1u, RezMirror(handle_, REZ_MO_SPLIT, &mirror, &second));
  EXPECT_EQ(0x500u, mirror.uid);
  EXPECT_EQ(serial_, mirror.serialWord1);
  ASSERT_NE(nullptr, simContainer(second.container));
  EXPECT_EQ(simContainer(second.container)->uid, second.uid);
  EXPECT_EQ(1u, simContainer(5)->type);
  EXPECT_EQ(1u, simContainer(second.container)->type);
  EXPECT_EQ(1u, sentCount(30));
  ASSERT_NE(nullptr, hostDisk(second.container));
  EXPECT_TRUE(hostDisk(second.container)->attached);

  // A member of a container of mirror sets stays whole.
  tag_REZ_CONTAINER member{11, 0, 0};
  EXPECT_EQ(142u, RezMirror(handle_, REZ_MO_SPLIT, &member, &second));
}

TEST_F(MirrorTest, UnmirrorScrubAndUnknownOperations) {
  tag_REZ_CONTAINER mirror{5, 0, 0};
  EXPECT_EQ(30u, RezMirror(handle_, 3, &mirror, nullptr));
  EXPECT_EQ(0x500u, mirror.uid);  // refreshed all the same
  sim_.clearFibLog();
  EXPECT_EQ(1u, RezMirror(handle_, REZ_MO_SCRUB, &mirror, nullptr));
  EXPECT_EQ(1u, RezMirror(handle_, REZ_MO_SCRUB_CHECK, &mirror, nullptr));
  // One of these commands for each operation, in call order: 61 for the scrub and 141 for the
  // check, with neither 67 nor 142.
  EXPECT_EQ((std::vector<uint32_t>{61, 141}), sentCodesAmong({61, 67, 141, 142}));
  ASSERT_EQ(1u, RezMirror(handle_, REZ_MO_UNMIRROR, &mirror, nullptr));
  EXPECT_EQ(1u, simContainer(5)->type);
  EXPECT_EQ(103u, RezMirror(handle_, REZ_MO_UNMIRROR, &mirror, nullptr));  // no longer a mirror

  // Each mirror of a container of mirror sets is taken apart.
  tag_REZ_CONTAINER mirrorSets{10, 0, 0};
  sim_.clearFibLog();
  ASSERT_EQ(1u, RezMirror(handle_, REZ_MO_UNMIRROR, &mirrorSets, nullptr));
  EXPECT_EQ(2u, sentCount(24));
  EXPECT_EQ(1u, simContainer(11)->type);
  EXPECT_EQ(1u, simContainer(12)->type);
}

TEST_F(MirrorTest, AReadOnlyHandleIsRefusedUnderTheLock) {
  void* readOnly = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &readOnly));
  tag_REZ_CONTAINER mirror{5, 0, 0};
  EXPECT_EQ(122u, RezMirror(readOnly, REZ_MO_UNMIRROR, &mirror, nullptr));
  // The uid went in as 0 and stays 0: unlike the unknown operation above, this refusal comes
  // before the container is refreshed.
  EXPECT_EQ(0u, mirror.uid);
  RezCloseAdapter(readOnly);
}

TEST_F(MirrorTest, MirrorsFromVolumesCountDevicesAndPartitions) {
  struct Case {
    uint32_t container;
    std::vector<uint32_t> slices;
    unsigned status;
  };
  const Case cases[] = {
      {0, {1, 0, 1}, 27},  // one partition takes at most two devices
      {10, {1}, 154},      // two mirror sets, one device
      {10, {0, 1, 0}, 27},
      {9, {1}, 11},
  };
  for (const Case& c : cases) {
    std::vector<REZ_STORAGE_DEVICE> devices;
    for (uint32_t slice : c.slices) devices.push_back(driveOfSlice(slice));
    sim_.clearFibLog();
    EXPECT_EQ(c.status, mirrorFrom(c.container, devices)) << c.container << " " << c.slices.size();
    EXPECT_EQ(0u, sentCount(26) + sentCount(27));
  }
  EXPECT_EQ(27u, mirrorFrom(0, std::vector<REZ_STORAGE_DEVICE>(33, driveOfSlice(1))));
  EXPECT_EQ(7u, mirrorFrom(0, {}));

  ASSERT_EQ(1u, mirrorFrom(0, {driveOfSlice(1)}));
  // The log was last cleared inside the loop, so this count also shows that the two refusals since
  // then sent no command 26.
  EXPECT_EQ(1u, sentCount(26));
  EXPECT_EQ(2u, simContainer(0)->type);
}

TEST_F(MirrorTest, ADriveIsNotGivenMoreThanTenPartitions) {
  SimContainerSetup& s = setup(0);
  // Slice 1 holds four partitions; six more make ten.
  for (uint32_t i = 0; i < 6; ++i) {
    // Starts lie 50 sectors apart with a length of 40, so the new partitions fill 700 to 990
    // without overlapping.
    put(s, 20 + i, partition(1, 700 + 50 * i, 40).primary(1, static_cast<uint16_t>(30 + i), 1, 0).flags(1));
    s.containers.push_back(container(30 + i, 0x3000 + i, 1));
  }
  // The table was changed directly in the simulator, so cached partitions must be dropped or the
  // call could still count four.
  CT_InvalidateCache(ctx_);
  EXPECT_EQ(581u, mirrorFrom(0, {driveOfSlice(1)}));
  // Nine on the drive, and the drive listed twice.
  s.table[25] = SimPartition{};
  CT_InvalidateCache(ctx_);
  // 9 + 2 = 11 is over ten, though listing the drive once would fit with 9 + 1 = 10.
  EXPECT_EQ(581u, mirrorFrom(0, {driveOfSlice(1), driveOfSlice(1)}));
  EXPECT_EQ(0u, sentCount(26));
}

}  // namespace
}  // namespace adaptertest
