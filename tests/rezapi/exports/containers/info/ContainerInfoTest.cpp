// Container information: single queries and walks over the controller's
// containers, the shapes they come in (mirrors, snapshots, missing members,
// several levels), the buffers callers give, and the same containers read
// from the cached device configuration.

#include "tests/rezapi/ContainerInfoFixture.h"
#include "rezapi/commands/partitions/CtMissingContainers.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "sim/machine/SimHostDisks.h"

namespace adaptertest {
namespace {

TEST_F(ContainerInfoTest, AWalkReturnsEachContainerThenEnds) {
  basicLayout();
  openClassic();
  unsigned end = 0;
  // Number 1 is unused in this layout, so the walk has to step over a gap. It ends with status 17,
  // while a single query for an unused number answers 11.
  EXPECT_EQ((std::vector<uint32_t>{0, 2}), walk(&end));
  EXPECT_EQ(17u, end);

  std::vector<unsigned char> info(CI_FULL_SIZE);
  ASSERT_EQ(1u, queryNumber(2, info));
  EXPECT_EQ(2u, u32(info, CI_NUMBER));
  EXPECT_EQ(0x200u, u32(info, CI_UID));
  EXPECT_EQ(serial_, u32(info, CI_SERIAL));
  EXPECT_STREQ("data", reinterpret_cast<const char*>(info.data() + CI_NAME));
  EXPECT_EQ(4u, u32(info, CI_TYPE));
  EXPECT_EQ(4u, u32(info, CI_EXTENDED_TYPE));
  // One of the four RAID 5 members goes to parity, so three members' worth of blocks is left.
  EXPECT_EQ(3 * kMember * 512, u64(info, CI_SIZE));
  EXPECT_EQ(128u * 512, u32(info, CI_STRIPE));
  EXPECT_EQ(4u, u32(info, CI_MEMBER_COUNT));
  EXPECT_EQ(1u, u32(info, CI_DEVICE_MEMBERS));
  EXPECT_EQ(512u, u32(info, CI_BLOCK_SIZE));
  // All ones means that there is no related container.
  EXPECT_EQ(0xFFFFFFFFu, u32(info, CI_RELATED));
  EXPECT_EQ(2026u, recordU16(info.data(), 94));
  const SimHostDisk* disk = sim_.hostDisks().find(0, 2);
  ASSERT_NE(nullptr, disk);
  // A disk the host has not attached gives an empty path, not a missing field.
  EXPECT_EQ(disk->attached ? "/dev/" + disk->name : std::string(),
            std::string(reinterpret_cast<const char*>(info.data() + CI_SPECIAL_FILE)));
  for (uint32_t m = 0; m < 4; ++m) {
    EXPECT_EQ(0u, recordU32(member(info, m), 0)) << m;
    // Four members share three drives, so member 3 is back on target 0. It starts at block 1000
    // there, where member 0 starts at 2000.
    EXPECT_EQ(m % 3, recordU32(member(info, m), 12)) << m;  // the slices' drives are targets 0-2
    EXPECT_EQ((m < 3 ? 2000u : 1000u) * 512, recordU64(member(info, m), CI_MEMBER_OFFSET)) << m;
    EXPECT_EQ(kMember * 512, recordU64(member(info, m), CI_MEMBER_LENGTH)) << m;
  }
}

TEST_F(ContainerInfoTest, BadRequestsAreRefused) {
  basicLayout();
  openClassic();
  std::vector<unsigned char> info(CI_FULL_SIZE);
  const tag_REZ_CONTAINER first{0, 0, 0};
  EXPECT_EQ(7u, query(0, nullptr, info));
  EXPECT_EQ(11u, queryNumber(1, info));
  EXPECT_EQ(11u, queryNumber(ctx_->generalInfo.maxContainerNumber() + 1, info));
  EXPECT_EQ(7u, RezGetContainerInfo2(handle_, 0, &first, nullptr, CI_FULL_SIZE));
  // One byte short of the smallest buffer: 656 bytes hold a container with one member, and each
  // further member takes 72.
  std::vector<unsigned char> small(655);
  EXPECT_EQ(5u, query(0, &first, small));
  // Two members need 728 bytes.
  setup(0).containers[1].slots = {2, 3};
  // 700 bytes are enough for one member but not for the 728 that two need, so the size is checked
  // against the actual member count.
  std::vector<unsigned char> seven(700);
  EXPECT_EQ(5u, queryNumber(2, seven));
  // A handle the library never gave out is refused with 9.
  EXPECT_EQ(9u, RezGetContainerInfo2(reinterpret_cast<void*>(0x77), 0, &first,
                                     reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(info.data()), CI_FULL_SIZE));
}

TEST_F(ContainerInfoTest, AMirrorWithoutStateIsSkipped) {
  basicLayout();
  SimContainerSetup& s = setup(0);
  // Neither half gets a state word at offset 100, and that alone hides the mirror from the query
  // and the walk.
  put(s, 6, partition(0, 3000, 500).primary(2, 1, 2, 0).flags(1));
  put(s, 7, partition(1, 3000, 500).primary(2, 1, 2, 1).flags(1));
  s.containers.push_back(container(1, 0x150, 2));
  openClassic();
  std::vector<unsigned char> info(CI_FULL_SIZE);
  EXPECT_EQ(11u, queryNumber(1, info));
  unsigned end = 0;
  EXPECT_EQ((std::vector<uint32_t>{0, 2}), walk(&end));

  // With a state it is described.
  s.table[6].u32(100, 2);
  ASSERT_EQ(1u, queryNumber(1, info));
  // The controller's type 2 is reported as type 1.
  EXPECT_EQ(1u, u32(info, CI_TYPE));
  // State code 2 on the first half is enough to describe the mirror, and it is reported as state
  // 1.
  EXPECT_EQ(1u, u32(info, CI_MIRROR_STATE));
}

TEST_F(ContainerInfoTest, SplitMirrorHalvesNameEachOtherAndUnconfirmedNumbersAreSkipped) {
  basicLayout();
  SimContainerSetup& s = setup(0);
  // Mirror 1 was split (state code 3): its first half stays 1, the second
  // half is 3.
  put(s, 6, partition(0, 3000, 500).primary(2, 1, 2, 0).u32(100, 3).u16(104, 3).flags(1));
  put(s, 7, partition(1, 3000, 500).primary(2, 1, 2, 1).u32(100, 3).u16(104, 3).flags(1));
  s.containers.push_back(container(1, 0x150, 2));
  s.containers.push_back(container(3, 0x350, 2));
  // Entry 7 still names container 1 as its owner, so only this slot list ties the second half to
  // container 3.
  s.containers.back().slots = {7};
  std::vector<unsigned char> info(CI_FULL_SIZE);
  ASSERT_EQ(1u, queryNumber(1, info));
  EXPECT_EQ(3u, u32(info, CI_MIRROR_STATE));
  EXPECT_EQ(0u, u32(info, CI_MIRROR_SIDE));
  // The partner is the number stored at offset 104 of the partition entry.
  EXPECT_EQ(3u, u32(info, CI_SPLIT_PARTNER));
  ASSERT_EQ(1u, queryNumber(3, info));
  EXPECT_EQ(1u, u32(info, CI_MIRROR_SIDE));
  EXPECT_EQ(1u, u32(info, CI_SPLIT_PARTNER));
  EXPECT_EQ(0u, u32(info, CI_USAGE));  // the second half is not shown to the host

  // A number the controller does not confirm is not described.
  SimScript unconfirmed;
  unconfirmed.r[0] = 0;
  // Only questions about container 2 get this answer. The script is not limited to one use,
  // because the query and the walk below both have to meet it.
  unconfirmed.p0 = 2;
  sim_.controller(0).engine().script(153, unconfirmed);
  EXPECT_EQ(11u, queryNumber(2, info));
  unsigned end = 0;
  // The unconfirmed container does not end the walk, which goes on to 3.
  EXPECT_EQ((std::vector<uint32_t>{0, 1, 3}), walk(&end));
  EXPECT_EQ(17u, end);
}

TEST_F(ContainerInfoTest, AOneMemberVolumeFlaggedAsMirrorShowsTwoMembers) {
  basicLayout();
  // This flag in word 84 is all that turns the one-member volume into a mirror with an empty half.
  setup(0).table[1].u32(84, 0x100);
  openClassic();
  std::vector<unsigned char> info(CI_FULL_SIZE);
  ASSERT_EQ(1u, queryNumber(0, info));
  EXPECT_EQ(1u, u32(info, CI_TYPE));
  EXPECT_EQ(1u, u32(info, CI_EXTENDED_TYPE));
  EXPECT_EQ(5u, u32(info, CI_MIRROR_STATE));
  EXPECT_EQ(2u, u32(info, CI_MEMBER_COUNT));
  EXPECT_EQ(1u, recordU32(member(info, 1), 0));  // the empty second half is a missing member
  EXPECT_EQ(872u * 512, recordU64(member(info, 1), CI_MEMBER_LENGTH));
}

TEST_F(ContainerInfoTest, ASnapshotWhoseSourceIsGoneHasExtendedType6) {
  basicLayout();
  SimContainer snapshot = container(5, 0x500, 6);
  snapshot.related = {0, 9, 3, 0, 0};  // source 9 (gone) at 544, read-only partner 3 at 548
  snapshot.slots = {1};
  setup(0).containers.push_back(snapshot);
  openClassic();
  std::vector<unsigned char> info(CI_FULL_SIZE);
  ASSERT_EQ(1u, queryNumber(5, info));
  EXPECT_EQ(6u, u32(info, CI_TYPE));
  // With the source gone there is nothing to derive another kind from, so the extended type
  // repeats the type.
  EXPECT_EQ(6u, u32(info, CI_EXTENDED_TYPE));
  EXPECT_EQ(1u, u32(info, CI_MEMBER_COUNT));
  // For a snapshot the first word of the member holds the source's number, 9, even though that
  // container no longer exists.
  EXPECT_EQ(9u, recordU32(member(info, 0), 0));
  // Despite its name the field holds the read-only partner, 3, and not the source.
  EXPECT_EQ(3u, u32(info, CI_SNAPSHOT_SOURCE));
  EXPECT_EQ(0xFFFFFFFFu, u32(info, CI_DISK_NUMBER));
}

TEST_F(ContainerInfoTest, ARaid5MissingAMemberDescribesItAsMissing) {
  basicLayout();
  // The 0 marks the second member as missing; the members after it keep their positions.
  setup(0).containers[1].slots = {2, 0, 4, 5};
  openClassic();
  std::vector<unsigned char> info(CI_FULL_SIZE);
  ASSERT_EQ(1u, queryNumber(2, info));
  EXPECT_EQ(4u, u32(info, CI_MEMBER_COUNT));
  const unsigned char* missing = member(info, 1);
  EXPECT_EQ(1u, recordU32(missing, 0));
  // The missing member has no drive, so its address words are filled with 0xFF.
  EXPECT_EQ(0xFFu, recordU32(missing, 8));
  EXPECT_EQ(0xFFu, recordU32(missing, 12));
  EXPECT_EQ(0xFFu, recordU32(missing, 16));
  EXPECT_EQ(0u, recordU64(missing, CI_MEMBER_OFFSET));
  // No partition entry gives this length. It follows from the container's size divided by its
  // three data members, which is kMember blocks again.
  EXPECT_EQ(3 * kMember * 512 / 3, recordU64(missing, CI_MEMBER_LENGTH));
  EXPECT_EQ(1u, u32(info, CI_DEVICE_MEMBERS));
  // Member 2 is still on target 2, so the gap did not shift the list.
  EXPECT_EQ(2u, recordU32(member(info, 2), 12));
}

TEST_F(ContainerInfoTest, AThreeLevelContainerIsRefused) {
  basicLayout();
  SimContainerSetup& s = setup(0);
  // 10 lies on 11, which lies on 12, which lies on slice 1.
  put(s, 10, partition(11, 0, 500).primary(1, 10, 1, 0).flags(1));
  put(s, 11, partition(12, 0, 500).primary(1, 11, 1, 0).flags(1));
  put(s, 12, partition(1, 3000, 500).primary(1, 12, 1, 0).flags(1));
  for (uint32_t n : {10u, 11u, 12u}) s.containers.push_back(container(n, 0x1000 + n, 1));
  openClassic();
  std::vector<unsigned char> info(CI_FULL_SIZE);
  // Seen from 10 there are two containers above the slice's own volume, one level too many.
  // Container 11 on 12 has two levels and is described.
  EXPECT_EQ(107u, queryNumber(10, info));
  ASSERT_EQ(1u, queryNumber(11, info));
  // The member is a container and not a slice, so the flag is 0 and the member's first word holds
  // the number 12.
  EXPECT_EQ(0u, u32(info, CI_DEVICE_MEMBERS));
  EXPECT_EQ(12u, recordU32(member(info, 0), 0));
}

TEST_F(ContainerInfoTest, QueriesAndWalksLeaveTheirMarkForTheMissingContainerBuilder) {
  basicLayout();
  std::vector<unsigned char> info(CI_FULL_SIZE);
  ctx_->containerInfoFlags = 0;
  ASSERT_EQ(1u, query(1, nullptr, info));
  // Starting a walk sets bit 0, and the builder of missing containers then adds bit 1, giving 3.
  EXPECT_EQ(1u, ctx_->containerInfoFlags);
  CT_GetPhantomContainer2(ctx_, 9, info.data(), CI_FULL_SIZE);
  EXPECT_EQ(3u, ctx_->containerInfoFlags);
  const tag_REZ_CONTAINER first{0, 0, 0};
  ctx_->containerInfoFlags = 0;
  query(1, &first, info);
  // Continuing a walk from a given container leaves every bit set except bit 1.
  EXPECT_EQ(0xFFFFFFFDu, ctx_->containerInfoFlags);
  ctx_->containerInfoFlags = 0;
  queryNumber(0, info);
  // A query for one number leaves every bit set except bit 0. Bit 1 is therefore set before the
  // builder runs, and its call changes nothing.
  EXPECT_EQ(0xFFFFFFFEu, ctx_->containerInfoFlags);
  CT_GetPhantomContainer2(ctx_, 9, info.data(), CI_FULL_SIZE);
  EXPECT_EQ(0xFFFFFFFEu, ctx_->containerInfoFlags);  // bit 1 was set already
}

TEST_F(ContainerInfoTest, TheOlderRecordCarriesTheSameFieldsWithMembersAt488) {
  basicLayout();
  openClassic();
  std::vector<unsigned char> extended(CI_FULL_SIZE);
  ASSERT_EQ(1u, queryNumber(2, extended));
  // Room for exactly four members: 560 bytes include the first, and three more at 72 bytes make
  // 776, which is also 488 + 4 * 72.
  std::vector<unsigned char> old(560 + 3 * 72, 0);
  const tag_REZ_CONTAINER id{2, 0, 0};
  auto* record = reinterpret_cast<REZ_CONTAINER_INFO*>(old.data());
  EXPECT_EQ(1u, RezGetContainerInfo(handle_, 0, &id, record, static_cast<unsigned>(old.size())));
  EXPECT_EQ(0, memcmp(old.data(), extended.data(), 428));
  EXPECT_EQ(0, memcmp(old.data() + 488, extended.data() + CI_MEMBERS, 4 * 72));
  // Room for three of the four members is refused as a whole; the list is not shortened.
  EXPECT_EQ(5u, RezGetContainerInfo(handle_, 0, &id, record, 560 + 2 * 72));
  // One byte less than the older record needs for a single member.
  EXPECT_EQ(5u, RezGetContainerInfo(handle_, 0, &id, record, 559));
}

TEST_F(ContainerInfoTest, BothSourcesDescribeTheSameContainersAlike) {
  basicLayout();
  setup(0).containers[1].mirrorDelay = 50;
  openClassic();
  std::vector<std::vector<unsigned char>> classic;
  for (uint32_t n : {0u, 2u}) {
    classic.emplace_back(CI_FULL_SIZE);
    // These answers must be collected before useCachedSource(), because later queries read the
    // cached configuration.
    ASSERT_EQ(1u, queryNumber(n, classic.back())) << n;
  }
  useCachedSource();
  unsigned end = 0;
  EXPECT_EQ((std::vector<uint32_t>{0, 2}), walk(&end));
  EXPECT_EQ(17u, end);
  // Fields the two sources fill alike; the others (partition stamps and
  // words, mirror and redundancy states, host file-system answers, the
  // flags of the logical-device record) each source gives its own way.
  const size_t same[] = {CI_NUMBER,       CI_UID,      CI_SERIAL,    CI_NAME,     CI_NAME + 4, CI_NAME + 8,
                         CI_NAME + 12,    CI_TYPE,     CI_EXTENDED_TYPE, CI_USAGE, CI_READ_ONLY, CI_LOCKED,
                         CI_DISK_NUMBER,  CI_DEVICE_MEMBERS, CI_DELAY, CI_STRIPE, CI_MEMBER_COUNT, CI_BLOCK_SIZE,
                         CI_MIRROR_SIDE,  CI_RELATED, CI_BUSY};
  const uint32_t numbers[] = {0, 2};
  for (size_t c = 0; c < 2; ++c) {
    std::vector<unsigned char> cached(CI_FULL_SIZE);
    ASSERT_EQ(1u, queryNumber(numbers[c], cached));
    for (size_t offset : same) EXPECT_EQ(u32(classic[c], offset), u32(cached, offset)) << numbers[c] << " @" << offset;
    EXPECT_EQ(u64(classic[c], CI_SIZE), u64(cached, CI_SIZE));
    // Bytes 92 to 98 hold the creation time, with the year at 94.
    for (size_t b = 92; b < 99; ++b) EXPECT_EQ(classic[c][b], cached[b]) << numbers[c] << " creation byte " << b;
    for (uint32_t m = 0; m < u32(cached, CI_MEMBER_COUNT); ++m) {
      for (size_t w : {0, 8, 12, 16, 48}) {
        EXPECT_EQ(recordU32(member(classic[c], m), w), recordU32(member(cached, m), w)) << m << " @" << w;
      }
      EXPECT_EQ(recordU64(member(classic[c], m), 56), recordU64(member(cached, m), 56));
      EXPECT_EQ(recordU64(member(classic[c], m), 64), recordU64(member(cached, m), 64));
    }
  }
  // The cached source holds only what the configuration lists.
  std::vector<unsigned char> info(CI_FULL_SIZE);
  // The controller's records answer 11 for the same unused number, so a caller has to expect
  // either status for a container that is not there.
  EXPECT_EQ(17u, queryNumber(1, info));
  EXPECT_EQ(7u, query(0, nullptr, info));
}

TEST_F(ContainerInfoTest, AVolumeOfDifferentMembersHasNoExtendedKind) {
  basicLayout();
  SimContainerSetup& s = setup(0);
  // 20 spans RAID 5 container 2 and volume 0.
  put(s, 20, partition(2, 0, 100).primary(1, 20, 2, 0).flags(1));
  put(s, 21, partition(0, 0, 100).primary(1, 20, 2, 1).flags(1));
  s.containers.push_back(container(20, 0x2000, 1));
  s.containers.back().slots = {20, 21};
  openClassic();
  // One member is a RAID 5 and the other a volume, so no single two-level kind fits and the answer
  // is 22.
  EXPECT_EQ(22u, GetExtendedType(ctx_, 20, 1, nullptr));
  // Now both members lie on container 2. Only the kind of what lies beneath matters here, so it
  // does no harm that they cover the same blocks.
  s.table[21].at(2, 0, 100);
  EXPECT_EQ(19u, GetExtendedType(ctx_, 20, 1, nullptr));  // a volume of RAID 5s
  // Container 2 lies directly on slices, so its own type comes back unchanged.
  EXPECT_EQ(4u, GetExtendedType(ctx_, 2, 4, nullptr));
}

}  // namespace
}  // namespace adaptertest
