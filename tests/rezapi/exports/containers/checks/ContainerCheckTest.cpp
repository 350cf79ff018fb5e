// The container property test (its order and mask bits, throwing and
// answering), and the checks of chunk sizes, channel modes, free space,
// member sizes and tasks on drives.

#include "tests/rezapi/ContainerInfoFixture.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/commands/devices/ScsiDevice.h"

namespace adaptertest {
namespace {

// Runs the PCK_ checks against a simulated controller and compares each outcome with a status
// number. A test calls layout() to fill the controller before openClassic() opens it, and
// afterwards changes limits directly in the handle's ctx_. PCK_ContainerIsRet returns its status,
// PCK_ContainerIs throws or answers by its last argument, and the validating functions report by
// throwing a REZ_STATUS. The tables of cases turn that into one number, with 1 standing for no
// exception.
class ContainerCheckTest : public ContainerInfoTest {
 protected:
  // Beside containers 0 (volume) and 2 (RAID 5): 3 read-only and locked,
  // 4 hidden by a reconfiguration, 6 a read-only snapshot of 0, 7 a
  // pass-through drive, 10 a volume of mirrors 11 and 12.
  void layout() {
    basicLayout();
    SimContainerSetup& s = setup(0);
    put(s, 6, partition(0, 3000, 100).primary(1, 3, 1, 0).flags(1));
    put(s, 7, partition(1, 3000, 100).primary(1, 4, 1, 0).flags(1));
    put(s, 8, partition(2, 3000, 100).primary(8, 7, 1, 0).flags(1));
    // Mirror halves in state 2 (in use), members of volume 10.
    put(s, 9, partition(0, 3200, 100).primary(2, 11, 2, 0).secondary(1, 10, 2, 0).u32(100, 2).flags(1));
    put(s, 10, partition(1, 3200, 100).primary(2, 11, 2, 1).secondary(1, 10, 2, 0).u32(100, 2).flags(1));
    put(s, 11, partition(2, 3200, 100).primary(2, 12, 2, 0).secondary(1, 10, 2, 1).u32(100, 2).flags(1));
    put(s, 12, partition(3, 3200, 100).primary(2, 12, 2, 1).secondary(1, 10, 2, 1).u32(100, 2).flags(1));
    // Here the first argument is a mirror, 11 or 12, and not a drive's slice: volume 10 has the
    // two mirrors as its members 0 and 1, which gives it two levels.
    put(s, 13, partition(11, 0, 100).primary(1, 10, 2, 0).flags(1));
    put(s, 14, partition(12, 0, 100).primary(1, 10, 2, 1).flags(1));
    SimContainer readOnly = container(3, 0x300, 1);
    // Both flags at once let a case show which of the two tests comes first.
    readOnly.readOnly = true;
    readOnly.locked = true;
    SimContainer hidden = container(4, 0x400, 1);
    hidden.recordFlags = 1u << 15;
    SimContainer snapshot = container(6, 0x600, 6);
    snapshot.related = {0, 0, 6, 0, 0};
    snapshot.slots = {1};
    snapshot.snapshotFlags = {1, 0, 0};
    s.containers.push_back(readOnly);
    s.containers.push_back(hidden);
    s.containers.push_back(snapshot);
    s.containers.push_back(container(7, 0x700, 8));
    s.containers.push_back(container(10, 0xA00, 1));
    s.containers.push_back(container(11, 0xB00, 2));
    s.containers.push_back(container(12, 0xC00, 2));
  }
};

TEST_F(ContainerCheckTest, TestsRunInOrderAndTheFirstFailureCounts) {
  layout();
  openClassic();
  // A limit of 8 puts container 10 above it while 0 to 7 stay below.
  ctx_->generalInfo.setContainerNumberLimit(8);
  struct Case {
    uint32_t container;
    uint64_t bits;
    unsigned status;
    int found;
  };
  const uint32_t beyond = ctx_->generalInfo.maxContainerNumber() + 1;
  // Even with no bits set, number and existence are tested: a number beyond the highest gives 41
  // and the missing container 1 gives 11. Where several bits fail, the status tells the order.
  // Container 10 stops at the limit with 173 before PCK_ABSENT could give 153, and found is 0
  // there although the container exists. Container 2 fails as no volume, 151, before its RAID 5 is
  // refused with 223.
  const Case cases[] = {
      {0, 0, 1, 1},
      {beyond, PCK_ABSENT, 41, 1},
      {1, 0, 11, 0},
      {10, PCK_BELOW_LIMIT | PCK_ABSENT, 173, 0},
      {0, PCK_ABSENT, 153, 1},
      {3, PCK_WRITABLE | PCK_UNLOCKED, 143, 1},  // read-only comes before locked
      {3, PCK_UNLOCKED, 42, 1},
      {0, PCK_READ_ONLY, 144, 1},
      {6, PCK_WRITABLE, 143, 1},  // a read-only snapshot
      {4, PCK_NOT_HIDDEN, 406, 1},
      {2, PCK_VOLUME, 151, 1},
      {0, PCK_SNAPSHOT, 185, 1},
      {6, PCK_NOT_SNAPSHOT, 186, 1},
      {2, PCK_NOT_RAID5 | PCK_VOLUME, 151, 1},
      {2, PCK_NOT_RAID5, 223, 1},
      {7, PCK_NOT_PASS_THROUGH, 356, 1},
      {6, PCK_SINGLE_LEVEL, 107, 1},
      {6, PCK_MULTILEVEL, 1, 1},  // partners of a snapshot are checked only with their own bits
      {2, PCK_MULTILEVEL, 141, 1},
      {10, PCK_SINGLE_LEVEL, 107, 1},
      {10, PCK_MULTILEVEL | PCK_MIRROR | PCK_REDUNDANT, 1, 1},  // the members decide
      {2, PCK_MIRROR, 103, 1},
      {0, PCK_REDUNDANT, 180, 1},
      {2, PCK_REDUNDANT | PCK_NO_TASK | PCK_NOT_ZEROING, 1, 1},
      {2, PCK_HAS_DEAD_MEMBER, 405, 1},
      {11, PCK_NOT_MEMBER, 142, 1},
      {2, PCK_NOT_MEMBER | PCK_NOT_PAIRED | PCK_NOT_BROKEN_SLAVE, 1, 1},
      {0, PCK_NOT_FT_DISK | PCK_NOT_DYNAMIC_DISK | PCK_NO_DYNAMIC_FS | PCK_NO_DYNAMIC_SPAN | PCK_ONE_DYNAMIC_PART, 1, 1},
      {0, PCK_NO_HOST_DATA | PCK_NOT_NETWARE | PCK_NOT_OPEN, 1, 1},
  };
  for (const Case& c : cases) {
    // 7 is neither answer, so a found left unwritten fails the comparison.
    int found = 7;
    EXPECT_EQ(c.status, PCK_ContainerIsRet(ctx_, c.container, c.bits, &found)) << c.container << " " << std::hex << c.bits;
    EXPECT_EQ(c.found, found) << c.container << " " << std::hex << c.bits;
  }
}

TEST_F(ContainerCheckTest, TheTestThrowsOrAnswers) {
  layout();
  openClassic();
  // In answering mode 1 means the test failed and 0 that it passed; PCK_ABSENT fails here because
  // container 0 exists.
  EXPECT_EQ(1, PCK_ContainerIs(ctx_, 0, PCK_ABSENT, REZ_ANSWER));
  EXPECT_EQ(0, PCK_ContainerIs(ctx_, 1, PCK_ABSENT, REZ_ANSWER));
  EXPECT_EQ(0, PCK_ContainerIs(ctx_, 0, PCK_VOLUME, REZ_ANSWER));
  EXPECT_EQ(0, PCK_ContainerIs(ctx_, 0, PCK_VOLUME, REZ_THROW));
  try {
    PCK_ContainerIs(ctx_, 2, PCK_VOLUME, REZ_THROW);
    ADD_FAILURE() << "no status";
  } catch (REZ_STATUS status) {
    EXPECT_EQ(151u, status);
  }
  // A record with as many members as a container may have refuses one more.
  ctx_->generalInfo.setMaxContainerLimit(4);
  EXPECT_EQ(175u, PCK_ContainerIsRet(ctx_, 2, PCK_ROOM_FOR_MEMBER, nullptr));
  EXPECT_EQ(1u, PCK_ContainerIsRet(ctx_, 0, PCK_ROOM_FOR_MEMBER, nullptr));
}

TEST_F(ContainerCheckTest, ChunkSizes) {
  layout();
  openClassic();
  REZ_GENERAL_INFO2& gi = ctx_->generalInfo;
  gi.setU32(GI_MIN_STRIPE, 16384);
  gi.setU32(GI_THIRD_STRIPE, 16384);
  gi.setU32(GI_MAX_STRIPE, 262144);
  gi.setU32(GI_CONTROLLER_KIND, 2);
  struct Case {
    uint32_t chunk;
    uint32_t adapterType;
    unsigned status;
    uint32_t after;
  };
  // A small number is taken as KB and rewritten in place, 64 becoming 65536. Both limits, 16384
  // and 262144, are accepted; 49152 lies between them but is no power of two and gives 26. 0
  // passes unchanged, and adapter types 8 and 13 accept 8192 although it is below the smallest
  // stripe.
  const Case cases[] = {
      {64, 0, 1, 65536},  {16384, 0, 1, 16384}, {262144, 0, 1, 262144}, {49152, 0, 26, 49152},
      {524288, 0, 26, 524288}, {0, 0, 1, 0},   {8192, 0, 26, 8192},     {8192, 8, 1, 8192},
      {8192, 13, 1, 8192},
  };
  for (const Case& c : cases) {
    gi.setU32(GI_ENUM_ADAPTER_TYPE, c.adapterType);
    uint32_t chunk = c.chunk;
    unsigned status = 1;
    try {
      PCK_ValidateUserChunkSize(ctx_, &chunk);
    } catch (REZ_STATUS thrown) {
      status = thrown;
    }
    EXPECT_EQ(c.status, status) << c.chunk << " type " << c.adapterType;
    EXPECT_EQ(c.after, chunk) << c.chunk;
  }
  // With controller kind 4 the 49152 refused above passes.
  gi.setU32(GI_CONTROLLER_KIND, 4);
  uint32_t any = 49152;
  EXPECT_NO_THROW(PCK_ValidateUserChunkSize(ctx_, &any));

  EXPECT_NO_THROW(PCK_ValidateChunkSize(ctx_, 65536, 65536ull * 10));
  // The size must be a whole number of chunks: ten are accepted, and one 512-byte block more is
  // refused.
  EXPECT_THROW(PCK_ValidateChunkSize(ctx_, 65536, 65536ull * 10 + 512), REZ_STATUS);
  EXPECT_THROW(PCK_ValidateChunkSize(ctx_, 0, 0), REZ_STATUS);
  gi.setU32(GI_THIRD_STRIPE, 0);
  // One whole chunk of 65536 satisfies the rules above, so the zero set in the line before is what
  // makes this throw.
  EXPECT_THROW(PCK_ValidateChunkSize(ctx_, 65536, 65536), REZ_STATUS);
}

TEST_F(ContainerCheckTest, ChannelModes) {
  layout();
  openClassic();
  ctx_->generalInfo.setU32(GI_BUSES, 3);
  ctx_->channelModes[0] = 1;
  ctx_->channelModes[1] = 2;
  ctx_->channelModes[2] = 1;
  auto on = [](uint32_t bus) {
    REZ_STORAGE_DEVICE d{};
    d.word[REZ_DEVICE_BUS] = bus;
    return d;
  };
  struct Case {
    std::vector<REZ_STORAGE_DEVICE> devices;
    uint32_t mode;
    unsigned status;
  };
  // Just the low byte of the bus word counts: 0x100 is bus 0 and passes, while 0x103 is bus 3,
  // past the three buses, and gives 36. A wrong mode gives 28, and one bad device refuses the
  // whole list.
  const Case cases[] = {
      {{on(0), on(2)}, 1, 1}, {{on(1)}, 2, 1},  {{on(1)}, 1, 28},         {{on(0), on(1)}, 1, 28},
      {{on(3)}, 1, 36},       {{on(0), on(9)}, 1, 36}, {{on(0x103)}, 1, 36}, {{on(0x100)}, 1, 1},
  };
  for (const Case& c : cases) {
    unsigned status = 1;
    try {
      PCK_ValidateChannelMode(ctx_, c.mode, c.devices.data(), static_cast<uint32_t>(c.devices.size()));
    } catch (REZ_STATUS thrown) {
      status = thrown;
    }
    EXPECT_EQ(c.status, status) << (&c - cases);
  }
  const REZ_STORAGE_DEVICE any = on(12);
  EXPECT_NO_THROW(PCK_ValidateChannelMode(ctx_, 1, &any, 0));  // nothing to check
  EXPECT_THROW(PCK_ValidateChannelMode(ctx_, 1, nullptr, 1), REZ_STATUS);
  ctx_->generalInfo.setU32(GI_BUSES, 200);  // more than the table has room for
  EXPECT_THROW(PCK_ValidateChannelMode(ctx_, 1, &any, 1), REZ_STATUS);
}

TEST_F(ContainerCheckTest, FreeSpace) {
  layout();
  openClassic();
  REZ_STORAGE_DEVICE drive0{};
  REZ_STORAGE_DEVICE drive1{};
  SCSI_GetStandardID(ctx_, &drive0, static_cast<int>(handleOfSlice(0, 0)));
  SCSI_GetStandardID(ctx_, &drive1, static_cast<int>(handleOfSlice(0, 1)));
  // Free space on slices 0 and 1 begins at sector 3300.
  const uint64_t kb64 = 65536;
  // 64 KB is 128 sectors, and 26 * 128 = 3328 is the first multiple at or after 3300.
  const uint64_t freeStart = 3328ull * 512;  // the first 64 KB boundary in it
  auto space = [](const REZ_STORAGE_DEVICE& d, uint64_t start, uint64_t size) {
    REZ_STORAGE_DEVICE_SPACE s{};
    s.device = d;
    s.start = start;
    s.size = size;
    return s;
  };
  struct Case {
    std::vector<REZ_STORAGE_DEVICE_SPACE> spaces;
    uint32_t allowSmall;
    unsigned status;
  };
  // Sector 2048 is 16 * 128, so that start is aligned and fails only for being taken. 16384 * 64
  // KB asks for 1 GiB. In the last case the first space covers 128 KB and the second starts 64 KB
  // into it, so the two overlap.
  const Case cases[] = {
      {{space(drive0, freeStart, kb64)}, 1, 1},
      {{space(drive0, freeStart, kb64), space(drive1, freeStart, kb64)}, 1, 1},  // same offsets, other drive
      {{space(drive0, freeStart, kb64)}, 0, 146},                                // below the smallest container
      {{space(drive0, freeStart + 512, kb64)}, 1, 147},
      {{space(drive0, 2048ull * 512, kb64)}, 1, 148},  // inside the RAID 5's member
      {{space(drive0, freeStart, 16384 * kb64)}, 1, 149},  // runs past the drive's end
      {{space(drive0, freeStart, 2 * kb64), space(drive0, freeStart + kb64, kb64)}, 1, 150},
  };
  for (const Case& c : cases) {
    unsigned status = 1;
    try {
      PCK_ValidateFreeSpace(ctx_, c.spaces.data(), static_cast<uint32_t>(c.spaces.size()), c.allowSmall, 512);
    } catch (REZ_STATUS thrown) {
      status = thrown;
    }
    EXPECT_EQ(c.status, status) << (&c - cases);
  }
}

TEST_F(ContainerCheckTest, TheLargestMemberBelowAContainer) {
  layout();
  // Grows one half of mirror 12 from 100 to 300 sectors, before openClassic so that the opened
  // handle sees the changed table.
  setup(0).table[12].at(3, 3200, 300);
  openClassic();
  const tag_REZ_CONTAINER volume{10, 0, 0};
  uint64_t largest = 0;
  PCK_InternalGetContainersMaxPartitionSize(ctx_, &volume, &largest);
  // The 300 sectors belong to a drive partition two levels down; the members directly in volume 10
  // have 100, so the search must go below the mirrors.
  EXPECT_EQ(300u * 512, largest);
  const tag_REZ_CONTAINER gone{1, 0, 0};
  EXPECT_THROW(PCK_InternalGetContainersMaxPartitionSize(ctx_, &gone, &largest), REZ_STATUS);
}

TEST_F(ContainerCheckTest, ControllerPredicates) {
  layout();
  openClassic();
  struct Case {
    uint32_t type, romb, legacy;
  };
  // Types 9, 13 and 14 satisfy both predicates, type 8 the legacy one alone, and 10 and 0 neither.
  const Case cases[] = {{8, 0, 1}, {9, 1, 1}, {13, 1, 1}, {14, 1, 1}, {10, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    ctx_->generalInfo.setU32(GI_ENUM_ADAPTER_TYPE, c.type);
    EXPECT_EQ(static_cast<int>(c.romb), PCK_IsRuvoServerRomb(ctx_)) << c.type;
    EXPECT_EQ(static_cast<int>(c.legacy), PCK_IsRuvoServerLegacy(ctx_)) << c.type;
  }
  ctx_->bNoHostDriver = 1;
  EXPECT_EQ(1, PCK_HasNoHostDriver(ctx_));
  ctx_->nReserved = 1;
  // A nonzero nReserved turns the answer to 0 although bNoHostDriver is still set.
  EXPECT_EQ(0, PCK_HasNoHostDriver(ctx_));
  ctx_->nReserved = 0;
  ctx_->bNoHostDriver = 0;
  EXPECT_EQ(0, PCK_HasNoHostDriver(ctx_));
  // A check that passes gives 0 in throwing and in answering mode alike; mask 0 asks for nothing,
  // and mask 1 finds nothing against this drive.
  EXPECT_EQ(0, PCK_ScsiDeviceIs(ctx_, handleOfSlice(0, 0), 0, REZ_THROW));
  EXPECT_EQ(0, PCK_ScsiDeviceIs(ctx_, handleOfSlice(0, 0), 1, REZ_ANSWER));
}

}  // namespace
}  // namespace adaptertest
