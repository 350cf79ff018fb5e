// Missing containers: the record rebuilt from the partitions a container
// left behind, and the dead-partition commands.

#include <algorithm>
#include <vector>

#include "tests/rezapi/ContainerFixture.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/partitions/CtMissingContainers.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/exports/containers/change/RezDeletePhantomContainer.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/commands/devices/ScsiDevice.h"

namespace adaptertest {
namespace {

// A record is a 584-byte head followed by 72-byte member entries, so room for eight comes to 584 +
// 576 = 1160 bytes.
constexpr unsigned kInfoSize = 584 + 8 * 72;

// Each test opens a controller first, because the layouts write through `ctx_`, then fills the
// simulated partition table and checks the record by byte offset.
class MissingContainerTest : public ContainerTest {
 protected:
  // RAID 5 container 5 of four 1000-sector members on slices 1-3 (PPI key
  // 0x77), the drive of member 3 gone; slice 0 (listed first) still holds a
  // member 3 of an older generation of container 5. A non-zero
  // `reconfiguredBy` names the container reconfiguring it.
  void missingRaid5(uint8_t reconfiguredBy = 0) {
    SimContainerSetup& s = setup(0);
    fourSlices(s);
    s.slices[3].mbr = SimMbr::Cookie;
    s.tableSize = 8;
    for (uint16_t m = 0; m < 3; ++m) {
      // The surviving members take table slots 1 to 3, the same numbers as their slices, which
      // lets later tests address a member's partition by slice. Byte 91 names container 5 itself
      // as the base, but only when another container is reconfiguring it.
      put(s, 1u + m,
          partition(m + 1u, 128, 1000).primary(4, 5, 4, m).created(126, 0x02473900, 0xAA, 0xBB).u32(92, 128).flags(1)
              .u32(164, 0x77)
              .u8(79, reconfiguredBy)
              .u8(91, reconfiguredBy != 0 ? 5 : 0));
    }
    // Same container, same member index and same place as the lost member, but stamped year 120
    // instead of 126 and with another pair of ids. Only a comparison of generations keeps it out
    // of the rebuilt record.
    put(s, 4, partition(0, 128, 1000).primary(4, 5, 4, 3).created(120, 0x01000000, 0xCC, 0xDD).flags(1));
    SimContainer gone = container(5, 0x500, 4);
    // The simulated controller still knows the uid 0x500 of a container that is not present, which
    // is where the uid in the rebuilt record can come from.
    gone.present = false;
    SimContainer morph = container(reconfiguredBy, 0x700, 7);
    morph.present = false;
    s.containers = {gone};
    if (reconfiguredBy != 0) s.containers.push_back(morph);
    // The open read the device configuration before these drives were laid out, so it has to be
    // read again or the slices would not match the drives.
    ctx_->GetQelIoConfig();
  }
  // Replaces the context's PPI table by one of these entries.
  void attachPpiTable(const std::vector<REZ_PPI_ENTRY>& entries, uint32_t holdsHandles) {
    // A reference to the context's own pointer, so a table created here is the one the lookup
    // finds.
    REZ_PHANTOM_CACHE*& table = ctx_->pPhantomCache;
    if (table == nullptr) {
      table = new REZ_PHANTOM_CACHE();
      table->hMutex = faos_CreateMutex(nullptr);
    }
    // The table owns its array. The previous case's entries are released before the new ones go
    // in, and both sides must use the array form of new and delete.
    delete[] table->entries;
    table->entries = new REZ_PPI_ENTRY[entries.size()];
    std::copy(entries.begin(), entries.end(), table->entries);
    table->count = static_cast<uint32_t>(entries.size());
    table->bHoldsHandles = holdsHandles;
  }
  // Key at byte 4, handle at byte 8, the rest zero. A non-zero key marks the start of a group; the
  // entries after it carry key 0.
  static REZ_PPI_ENTRY ppiEntry(uint32_t key, uint32_t handle) {
    REZ_PPI_ENTRY e{};
    setRecordU32(e.bytes, 4, key);
    setRecordU32(e.bytes, 8, handle);
    return e;
  }
  // The record and 16 bytes after it that must stay untouched.
  std::vector<unsigned char> info = std::vector<unsigned char>(kInfoSize + 16, 0xEE);
  const unsigned char* member(uint32_t i) const { return info.data() + 584 + 72 * i; }
};

TEST_F(MissingContainerTest, AMissingRaid5IsRebuiltFromItsNewestGeneration) {
  openController(0);
  missingRaid5();
  ASSERT_EQ(1, CT_GetPhantomContainer2(ctx_, 5, info.data(), kInfoSize));
  EXPECT_EQ(5u, recordU32(info.data(), 0));
  EXPECT_EQ(0x500u, recordU32(info.data(), 4));
  EXPECT_EQ(4u, recordU32(info.data(), 28));
  EXPECT_EQ(3u, recordU32(info.data(), 40));
  EXPECT_EQ(4u, recordU32(info.data(), 264));
  // One of the four members' worth of space goes to parity: 3 x 1000 sectors x 512 = 1,536,000
  // bytes.
  EXPECT_EQ(3ull * 1000 * 512, recordU64(info.data(), 72));
  EXPECT_EQ(128u * 512, recordU32(info.data(), 100));
  // The creation stamp 0x02473900 of year 126: 14:07:09 in 2026.
  EXPECT_EQ(2026u, recordU16(info.data(), 94));
  EXPECT_EQ(14u, info[96]);
  EXPECT_EQ(7u, info[97]);
  EXPECT_EQ(9u, info[98]);
  for (uint32_t m = 0; m < 3; ++m) {
    EXPECT_EQ(128u * 512, recordU64(member(m), 56)) << m;
    EXPECT_EQ(1000u * 512, recordU64(member(m), 64)) << m;
  }
  // Without a PPI table nothing can name the lost drive, so its bus, target and lun (words 8, 12
  // and 16) all read 255 beside the missing mark in word 0.
  const uint32_t missing[] = {recordU32(member(3), 0), recordU32(member(3), 8), recordU32(member(3), 12),
                              recordU32(member(3), 16)};
  EXPECT_EQ(1u, missing[0]);
  EXPECT_EQ(255u, missing[1]);
  EXPECT_EQ(255u, missing[2]);
  EXPECT_EQ(255u, missing[3]);
  // The stale member 3 on slice 0 starts at sector 128, so an offset of 65536 here would mean the
  // old generation had been mixed in.
  EXPECT_EQ(0u, recordU64(member(3), 56));
  for (size_t i = kInfoSize; i < info.size(); ++i) ASSERT_EQ(0xEE, info[i]) << i;
}

TEST_F(MissingContainerTest, AMissingDriveIsNamedByItsPpiHandle) {
  openController(0);
  missingRaid5();
  const uint32_t h13 = RezApiGetDevtFromBLT(ctx_, 1, 3, 0);
  const uint32_t h25 = RezApiGetDevtFromBLT(ctx_, 2, 5, 1);
  struct Case {
    const char* what;
    std::vector<REZ_PPI_ENTRY> entries;
    uint32_t holdsHandles;
    uint32_t bus, target, lun;
  } cases[] = {
      // The key's group starts after its first entry: member 3 is entry 4.
      {"keyed", {ppiEntry(0x77, 0), ppiEntry(0, 1), ppiEntry(0, 2), ppiEntry(0, h25), ppiEntry(0, h13)}, 1, 1, 3, 0},
      {"not keyed: from the start", {ppiEntry(0x99, 0), ppiEntry(0, 1), ppiEntry(0, 2), ppiEntry(0, h25)}, 1, 2, 5, 1},
      {"no handles held", {ppiEntry(0x99, 0), ppiEntry(0, 1), ppiEntry(0, 2), ppiEntry(0, h25)}, 0, 255, 255, 255},
      {"past the table", {ppiEntry(0x77, 0), ppiEntry(0, 1), ppiEntry(0, 2), ppiEntry(0, h25)}, 1, 255, 255, 255},
      {"no device", {ppiEntry(0x77, 0), ppiEntry(0, 1), ppiEntry(0, 2), ppiEntry(0, 3), ppiEntry(0, 0xFFFF)}, 1, 255,
       255, 255},
  };
  // With the key at entry 0, member 3 is entry 0 + 1 + 3 = 4. The "past the table" row has entries
  // 0 to 3 only, so the lookup must stop and leave 255, as it must for a handle that matches no
  // device.
  for (const Case& c : cases) {
    attachPpiTable(c.entries, c.holdsHandles);
    // The buffer is not reset between cases: the 255s have to be written over the address that an
    // earlier case left there.
    ASSERT_EQ(1, CT_GetPhantomContainer2(ctx_, 5, info.data(), kInfoSize)) << c.what;
    EXPECT_EQ(1u, recordU32(member(3), 0)) << c.what;
    EXPECT_EQ(c.bus, recordU32(member(3), 8)) << c.what;
    EXPECT_EQ(c.target, recordU32(member(3), 12)) << c.what;
    EXPECT_EQ(c.lun, recordU32(member(3), 16)) << c.what;
    // The size is known even though the drive is gone, since it equals that of the surviving
    // members.
    EXPECT_EQ(1000u * 512, recordU64(member(3), 64)) << c.what;
  }
}

TEST_F(MissingContainerTest, AContainerInReconfigurationListsTheContainersTakingPart) {
  openController(0);
  missingRaid5(7);
  // No partition has container 7 as its owner. It is found only through byte 79 of container 5's
  // partitions.
  ASSERT_EQ(1, CT_GetPhantomContainer2(ctx_, 7, info.data(), kInfoSize));
  EXPECT_EQ(7u, recordU32(info.data(), 0));
  EXPECT_EQ(0x700u, recordU32(info.data(), 4));
  EXPECT_EQ(16u, recordU32(info.data(), 28));
  EXPECT_EQ(16u, recordU32(info.data(), 32));
  EXPECT_EQ(0u, recordU32(info.data(), 36));
  EXPECT_EQ(3u, recordU32(info.data(), 40));
  EXPECT_EQ('?', info[56]);
  EXPECT_EQ(0u, recordU32(info.data(), 64));
  EXPECT_EQ(1u, recordU32(info.data(), 104));
  // All ones means no parent container; a member of a multilevel container has the parent's number
  // here.
  EXPECT_EQ(0xFFFFFFFFu, recordU32(info.data(), 200));
  // The reconfigured RAID 5's own record gives the size.
  EXPECT_EQ(3ull * 1000 * 512, recordU64(info.data(), 72));
  // Related entries in the order 144, 132, 108, ...: the base, then itself.
  ASSERT_EQ(2u, recordU32(info.data(), 264));
  EXPECT_EQ(5u, recordU32(member(0), 0));
  EXPECT_EQ(0x500u, recordU32(member(0), 4));
  EXPECT_EQ(7u, recordU32(member(1), 0));
  // The RAID 5 itself is still rebuilt as one, its base role noted.
  ASSERT_EQ(1, CT_GetPhantomContainer2(ctx_, 5, info.data(), kInfoSize));
  EXPECT_EQ(4u, recordU32(info.data(), 28));
  // Word 104 holds the role in a relation: 3 for the base, 1 for the container doing the
  // reconfiguring, 0 for none.
  EXPECT_EQ(3u, recordU32(info.data(), 104));
  EXPECT_EQ(4u, recordU32(info.data(), 264));
}

TEST_F(MissingContainerTest, ReconfigurationsThatNameEachOtherStopAfterOneLevel) {
  openController(0);
  SimContainerSetup& s = setup(0);
  fourSlices(s);
  s.tableSize = 8;
  // Three generations: container 8 reconfigures 9 (older 9), 9 reconfigures
  // 8, and the newest 9 names 8 as its base. Each record's size would ask
  // for the other's.
  put(s, 1, partition(0, 128, 1000).primary(1, 9).created(120, 5, 0xA1, 0xA2).flags(1).u8(79, 8).u8(91, 9));
  put(s, 2, partition(1, 128, 1000).primary(1, 8).created(110, 5, 0xB1, 0xB2).flags(1).u8(79, 9).u8(91, 8));
  put(s, 3, partition(2, 128, 1000).primary(1, 9).created(126, 5, 0xC1, 0xC2).flags(1).u8(142, 9).u8(91, 8));
  ctx_->GetQelIoConfig();
  // Sizing 8 needs the record of 9, whose newest generation has 8 as its base. Without a depth
  // limit the two lookups would call each other until the stack ran out.
  ASSERT_EQ(1, CT_GetPhantomContainer2(ctx_, 8, info.data(), kInfoSize));
  EXPECT_EQ(16u, recordU32(info.data(), 28));
  EXPECT_EQ(1000ull * 512, recordU64(info.data(), 72));
  ASSERT_EQ(2u, recordU32(info.data(), 264));
  EXPECT_EQ(9u, recordU32(member(0), 0));
  EXPECT_EQ(8u, recordU32(member(1), 0));
}

TEST_F(MissingContainerTest, UnusedRelationBytesNameNoContainer) {
  openController(0);
  SimContainerSetup& s = setup(0);
  fourSlices(s);
  s.tableSize = 8;
  // Container 0 is the hard case: relation bytes left at zero equal its own number, and must still
  // not be taken as naming it.
  put(s, 1, partition(0, 128, 1000).primary(1, 0).created(126, 5, 0xA1, 0xA2).flags(1));
  ctx_->GetQelIoConfig();
  ASSERT_EQ(1, CT_GetPhantomContainer2(ctx_, 0, info.data(), kInfoSize));
  // The record numbers types differently from the partitions: volume 1 becomes 3, mirror 2 becomes
  // 1, stripe 3 becomes 2, and RAID 5 stays 4.
  EXPECT_EQ(3u, recordU32(info.data(), 28));
  EXPECT_EQ(0u, recordU32(info.data(), 104));
  // Six relation slots of 12 bytes, at 108, 120 and so on up to 168; all ones marks an empty slot.
  for (size_t entry = 108; entry < 180; entry += 12) EXPECT_EQ(0xFFFFFFFFu, recordU32(info.data(), entry)) << entry;
}

TEST_F(MissingContainerTest, AMissingStripeOfMirrorsNamesItsMemberContainers) {
  openController(0);
  SimContainerSetup& s = setup(0);
  fourSlices(s);
  s.tableSize = 8;
  // Container 10 stripes mirrors 11 and 12; only mirror 11's drives remain.
  for (uint16_t m = 0; m < 2; ++m) {
    put(s, 1u + m,
        partition(m, 128, 1000).primary(2, 11, 2, m).secondary(3, 10, 2, 0).created(126, 5, 0xAA, 0xBB).flags(1)
            .u8(90, 10)
            .u16(104, 11)
            .u32(100, 2));
  }
  SimContainer stripe = container(10, 0xA00, 3);
  stripe.present = false;
  SimContainer mirror = container(11, 0xB00, 2);
  mirror.present = false;
  s.containers = {stripe, mirror};
  ctx_->GetQelIoConfig();
  ASSERT_EQ(1, CT_GetPhantomContainer2(ctx_, 10, info.data(), kInfoSize));
  EXPECT_EQ(0xA00u, recordU32(info.data(), 4));
  EXPECT_EQ(2u, recordU32(info.data(), 28));   // stripe
  EXPECT_EQ(13u, recordU32(info.data(), 32));  // stripe of mirrors
  EXPECT_EQ(2u, recordU32(info.data(), 104));  // the relation byte at 90 names it
  EXPECT_EQ(10u, recordU32(info.data(), 120));
  EXPECT_EQ(0xFFFFFFFFu, recordU32(info.data(), 108));
  EXPECT_EQ(0u, recordU32(info.data(), 64));
  EXPECT_EQ(2u, recordU32(info.data(), 264));
  EXPECT_EQ(11u, recordU32(member(0), 0));
  EXPECT_EQ(0xB00u, recordU32(member(0), 4));
  // Mirror 12 left no partition, so its entry is counted in word 264 but has no number.
  EXPECT_EQ(0xFFFFFFFFu, recordU32(member(1), 0));
  // The lost mirror counts at the size of the surviving one: 2 x 1000 sectors x 512 = 1,024,000
  // bytes.
  EXPECT_EQ(2ull * 1000 * 512, recordU64(info.data(), 72));
  // Asked for the mirror itself: a one-level record whose parent is 10.
  ASSERT_EQ(1, CT_GetPhantomContainer2(ctx_, 11, info.data(), kInfoSize));
  EXPECT_EQ(1u, recordU32(info.data(), 28));
  EXPECT_EQ(10u, recordU32(info.data(), 200));
  EXPECT_EQ(1u, recordU32(info.data(), 36));   // mirror state code 2
  EXPECT_EQ(1u, recordU32(info.data(), 180));  // its own partner
  EXPECT_EQ(11u, recordU32(info.data(), 184));
  // Both halves of the mirror hold the same data, so two partitions of 1000 sectors give 1000, not
  // 2000.
  EXPECT_EQ(1000u * 512, recordU64(info.data(), 72));
}

TEST_F(MissingContainerTest, TheReadOnlyHalfOfASnapshotPairNamesBothParents) {
  openController(0);
  SimContainerSetup& s = setup(0);
  fourSlices(s);
  s.tableSize = 8;
  put(s, 1, partition(0, 128, 872).primary(1, 0, 1, 0).flags(1));
  put(s, 2, partition(1, 128, 872).primary(1, 3, 1, 0).flags(1));
  // Containers 20 and 21 share a partition; 20 is bound to 0, 21 to 3.
  SimPartition shared = partition(2, 128, 500).created(126, 5, 0xAA, 0xBB);
  // Bytes 54 and 55 hold the two containers sharing the partition, bytes 58 and 59 the container
  // each is bound to, in the same order.
  shared.u8(54, 20).u8(55, 21).u8(58, 0).u8(59, 3).u8(78, 7);
  put(s, 3, shared);
  s.containers = {container(0, 0x100, 1), container(3, 0x300, 1)};
  ctx_->GetQelIoConfig();
  ASSERT_EQ(1, CT_GetPhantomContainer2(ctx_, 21, info.data(), kInfoSize));
  EXPECT_EQ(6u, recordU32(info.data(), 28));
  EXPECT_EQ(1u, recordU32(info.data(), 48));
  // The count stays 1 although a second entry is filled in: the parent of the container asked for
  // comes first, then the parent of its partner.
  EXPECT_EQ(1u, recordU32(info.data(), 264));
  EXPECT_EQ(500u * 512, recordU64(info.data(), 72));
  EXPECT_EQ(7u, recordU32(info.data(), 100));
  EXPECT_EQ(20u, recordU32(info.data(), 228));
  EXPECT_EQ(3u, recordU32(member(0), 0));
  EXPECT_EQ(0x300u, recordU32(member(0), 4));
  EXPECT_EQ(0u, recordU32(member(1), 0));
  EXPECT_EQ(0x100u, recordU32(member(1), 4));
  ASSERT_EQ(1, CT_GetPhantomContainer2(ctx_, 20, info.data(), kInfoSize));
  EXPECT_EQ(5u, recordU32(info.data(), 28));
  EXPECT_EQ(0u, recordU32(info.data(), 48));
}

TEST_F(MissingContainerTest, AContainerWithoutPartitionsIsNotFound) {
  openController(0);
  missingRaid5();
  EXPECT_EQ(0, CT_GetPhantomContainer2(ctx_, 9, info.data(), kInfoSize));
  // The buffer starts as 0xEE, so the all-ones number shows that a failed lookup still writes to
  // the record.
  EXPECT_EQ(0xFFFFFFFFu, recordU32(info.data(), 0));
  // Room for one member entry while the container has four. This refusal arrives as a thrown
  // status, unlike the plain 0 returned for an unknown container.
  std::vector<unsigned char> small(584 + 72, 0);
  try {
    CT_GetPhantomContainer2(ctx_, 5, small.data(), static_cast<unsigned>(small.size()));
    ADD_FAILURE() << "no status";
  } catch (REZ_STATUS status) {
    EXPECT_EQ(5u, status);
  }
}

TEST_F(MissingContainerTest, DeadPartitionsAreMarkedClearedAndTheirContainerRemoved) {
  openController(0);
  missingRaid5();
  const uint32_t slice1 = handleOfSlice(0, 1);
  // Nothing starts at sector 4000 on that slice; a partition is addressed by its exact start and
  // size.
  EXPECT_EQ(14u, CT_SetDeadPartition(ctx_, slice1, 4000, 1));
  EXPECT_EQ(1u, CT_SetDeadPartition(ctx_, slice1, 128, 1000));
  EXPECT_EQ(0u, setup(0).table[1].word(112) & 1u);
  // Bit 31 locks the partition. Writing the simulated table directly does not mark the cache
  // stale, so the cache is invalidated by hand before the next command relies on it.
  setup(0).table[2].flags(1u << 31);
  CT_InvalidateCache(ctx_);
  EXPECT_EQ(350u, CT_ClearDeadPartition(ctx_, handleOfSlice(0, 2), 128, 1000));
  EXPECT_EQ(1u, CT_ClearDeadPartition(ctx_, slice1, 128, 1000));
  EXPECT_EQ(0u, setup(0).table[1].ownerId());
  // Container 5 is below the host-visible limit: its partitions stay.
  EXPECT_EQ(1u, deletePhantomContainerPartitions(handle_, 5));
  EXPECT_NE(0u, setup(0).table[3].ownerId());
  EXPECT_EQ(11u, deletePhantomContainerPartitions(handle_, 9));
  // With the limit lowered to 4, container 5 is no longer below it, and the same call now removes
  // its partitions, passing over the locked one and still returning 1.
  ctx_->generalInfo.setContainerNumberLimit(4);
  EXPECT_EQ(1u, deletePhantomContainerPartitions(handle_, 5));
  EXPECT_EQ(0u, setup(0).table[3].ownerId());
  EXPECT_NE(0u, setup(0).table[2].ownerId());  // locked
}

}  // namespace
}  // namespace adaptertest
