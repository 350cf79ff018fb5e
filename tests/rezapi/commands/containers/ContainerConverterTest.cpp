// Container information from logical-device records: the mapped fields,
// members read from the controller or the cached segments, morph partners,
// block sizes, and members beyond the caller's room.

#include <vector>

#include "tests/rezapi/ContainerInfoFixture.h"
#include "rezapi/commands/containers/CtContainerRecords.h"

namespace adaptertest {
namespace {

// Feeds hand-built logical-device records and scripted member lists to the conversion and checks
// single fields of the resulting info block. SetUp loads the container lists, which lets a
// member's container handle be resolved to a number. A test builds its record with record(),
// queues the controller's answer with segments() and then calls convert(), which uses that answer
// up, so the order matters. The last test takes the other route, converting devices held in the
// cached configuration instead of a raw record.
class ContainerConverterTest : public ContainerInfoTest {
 protected:
  void SetUp() override {
    ContainerInfoTest::SetUp();
    basicLayout();
    CT_UpdateContainerLists(ctx_);
    // Without the force-online flags, so that flag word 492 shows only what
    // the record asks for.
    ctx_->generalInfo.setU32(GI_SUPPORTED_OPTIONS2, ctx_->generalInfo.supportedOptions2() & ~(1u << 10));
  }
  // A logical-device record of container 9 (handle 0x900).
  static std::vector<unsigned char> record(uint32_t raidType, uint32_t children) {
    // Zero-filled, so a field that neither this method nor a test sets reads as zero.
    std::vector<unsigned char> r(432, 0);
    setRecordU32(r.data(), 16, 0x900);
    setRecordU32(r.data(), 20, 9);
    setRecordU32(r.data(), 24, 0x900);
    setRecordU32(r.data(), 48, raidType);
    setRecordU32(r.data(), 52, 0xFFFFFFFF);
    setRecordU32(r.data(), 56, children);
    // Lengths here are in blocks: 4000 blocks of 512 bytes come out as 2048000 bytes, and the
    // stripe of 128 blocks below as 65536.
    setRecordU64(r.data(), 64, 4000);
    setRecordU32(r.data(), 80, 512);
    setRecordU32(r.data(), 84, 128);
    return r;
  }
  // Answers the next member-list request with these segments.
  void segments(const std::vector<std::vector<uint32_t>>& list) {
    // Each row holds a drive handle, a container handle, a member index, a start block and a block
    // count. The reply is an 8-byte header with the segment count at offset 4, followed by 32
    // bytes per segment.
    SimScript reply;
    reply.r[0] = 218;
    reply.data.assign(8 + 32 * list.size(), 0);
    setRecordU32(reply.data.data(), 4, static_cast<uint32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
      unsigned char* s = reply.data.data() + 8 + 32 * i;
      setRecordU32(s, 0, list[i][0]);
      setRecordU32(s, 4, list[i][1]);
      setRecordU16(s, 10, static_cast<uint16_t>(list[i][2]));
      setRecordU64(s, 16, list[i][3]);
      setRecordU64(s, 24, list[i][4]);
    }
    // Used up by one request, so a later conversion in the same test needs its own script.
    reply.once = true;
    sim_.controller(0).engine().script(249, reply);
  }
  std::vector<unsigned char> convert(const std::vector<unsigned char>& r, size_t size = CI_FULL_SIZE) {
    std::vector<unsigned char> info(size, 0);
    // The member room follows from the buffer size, so a test limits the members that get written
    // by passing a smaller size.
    CT_ConvertCtrInfo(ctx_, r.data(), info.data(), CI_MemberRoom(size));
    return info;
  }
};

TEST_F(ContainerConverterTest, ARaid10HasContainersForMembers) {
  // The drive handle 0xFFFFFFFF marks a segment that lies on a container; 0x100 and 0x200 are then
  // looked up in the lists and give containers 0 and 2.
  segments({{0xFFFFFFFF, 0x100, 0, 0, 2000}, {0xFFFFFFFF, 0x200, 1, 0, 2000}});
  const auto info = convert(record(10, 2));
  EXPECT_EQ(13u, u32(info, CI_TYPE));
  EXPECT_EQ(13u, u32(info, CI_EXTENDED_TYPE));
  EXPECT_EQ(0u, u32(info, CI_DEVICE_MEMBERS));
  EXPECT_EQ(2u, u32(info, CI_MEMBER_COUNT));
  EXPECT_EQ(0u, recordU32(member(info, 0), 0));
  EXPECT_EQ(0x100u, recordU32(member(info, 0), 4));
  EXPECT_EQ(2u, recordU32(member(info, 1), 0));
  EXPECT_EQ(serial_, recordU32(member(info, 1), 8));
  // Member lengths are converted to bytes as well: 2000 blocks give 1024000.
  EXPECT_EQ(2000u * 512, recordU64(member(info, 1), CI_MEMBER_LENGTH));
  EXPECT_EQ(4000u * 512, u64(info, CI_SIZE));
  EXPECT_EQ(128u * 512, u32(info, CI_STRIPE));
  EXPECT_EQ(0xFFFFFFFFu, u32(info, CI_MORPH_CONTAINER));
  EXPECT_EQ(0u, u32(info, CI_MORPH_ROLE));
}

// Each row changes at most one word of a plain record and reads one field back. For example, 3 at
// offset 120 turns the type into 16, while the extended type keeps the record's own 4.
TEST_F(ContainerConverterTest, FieldsByRecord) {
  struct Case {
    const char* what;
    uint32_t raidType;
    size_t field;
    uint32_t value;
    size_t at;
    uint32_t expected;
  };
  const Case cases[] = {
      {"morph", 4, 120, 3, CI_TYPE, 16},
      {"morph combined", 4, 120, 3, CI_EXTENDED_TYPE, 4},
      {"morph role", 4, 120, 3, CI_MORPH_ROLE, 1},
      {"morph container", 4, 120, 3, CI_MORPH_CONTAINER, 9},
      {"morph uid", 4, 120, 3, CI_MORPH_CONTAINER + 4, 0x900},
      {"4096 blocks", 4, 80, 4096, CI_STRIPE, 128 * 4096},
      {"4096 block size", 4, 80, 4096, CI_BLOCK_SIZE, 4096},
      {"bits 17 and 19", 4, 88, (1u << 17) | (1u << 19), CI_BYTE_556, 1},
      {"bit 18", 4, 88, 1u << 18, CI_BYTE_556, 3},
      {"read-only", 4, 88, 1, CI_READ_ONLY, 1},
      {"fault 3", 4, 96, 3, CI_USAGE, 3},
      {"fault", 4, 96, 1, CI_NEEDS_BUILD, 1},
      {"mirror", 2, 0, 0, CI_TYPE, 1},
      {"mirror drives", 2, 0, 0, CI_DEVICE_MEMBERS, 1},
      {"RAID 50", 14, 0, 0, CI_TYPE, 26},
      {"RAID 50 members", 14, 0, 0, CI_DEVICE_MEMBERS, 0},
      {"RAID 6", 18, 0, 0, CI_TYPE, 45},
      {"unknown", 33, 0, 0, CI_TYPE, 22},
      {"snapshot source", 6, 196, 0x200, CI_SNAPSHOT_SOURCE, 2},
      {"RAID 6 flag", 4, 88, 1u << 10, CI_FLAGS_492, 0x100},
      {"rebuild task", 4, 88, 1u << 9, CI_FLAGS_492, 0x2},
  };
  for (const Case& c : cases) {
    auto r = record(c.raidType, 0);
    // Offset 0 stands for "no change", for rows that test the RAID type alone.
    if (c.field != 0) setRecordU32(r.data(), c.field, c.value);
    const auto info = convert(r);
    // This field is a single byte; a 32-bit read would take in the three bytes after it.
    if (c.at == CI_BYTE_556) {
      EXPECT_EQ(c.expected, info[c.at]) << c.what;
    } else {
      EXPECT_EQ(c.expected, u32(info, c.at)) << c.what;
    }
  }
}

TEST_F(ContainerConverterTest, DriveMembersComeFromTheHandleAndStayWithinTheRoom) {
  const uint32_t drive = (2u << 24) | (1u << 16) | 5u;  // bus 2, lun 1, target 5
  // Four segments are offered although the record below names three children and the buffer has
  // room for two, so those with indexes 2 and 7 must be dropped.
  segments({{drive, 0x900, 0, 10, 100}, {drive, 0x900, 1, 110, 100}, {drive, 0x900, 2, 210, 100},
            {drive, 0x900, 7, 310, 100}});
  // Room for two members: the rest of the controller's list is left out.
  const size_t size = CI_MEMBERS + 2 * CI_MEMBER_SIZE;
  const auto info = convert(record(4, 3), size);
  EXPECT_EQ(2u, u32(info, CI_MEMBER_COUNT));
  EXPECT_EQ(3u, recordU32(member(info, 1), 0));
  // The address is unpacked from the handle 0x02010005: bus 2 from the top byte, target 5 from the
  // low bits, lun 1 from bit 16.
  EXPECT_EQ(2u, recordU32(member(info, 1), 8));
  EXPECT_EQ(5u, recordU32(member(info, 1), 12));
  EXPECT_EQ(1u, recordU32(member(info, 1), 16));
  EXPECT_EQ(serial_, recordU32(member(info, 1), CI_MEMBER_SERIAL));
  EXPECT_EQ(110u * 512, recordU64(member(info, 1), CI_MEMBER_OFFSET));

  // A failed member request leaves the members as they were.
  SimScript refused;
  refused.r[0] = 219;
  refused.once = true;
  sim_.controller(0).engine().script(249, refused);
  // convert() starts from a zeroed buffer, so the zeros checked below show that no member was
  // written; a converted drive would have left 3 and 2 in these words.
  const auto untouched = convert(record(4, 2));
  EXPECT_EQ(0u, recordU32(member(untouched, 0), 0));
  EXPECT_EQ(0u, recordU32(member(untouched, 0), 8));
}

// A children count no record can hold (a malformed record): the member list
// is asked for, and its buffer allocated, for the largest record's members.
TEST_F(ContainerConverterTest, AChildrenCountBeyondAnyRecordAsksForTheLargestList) {
  const uint32_t drive = (2u << 24) | 5u;
  // The second segment uses the highest index that fits, which shows that the last member can be
  // filled too.
  segments({{drive, 0x900, 0, 10, 100}, {drive, 0x900, CI_MAX_MEMBERS - 1, 110, 100}});
  sim_.clearFibLog();
  const auto info = convert(record(4, 0xFFFFFFFF));
  EXPECT_EQ(CI_MAX_MEMBERS, u32(info, CI_MEMBER_COUNT));
  EXPECT_EQ(110u * 512, recordU64(member(info, CI_MAX_MEMBERS - 1), CI_MEMBER_OFFSET));
  uint32_t asked = 0;
  for (const auto& r : sim_.fibLog()) {
    // The logged reply size also carries a flag bit, which is masked out to leave the byte count.
    if (r.ctCode == 249) asked = r.replySize & ~CT_REPLY_SIZE_DATA_FLAG;
  }
  // Calculated from the unlimited count, 0xFFFFFFFF * 32 + 8 would not fit in 32 bits.
  EXPECT_EQ(CI_MAX_MEMBERS * 32 + 8, asked);
}

TEST_F(ContainerConverterTest, ACachedDeviceTakesItsMorphStateFromItsPartner) {
  useCachedSource();
  RezQelIoAdapterConfig* config = ctx_->pQelIoConfig;
  ASSERT_EQ(2u, config->topLogDevs.size());
  RezQelIoLogDevInfo& volume = *config->topLogDevs[0];
  RezQelIoLogDevInfo& raid5 = *config->topLogDevs[1];
  // The RAID 5 migrates from the volume.
  setRecordU32(raid5.bytes, 120, 3);
  // Offset 224 names the source of the migration and offset 228 its destination. Only the RAID 5's
  // record is set up; the volume has to find its state through it.
  setRecordU32(raid5.bytes, 224, volume.id());
  setRecordU32(raid5.bytes, 228, raid5.id());
  std::vector<unsigned char> info(CI_FULL_SIZE, 0);
  CT_ConvertOnlineCtrInfo(ctx_, &volume, info.data(), CI_MemberRoom(info.size()));
  // The conversion also writes the morph state into the volume's own cached record, not just into
  // the info block.
  EXPECT_EQ(3u, recordU32(volume.bytes, 120));
  EXPECT_EQ(16u, u32(info, CI_TYPE));
  EXPECT_EQ(3u, u32(info, CI_EXTENDED_TYPE));
  EXPECT_EQ(2u, u32(info, CI_MORPH_ROLE));  // the source of the migration
  EXPECT_EQ(2u, u32(info, CI_MORPH_CONTAINER));
  EXPECT_EQ(raid5.id(), u32(info, CI_MORPH_CONTAINER + 4));
  EXPECT_EQ(0u, u32(info, CI_MORPH_SLOTS));
  EXPECT_EQ(2u, u32(info, CI_MORPH_SLOTS + 12));
  EXPECT_EQ(1u, u32(info, CI_BUSY));

  // Cleared so that values left by the first conversion cannot satisfy the checks of the second.
  std::fill(info.begin(), info.end(), 0);
  setRecordU32(raid5.bytes, 48, 14);  // a RAID 60 leg code
  CT_ConvertOnlineCtrInfo(ctx_, &raid5, info.data(), CI_MemberRoom(info.size()));
  EXPECT_EQ(16u, u32(info, CI_TYPE));
  // Code 14 gives extended type 2 with flag 0x100 here, whereas CT_ConvertCtrInfo turns a record
  // with 14 into type 26 in FieldsByRecord.
  EXPECT_EQ(2u, u32(info, CI_EXTENDED_TYPE));
  EXPECT_EQ(3u, u32(info, CI_MORPH_ROLE));  // the destination
  EXPECT_EQ(0x100u, u32(info, CI_FLAGS_492) & 0x100u);
}

}  // namespace
}  // namespace adaptertest
