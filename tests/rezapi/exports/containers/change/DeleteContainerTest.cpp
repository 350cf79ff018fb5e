// Deleting one container with RezContainer: configured containers destroyed
// by the controller, missing ones removed from their partitions, the host's
// disk removed or given back; and clearing a drive of its containers.

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "tests/rezapi/exports/ContainerOperationFixture.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/exports/containers/change/RezContainerOperation.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"
#include "rezapi/exports/events_tasks/RezEventDelivery.h"

namespace adaptertest {
namespace {

class DeleteContainerTest : public ContainerOperationTest {
 protected:
  unsigned remove(uint32_t number, REZ_CONTAINER_OPERATION op = REZ_CO_DELETE) {
    const tag_REZ_CONTAINER c = id(number);
    return RezContainer(handle_, &c, op, nullptr);
  }
  std::vector<const SimFibRecord*> sent(uint32_t code) const {
    std::vector<const SimFibRecord*> out;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && r.ctCode == code) out.push_back(&r);
    }
    return out;
  }
  void setFirmwareGeneration(uint32_t major) {
    ctx_->generalInfo.setFirmwareRevision((ctx_->generalInfo.firmwareRevision() & ~0xFF000000ull) |
                                          (static_cast<uint64_t>(major) << 24));
  }
  std::string hostName(uint32_t number) {
    std::vector<unsigned char> info(CI_FULL_SIZE);
    EXPECT_EQ(1u, queryNumber(number, info));
    return reinterpret_cast<const char*>(info.data() + CI_SPECIAL_FILE);
  }
  // Opens the poll channel; deletion events are read with deletedEvent.
  void listen() {
    tag_REZ_EVENT event;
    RezPollForEvent(handle_, sizeof event.bytes, &event);
  }
  bool deletedEvent(uint32_t number) {
    tag_REZ_EVENT event;
    return eventPolled(handle_, REZ_EVENT_CONTAINER_DELETED, event, number);
  }
};

TEST_F(DeleteContainerTest, AConfiguredContainerIsDestroyedAndLeavesTheHost) {
  operationLayout();
  // Older firmware destroys by number once the container is confirmed; from
  // the third generation on by uid.
  struct Case {
    uint32_t generation;
    uint32_t container;
    uint32_t operand;
    uint32_t byUid;
    std::vector<uint32_t> before;
  };
  const Case cases[] = {{2, 3, 3, 0, {153, 17}}, {3, 5, 0x500, 2, {17}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.container);
    hostName(c.container);
    ASSERT_NE(nullptr, hostDisk(c.container));
    setFirmwareGeneration(c.generation);
    sim_.clearFibLog();
    ASSERT_EQ(1u, remove(c.container));
    ASSERT_EQ(1u, sent(17).size());
    EXPECT_EQ(c.operand, sent(17)[0]->p[0]);
    EXPECT_EQ(c.byUid, sent(17)[0]->p[2]);
    std::vector<uint32_t> tail;
    for (uint32_t code : sentCodes()) {
      if (code == 153 || code == 17) tail.push_back(code);
    }
    tail.erase(tail.begin(), tail.end() - static_cast<long>(c.before.size()));
    EXPECT_EQ(c.before, tail);
    EXPECT_EQ(nullptr, simContainer(c.container));
    EXPECT_TRUE(hostDisk(c.container)->deleted);
  }
  EXPECT_EQ(11u, remove(9));
}

TEST_F(DeleteContainerTest, DataOnTheContainerRefusesTheCautiousCodes) {
  operationLayout();
  hostName(3);
  hostDisk(3)->open = true;
  for (REZ_CONTAINER_OPERATION op : {REZ_CO_DELETE_IF_NO_DATA, REZ_CO_DELETE_IF_NO_DATA2}) {
    sim_.clearFibLog();
    EXPECT_EQ(93u, remove(3, op));
    EXPECT_TRUE(sent(17).empty());
  }
  EXPECT_NE(nullptr, simContainer(3));
  // Only the unconditional code skips the host checks that an open disk
  // fails; it destroys the container.
  EXPECT_EQ(1u, remove(3, REZ_CO_DELETE_UNCONDITIONAL));
  EXPECT_EQ(nullptr, simContainer(3));
}

TEST_F(DeleteContainerTest, AMountedContainerKeepsItsHostDisk) {
  operationLayout();
  const std::string name = hostName(3);
  ASSERT_FALSE(name.empty());
  FILE* mtab = fopen(root_.file("etc/mtab").c_str(), "w");
  ASSERT_NE(nullptr, mtab);
  fprintf(mtab, "%s1 /data ext4 rw 0 0\n", name.c_str());
  fclose(mtab);
  ASSERT_EQ(1u, remove(3, REZ_CO_DELETE_UNCONDITIONAL));
  EXPECT_EQ(nullptr, simContainer(3));
  EXPECT_FALSE(hostDisk(3)->deleted);
}

TEST_F(DeleteContainerTest, ALockedContainerGetsItsHostDiskBack) {
  operationLayout();
  hostName(3);
  simContainer(3)->locked = true;
  // The cautious codes see the lock in their checks and touch nothing.
  EXPECT_EQ(42u, remove(3, REZ_CO_DELETE));
  EXPECT_TRUE(sent(17).empty());
  // The unconditional code prepares the host removal; the controller refuses
  // the destroy and the disk comes back.
  sim_.clearFibLog();
  EXPECT_EQ(42u, remove(3, REZ_CO_DELETE_UNCONDITIONAL));
  EXPECT_EQ(1u, sent(17).size());
  EXPECT_NE(nullptr, simContainer(3));
  EXPECT_FALSE(hostDisk(3)->deleted);
  EXPECT_TRUE(hostDisk(3)->attached);
}

// Missing RAID 5 container 5 (slices 1-3) whose partitions name it as the
// container they belong to.
class MissingDeletionTest : public DeleteContainerTest {
 protected:
  void reconfiguredLayout() {
    openClassic();
    SimContainerSetup& s = setup(0);
    fourSlices(s);
    s.slices[3].mbr = SimMbr::Cookie;
    s.tableSize = 8;
    for (uint16_t m = 0; m < 3; ++m) {
      put(s, 1u + m, partition(m + 1u, 128, 1000).primary(4, 5, 3, m).u8(79, 5).flags(1));
    }
    SimContainer gone = container(5, 0x500, 4);
    gone.present = false;
    s.containers = {gone};
  }
  // A missing volume 9 of `members` partitions of 16 sectors spread over
  // slices 0 and 1, plus the configured volume 0 on slice 0. Listed, it is
  // an offline logical device whose storage is gone.
  void missingVolume(uint16_t members, bool listed = false) {
    openClassic();
    SimContainerSetup& s = setup(0);
    fourSlices(s);
    s.tableSize = members + 2u;
    put(s, 1, partition(0, 2000, 500).primary(1, 0, 1, 0).flags(1));
    for (uint16_t m = 0; m < members; ++m) {
      put(s, 2u + m, partition(m % 2, 128 + 16 * (m / 2), 16).primary(1, 9, members, m).flags(1));
    }
    SimContainer gone = container(9, 0x900, 1);
    gone.present = listed;
    gone.offline = listed;
    gone.offlineNumber = 9;
    gone.faultState = 3;
    s.containers = {container(0, 0x100, 1), gone};
  }
  size_t partitionsOf(uint32_t container) {
    size_t n = 0;
    for (const SimPartition& p : setup(0).table) n += p.ownerId() != 0 && p.primaryContainer() == container ? 1 : 0;
    return n;
  }
};

TEST_F(MissingDeletionTest, FlaggedPartitionEntriesAreZeroedAndAnnounced) {
  reconfiguredLayout();
  listen();
  sim_.clearFibLog();
  ASSERT_EQ(1u, remove(5));
  EXPECT_EQ(3u, sent(14).size());
  EXPECT_FALSE(sent(34).empty());
  EXPECT_TRUE(sent(17).empty());
  EXPECT_TRUE(sent(250).empty());
  EXPECT_EQ(0u, partitionsOf(5));
  EXPECT_TRUE(deletedEvent(5));
}

TEST_F(MissingDeletionTest, DeadPartitionsGoInBatchesOfTwenty) {
  missingVolume(45, true);
  useCachedSource();
  listen();
  sim_.clearFibLog();
  ASSERT_EQ(1u, remove(9));
  std::vector<uint32_t> batches;
  for (const SimFibRecord* r : sent(250)) batches.push_back(r->p[0]);
  EXPECT_EQ((std::vector<uint32_t>{20, 20, 5}), batches);
  EXPECT_TRUE(sent(17).empty());
  EXPECT_EQ(0u, partitionsOf(9));
  EXPECT_EQ(1u, partitionsOf(0));
  EXPECT_TRUE(deletedEvent(9));
}

TEST_F(MissingDeletionTest, WithoutSegmentDeletionEachDeadPartitionIsClearedAlone) {
  missingVolume(4);
  sim_.clearFibLog();
  ASSERT_EQ(1u, remove(9));
  EXPECT_TRUE(sent(250).empty());
  EXPECT_EQ(4u, sent(14).size());
  EXPECT_EQ(0u, partitionsOf(9));
  EXPECT_EQ(1u, partitionsOf(0));
}

// A missing volume whose partitions are dead (no flag) is removed drive by
// drive, and only from the drives that carry the controller's partitions
// (partition state 1): the one on slice 0 goes, the one on slice 1, whose
// drive holds no controller boot record, stays. Both drives report device
// state word 0 here, so reading that word instead would clear neither.
TEST_F(MissingDeletionTest, DeadPartitionsGoOnlyFromDrivesThatCarryTheControllersPartitions) {
  openClassic();
  SimContainerSetup& s = setup(0);
  fourSlices(s);
  s.slices[1].mbr = SimMbr::NoCookie;
  s.tableSize = 4;
  put(s, 1, partition(0, 128, 16).primary(1, 9, 2, 0));
  put(s, 2, partition(1, 128, 16).primary(1, 9, 2, 1));
  SimContainer gone = container(9, 0x900, 1);
  gone.present = false;
  s.containers = {gone};
  // The member drives as the deletion asks for them: partition states 1
  // and 0, device state words 0 and 0.
  std::vector<unsigned char> record(CI_FULL_SIZE);
  ASSERT_EQ(1u, queryNumber(9, record));
  ASSERT_EQ(2u, recordU32(record.data(), CI_MEMBER_COUNT));
  const uint32_t partitionStates[] = {1, 0};
  for (uint32_t k = 0; k < 2; ++k) {
    REZ_STORAGE_DEVICE address;
    memcpy(&address, record.data() + CI_MEMBERS + CI_MEMBER_SIZE * k, sizeof address);
    REZ_STORAGE_DEVICE_INFO info{};
    ASSERT_EQ(1u, RezGetStorageDeviceInfo(handle_, 0, &address, &info)) << "member " << k;
    EXPECT_EQ(partitionStates[k], recordU32(info.bytes, SDI_PARTITION_STATE)) << "member " << k;
    EXPECT_EQ(0u, recordU32(info.bytes, SDI_DEVICE_STATE)) << "member " << k;
  }
  sim_.clearFibLog();
  ASSERT_EQ(1u, remove(9));
  EXPECT_EQ(1u, sent(14).size());
  EXPECT_EQ(1u, partitionsOf(9));
  EXPECT_EQ(1u, setup(0).table[2].slice()) << "the partition on the drive without the controller's boot record";
}

// Three volumes on slice 0, one on slice 1.
TEST_F(DeleteContainerTest, ADriveIsClearedOneContainerAtATime) {
  openClassic();
  SimContainerSetup& s = setup(0);
  fourSlices(s);
  s.tableSize = 8;
  s.containers.clear();
  for (uint16_t n = 1; n <= 3; ++n) {
    put(s, n, partition(0, 128 + 600 * (n - 1u), 500).primary(1, n, 1, 0).flags(1));
    s.containers.push_back(container(n, 0x100u * n, 1));
  }
  put(s, 4, partition(1, 128, 500).primary(1, 4, 1, 0).flags(1));
  s.containers.push_back(container(4, 0x400, 1));
  const uint32_t drive = handleOfSlice(0, 0);

  sim_.clearFibLog();
  EXPECT_EQ(137u, thrown([&] { PCK_CheckAndRemoveActiveCtrs(ctx_, drive, 0, 0); }));
  EXPECT_TRUE(sent(17).empty());

  EXPECT_EQ(1u, thrown([&] { PCK_CheckAndRemoveActiveCtrs(ctx_, drive, 1, 1); }));
  EXPECT_EQ(3u, sent(17).size());
  for (uint32_t n = 1; n <= 3; ++n) EXPECT_EQ(nullptr, simContainer(n)) << n;
  EXPECT_NE(nullptr, simContainer(4));

  // A refusal part-way ends the clearing; what went before stays gone.
  s.containers.push_back(container(5, 0x500, 1));
  s.containers.push_back(container(6, 0x600, 1));
  put(s, 5, partition(0, 128, 500).primary(1, 5, 1, 0).flags(1));
  put(s, 6, partition(0, 728, 500).primary(1, 6, 1, 0).flags(1));
  CT_InvalidateCache(ctx_);
  simContainer(6)->locked = true;
  EXPECT_EQ(42u, thrown([&] { PCK_CheckAndRemoveActiveCtrs(ctx_, drive, 1, 1); }));
  EXPECT_EQ(1u, (simContainer(5) == nullptr) + (simContainer(6) == nullptr));
  EXPECT_NE(nullptr, simContainer(6));
}

}  // namespace
}  // namespace adaptertest
