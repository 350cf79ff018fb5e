// Deleting several containers in one command, and the routines around a
// deletion: which containers a drive loss takes, erasing a container,
// ending the tasks of a container family and checking source containers.

#include <errno.h>
#include <string.h>

#include <algorithm>
#include <set>

#include "tests/rezapi/ContainerInfoFixture.h"
#include "rezapi/commands/containers/CtDeletionHelpers.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/exports/events_tasks/RezEventDelivery.h"
#include "rezapi/exports/containers/info/RezGetContainerUsage.h"
#include "rezapi/exports/containers/change/RezMultipleDelete.h"
#include "rezapi/commands/devices/ScsiDevice.h"
#include "sim/machine/SimHostDisks.h"

namespace adaptertest {
namespace {

// Deletion exports and the internal CT_ helpers run here against a simulated controller whose
// partitions and containers are laid out by hand. Most tests start from fourVolumes(), where the
// locked volume supplies the refusals; DriveLossTest builds a richer layout of nested and
// redundant containers on the same helpers. Results are read from the returned status or thrown
// code, from the in-out lists, from the command log and from the simulated containers. Both
// layouts open the controller themselves, so they come before anything that uses handle_ or ctx_.
class ContainerDeletionTest : public ContainerInfoTest {
 protected:
  // Volumes 1, 2 and 3 on slices 0-2, and volume 4 locked.
  void fourVolumes() {
    openClassic();
    SimContainerSetup& s = setup(0);
    fourSlices(s);
    s.containers.clear();
    for (uint16_t n = 1; n <= 4; ++n) {
      // Container n lies on slice n - 1 as the sole member of a volume, and its uid is 0x100 times
      // its number: container 3 is on slice 2 with uid 0x300. The tests rely on that pattern.
      put(s, n, partition(n - 1u, 128, 500).primary(1, n, 1, 0).flags(1));
      s.containers.push_back(container(n, 0x100u * n, 1));
    }
    s.containers[3].locked = true;
  }
  const SimContainer* byUid(uint32_t uid) {
    for (const SimContainer& c : setup(0).containers) {
      // An entry whose present flag is off counts as gone, so null means deleted as well as
      // unknown.
      if (c.present && c.uid == uid) return &c;
    }
    return nullptr;
  }
  const SimFibRecord* lastSent(uint32_t code) const {
    const SimFibRecord* last = nullptr;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && r.ctCode == code) last = &r;
    }
    return last;
  }
  REZ_STORAGE_DEVICE drive(uint32_t slice) {
    REZ_STORAGE_DEVICE d{};
    // Turns a slice of controller 0 into the device reference the drive-loss routine takes. It
    // goes through the open context, so the layout must be in place first.
    SCSI_GetStandardID(ctx_, &d, static_cast<int>(handleOfSlice(0, slice)));
    return d;
  }
};

TEST_F(ContainerDeletionTest, SeveralContainersGoInOneCommandByUid) {
  fourVolumes();
  tag_REZ_CONTAINER list[3] = {{1, 0x100, serial_}, {2, 0x200, serial_}, {3, 0x300, serial_}};
  unsigned int count = 3;
  sim_.clearFibLog();
  // 709 is the result when every listed container went; 710, in the next test, means some stayed.
  // The count is in and out: entries to delete going in, entries left over coming out.
  EXPECT_EQ(709u, RezDeleteMultipleContainer(handle_, list, &count));
  EXPECT_EQ(0u, count);
  for (const tag_REZ_CONTAINER& entry : list) EXPECT_EQ(0u, entry.container | entry.uid | entry.serialWord1);
  for (uint32_t uid : {0x100u, 0x200u, 0x300u}) EXPECT_EQ(nullptr, byUid(uid)) << uid;

  // The request: count, uids, one action byte 2 per entry, parameter word 1 = 0.
  const SimFibRecord* sent = lastSent(264);
  ASSERT_NE(nullptr, sent);
  EXPECT_EQ(0u, sent->p[1]);
  // The request body starts 64 bytes into the logged command. The count is at 0 and the uids
  // follow from 4, so the second uid is at 8. Room for 256 uids puts the action bytes at 4 + 256 *
  // 4 = 1028, and the fourth one stays 0 because only three entries were sent.
  const unsigned char* request = sent->bytes.data() + 64;
  EXPECT_EQ(3u, recordU32(request, 0));
  EXPECT_EQ(0x200u, recordU32(request, 8));
  EXPECT_EQ((std::vector<uint8_t>{2, 2, 2, 0}), std::vector<uint8_t>(request + 1028, request + 1032));
}

TEST_F(ContainerDeletionTest, ContainersTheControllerKeepsComeBackByUid) {
  fourVolumes();
  // The locked container sits in the middle, so the test also shows that leftovers are moved to
  // the front: 0x400 goes in at index 1 and comes back at index 0, with its number and serial word
  // cleared. A caller must look it up again by uid.
  tag_REZ_CONTAINER list[3] = {{1, 0x100, serial_}, {4, 0x400, serial_}, {2, 0x200, serial_}};
  unsigned int count = 3;
  EXPECT_EQ(710u, RezDeleteMultipleContainer(handle_, list, &count));
  ASSERT_EQ(1u, count);
  EXPECT_EQ(0u, list[0].container);
  EXPECT_EQ(0x400u, list[0].uid);
  EXPECT_EQ(0u, list[0].serialWord1);
  EXPECT_EQ(0u, list[1].uid | list[2].uid);
  EXPECT_NE(nullptr, byUid(0x400));
  EXPECT_EQ(nullptr, byUid(0x100));

  // A failed exchange deletes nothing the caller can count on: every entry
  // comes back.
  tag_REZ_CONTAINER again[1] = {{3, 0x300, serial_}};
  count = 1;
  // Here the exchange itself fails, as opposed to the controller answering that it kept a
  // container. The status is 710 in both cases, so the caller tells them apart only by what is
  // left in the list.
  sim_.failContainerCommand(264, 10005);
  EXPECT_EQ(710u, RezDeleteMultipleContainer(handle_, again, &count));
  EXPECT_EQ(1u, count);
  EXPECT_EQ(0x300u, again[0].uid);
}

TEST_F(ContainerDeletionTest, DeletionListsOutsideTheRequestAreRefused) {
  fourVolumes();
  std::vector<tag_REZ_CONTAINER> list(257, tag_REZ_CONTAINER{1, 0x100, serial_});
  sim_.clearFibLog();
  // Both sides of the valid range 1 to 256. A refused call leaves the count as it was.
  for (unsigned int n : {0u, 257u}) {
    unsigned int count = n;
    EXPECT_EQ(7u, RezDeleteMultipleContainer(handle_, list.data(), &count)) << n;
    EXPECT_EQ(n, count);
  }
  unsigned int one = 1;
  EXPECT_EQ(7u, RezDeleteMultipleContainer(handle_, nullptr, &one));
  EXPECT_EQ(7u, RezDeleteMultipleContainer(handle_, list.data(), nullptr));
  EXPECT_EQ(0u, sentCount(264));
  EXPECT_EQ(9u, RezDeleteMultipleContainer(reinterpret_cast<void*>(0x55), list.data(), &one));
  void* reader = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &reader));
  EXPECT_EQ(122u, RezDeleteMultipleContainer(reader, list.data(), &one));
  RezCloseAdapter(reader);
  EXPECT_EQ(0u, sentCount(264));

  // All 256 entries fit.
  unsigned int full = 256;
  // All 256 entries name uid 0x100. The first one removes it and the other 255 find nothing to
  // delete, so they are returned as left over.
  EXPECT_EQ(710u, RezDeleteMultipleContainer(handle_, list.data(), &full));
  EXPECT_EQ(255u, full);  // the first deletes container 1, the others name it again
}

TEST_F(ContainerDeletionTest, ErasingAnswersAndAnnouncesTheChange) {
  fourVolumes();
  tag_REZ_EVENT event;
  // This poll has to come before the erasures, since the events they raise are read through the
  // same channel below. 336 is the answer with nothing waiting.
  EXPECT_EQ(336u, RezPollForEvent(handle_, sizeof event, &event));  // opens the poll channel
  // Both clears erase, which gives the count of 2, yet just one of them is announced; the last
  // argument is the only difference between the calls.
  CT_ClearFileSystem(ctx_, 2, 0);
  CT_ClearFileSystem(ctx_, 2, 1);
  CT_Zero(ctx_, 3);
  EXPECT_EQ(2u, setup(0).containers[1].fileSystemErasures);
  EXPECT_EQ(1u, setup(0).containers[2].wholeErasures);
  // Clearing a file system and zeroing share command 59, so the last one logged belongs to CT_Zero
  // on container 3.
  const SimFibRecord* sent = lastSent(59);
  ASSERT_NE(nullptr, sent);
  EXPECT_EQ((std::vector<uint32_t>{3, 0xFFFFFFFFu}), (std::vector<uint32_t>{sent->p[1], sent->p[2]}));

  // One announcement each for the announced clear and the zeroing.
  std::vector<std::vector<uint32_t>> heard;
  // Reads until the poll returns something other than 1, and skips events of other types, so
  // unrelated announcements do not disturb the comparison.
  while (RezPollForEvent(handle_, sizeof event, &event) == 1) {
    if (recordU32(event.bytes, 0) != REZ_EM_FILE_SYSTEM_CHANGE) continue;
    const unsigned char* details = event.bytes + REZ_EVENT_DETAILS_OFFSET;
    heard.push_back({recordU32(details, 0), recordU32(details, 4), recordU32(details, 8), recordU32(details, 12)});
  }
  EXPECT_EQ((std::vector<std::vector<uint32_t>>{{2, 0x200, serial_, 0}, {3, 0x300, serial_, 0}}), heard);

  struct Case {
    // Selects the routine: true runs CT_Zero, false CT_ClearFileSystem. The controller's answer is
    // turned into the status the routine throws, for example 154 into 41 for a clear.
    bool whole;
    uint32_t answer;
    unsigned status;
  };
  const Case cases[] = {{false, 154, 41}, {false, 159, 45}, {true, 161, 609}, {true, 153, 106}};
  for (const Case& c : cases) {
    SimScript answer;
    answer.r[0] = c.answer;
    answer.once = true;
    sim_.controller(0).engine().script(59, answer);
    EXPECT_EQ(c.status, thrown([&] { c.whole ? CT_Zero(ctx_, 1) : CT_ClearFileSystem(ctx_, 1, 1); })) << c.answer;
  }
  // These two need no scripted answer: the missing container gives the same 41 as answer 154, and
  // the locked one the same 106 as answer 153.
  EXPECT_EQ(41u, thrown([&] { CT_ClearFileSystem(ctx_, 9, 1); }));  // no such container
  EXPECT_EQ(106u, thrown([&] { CT_Zero(ctx_, 4); }));               // locked
}

TEST_F(ContainerDeletionTest, SourceContainersMustExistAndBeFree) {
  fourVolumes();
  // The uid and serial words are zero, so the check has to work from the container numbers alone.
  const tag_REZ_CONTAINER free[2] = {{1, 0, 0}, {2, 0, 0}};
  EXPECT_EQ(1u, VerifySourceContainers(ctx_, 2, 2, free));
  const tag_REZ_CONTAINER missing[2] = {{1, 0, 0}, {9, 0, 0}};
  EXPECT_EQ(421u, VerifySourceContainers(ctx_, 2, 2, missing));
  const tag_REZ_CONTAINER locked[1] = {{4, 0, 0}};
  EXPECT_EQ(421u, VerifySourceContainers(ctx_, 2, 1, locked));
  // A running task refuses a member of a volume set only.
  sim_.locked([&] {
    SimJob job;
    job.type = 106;
    job.target = 2;
    job.total = 10;
    sim_.controller(0).jobs().add(job);
  });
  EXPECT_EQ(1u, VerifySourceContainers(ctx_, 2, 2, free));
  EXPECT_EQ(421u, VerifySourceContainers(ctx_, 3, 2, free));
}

TEST_F(ContainerDeletionTest, HostUsageOfAContainer) {
  fourVolumes();
  const tag_REZ_CONTAINER one{1, 0x100, serial_};
  uint32_t usage = 99;
  ASSERT_EQ(1u, RezGetContainerUsage(handle_, &one, &usage));
  // Kept to show that 13 comes from opening the host disk and was not the usage beforehand.
  const uint32_t before = usage;
  SimHostDisk* disk = sim_.hostDisks().find(0, 1);
  ASSERT_NE(nullptr, disk);
  disk->open = true;
  EXPECT_EQ(1u, RezGetContainerUsage(handle_, &one, &usage));
  EXPECT_EQ(13u, usage);
  EXPECT_NE(13u, before);
  sim_.failIoctl(REZCTL_QUERY_DISK, EIO);
  EXPECT_EQ(479u, RezGetContainerUsage(handle_, &one, &usage));
  EXPECT_EQ(3u, usage);
  // Reset so that the 3 expected next must come from this call. The output is overwritten with 3
  // on both failures, the failed disk query and the bad handle.
  usage = 99;
  EXPECT_EQ(9u, RezGetContainerUsage(reinterpret_cast<void*>(0x55), &one, &usage));
  EXPECT_EQ(3u, usage);
}

// Slices 0-2: RAID 5 container 1 on all three, stripe 2 on slices 0 and 1,
// mirror 3 on slices 1 and 2 whose first member is already dead, and volume
// 4 built on mirror 6 (slices 0 and 1).
class DriveLossTest : public ContainerDeletionTest {
 protected:
  void layout() {
    openClassic();
    SimContainerSetup& s = setup(0);
    fourSlices(s);
    for (uint16_t m = 0; m < 3; ++m) put(s, 1u + m, partition(m, 128, 300).primary(4, 1, 3, m).flags(1));
    for (uint16_t m = 0; m < 2; ++m) put(s, 4u + m, partition(m, 600, 300).primary(3, 2, 2, m).flags(1));
    for (uint16_t m = 0; m < 2; ++m) {
      // Bit 0 of the word at 64 marks member 0 as dead, and both partitions of mirror 3 carry it.
      // The member on slice 1 is therefore the dead one and slice 2 holds the only live half.
      put(s, 6u + m, partition(1u + m, 1000, 300).primary(2, 3, 2, m).u32(64, 1).flags(1));
    }
    for (uint16_t m = 0; m < 2; ++m) {
      // Each half names mirror 6 as its primary container and volume 4 as its secondary one. The
      // partition in slot 10 closes the nesting: it lies on container 6 itself and belongs to
      // volume 4.
      put(s, 8u + m, partition(m, 2000, 300).primary(2, 6, 2, m).secondary(1, 4, 1, 0).flags(1));
    }
    put(s, 10, partition(6, 0, 300).primary(1, 4, 1, 0).flags(1));
    s.containers = {container(1, 0x100, 4), container(2, 0x200, 3), container(3, 0x300, 2),
                    container(4, 0x400, 1), container(6, 0x600, 2)};
  }
  static std::vector<uint32_t> numbers(const tag_REZ_CONTAINER* list, unsigned int count) {
    std::vector<uint32_t> out;
    for (unsigned int i = 0; i < count; ++i) out.push_back(list[i].container);
    // Sorted, so the tests do not depend on the order in which the routine finds containers.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(DriveLossTest, ContainersLostAndContainersDegraded) {
  layout();
  struct Case {
    std::vector<uint32_t> slices;
    std::vector<uint32_t> lost;
    std::vector<uint32_t> affected;
  };
  // Losing slices 0 and 1 takes two of three RAID 5 members, all of the stripe and both halves of
  // mirror 6, which is reported as volume 4 on top of it. Mirror 3 loses only its dead half on
  // slice 1, so it is merely affected.
  const Case cases[] = {
      {{0}, {2}, {1, 4}},         // one RAID 5 member and one mirror half survive; a stripe does not
      {{2}, {3}, {1}},            // the mirror's other half was already dead
      {{0, 1}, {1, 2, 4}, {3}},   // two RAID 5 members, both halves of mirror 6
  };
  for (const Case& c : cases) {
    std::vector<REZ_STORAGE_DEVICE> drives;
    for (uint32_t slice : c.slices) drives.push_back(drive(slice));
    tag_REZ_CONTAINER lost[8];
    tag_REZ_CONTAINER affected[8];
    // Both counts start at 99 to prove that the routine sets them and does not add to what it
    // finds.
    unsigned int lostCount = 99;
    unsigned int affectedCount = 99;
    CT_FindContainersToDeleteByDisk(ctx_, drives.data(), static_cast<unsigned>(drives.size()), lost, &lostCount,
                                    sizeof lost, affected, &affectedCount, sizeof affected);
    EXPECT_EQ(c.lost, numbers(lost, lostCount)) << c.slices.size();
    EXPECT_EQ(c.affected, numbers(affected, affectedCount)) << c.slices.size();
  }

  // The references carry the uid (of the topmost container) and the owner;
  // the output is bounded by its byte size.
  const REZ_STORAGE_DEVICE both[2] = {drive(0), drive(1)};
  tag_REZ_CONTAINER lost[3];
  tag_REZ_CONTAINER one[1];
  unsigned int lostCount = 0;
  unsigned int oneCount = 0;
  CT_FindContainersToDeleteByDisk(ctx_, both, 2, lost, &lostCount, sizeof lost, one, &oneCount, sizeof one);
  ASSERT_EQ(3u, lostCount);
  for (const tag_REZ_CONTAINER& entry : lost) {
    EXPECT_EQ(0x100u * entry.container, entry.uid);
    EXPECT_EQ(serial_, entry.serialWord1);
  }
  // The outputs trade places: three containers are lost but the first array has room for one, so
  // the count must stop at 1 and not report the full number.
  CT_FindContainersToDeleteByDisk(ctx_, both, 2, one, &oneCount, sizeof one, lost, &lostCount, sizeof lost);
  EXPECT_EQ(1u, oneCount);
}

TEST_F(DriveLossTest, PartitionsOfOneContainerShareAFindListEntry) {
  layout();
  auto element = [](const SimPartition& p) {
    // The element is zeroed and only the partition bytes are filled in, so the find list has
    // nothing but the partition to go by.
    REZ_PARTITION_CACHE_ELEMENT e{};
    memcpy(e.partition.bytes, p.bytes.data(), sizeof e.partition.bytes);
    return e;
  };
  struct Case {
    const char* what;
    std::vector<SimPartition> partitions;
    uint32_t entries, lostPartitions, degraded;
  };
  // In the third case the mask 0b1101 names members 0, 2 and 3; member 0 is the partition itself
  // and is counted once, giving 3. With 0x40 in byte 84 a RAID 5 counts one more lost member, 1 +
  // 1 = 2, while a mirror stays at 1 and is only marked degraded.
  const Case cases[] = {
      {"two halves of one mirror",
       {partition(0, 3000, 10).primary(2, 7, 2, 0).flags(1), partition(1, 3000, 10).primary(2, 7, 2, 1).flags(1)},
       1, 2, 0},
      {"members of two containers",
       {partition(0, 3000, 10).primary(2, 7, 2, 0), partition(1, 3000, 10).primary(2, 8, 2, 1)}, 2, 1, 0},
      {"other dead members count", {partition(0, 3000, 10).primary(4, 7, 4, 0).u32(64, 0b1101)}, 1, 3, 1},
      {"a missing RAID 5 member", {partition(0, 3000, 10).primary(4, 7, 3, 0).u8(84, 0x40)}, 1, 2, 1},
      {"a missing mirror half, dead flag clear", {partition(0, 3000, 10).primary(2, 7, 2, 1).u8(84, 0x40)}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    // The list and count start empty for each case, because entries build up over successive
    // calls.
    FIND_CT_TO_DELETE_STRUCT list[4] = {};
    unsigned int count = 0;
    for (const SimPartition& p : c.partitions) {
      const REZ_PARTITION_CACHE_ELEMENT e = element(p);
      CT_AddToFindList(ctx_, list, &count, &e);
    }
    EXPECT_EQ(c.entries, count) << c.what;
    EXPECT_EQ(c.lostPartitions, list[0].word[FIND_LOST_PARTITIONS]) << c.what;
    EXPECT_EQ(c.degraded, list[0].word[FIND_DEGRADED]) << c.what;
    EXPECT_EQ(serial_, list[0].word[FIND_OWNER]) << c.what;
  }
}

TEST_F(ContainerDeletionTest, TheApiTasksOfAContainerFamilyAreEnded) {
  fourVolumes();
  uint32_t copy = 0;
  uint32_t other = 0;
  sim_.locked([&] {
    SimJob job;
    job.type = 300;  // a task an application drives
    job.target = 2;
    job.total = 10;
    copy = sim_.controller(0).jobs().add(job);
    job.type = 106;
    other = sim_.controller(0).jobs().add(job);
  });
  auto running = [&](uint32_t id) {
    bool on = false;
    // A task counts as running while its status is 102. The job is looked up again under the lock
    // on each call, so the answer is current.
    sim_.locked([&] { on = sim_.controller(0).jobs().find(id)->status == 102; });
    return on;
  };
  // With 0 as the last argument the call completes but leaves the task running; with 1 it ends the
  // task of type 300 and still spares the one of type 106 on the same container.
  EXPECT_EQ(1u, thrown([&] { EndAllApiTasksOnContainer(ctx_, 2, 0); }));
  EXPECT_TRUE(running(copy));
  EXPECT_EQ(1u, thrown([&] { EndAllApiTasksOnContainer(ctx_, 2, 1); }));
  EXPECT_FALSE(running(copy));
  EXPECT_TRUE(running(other));
  EXPECT_EQ(11u, thrown([&] { EndAllApiTasksOnContainer(ctx_, 9, 1); }));
}

}  // namespace
}  // namespace adaptertest
