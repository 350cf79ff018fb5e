// A logical drive's structure from its container record: chunk pairs on its
// hard drives, placeholders for missing or unfit members, dead members and
// the state they give, parity space per level, containers of containers
// (RAID 10, RAID volume, snapshot, nesting depth, cycles), the bad-block
// total, and replicas that outlive their source.

#include <functional>

#include "tests/RaidModel/Implementation/Qel/Logical/LogicalDriveFixture.h"
#include "RaidModel/Implementation/Qel/Logical/QelChunk.h"

namespace qeltest {
namespace {

// Logical drives are built from controller records, and the tests inspect the chunks, nested
// drives, records and log lines that the build leaves behind. Members come either from partitions
// simulated on the controller, matched with hard drives in the tree, or from handmade records that
// name drives or other containers. In both cases the partitions, tree drives and kept records are
// set up before build(), which assembles the structure from them. The fixture shares one adapter
// and one growing error log, so a test that builds several drives remembers the log's length and
// searches the text after it.
constexpr uint64_t kChunkBlocks = 872;

// Holds what the tests share: a ready RAID 5, makers for the two kinds of handmade record, and the
// drives and failover setting that belong to the RAID 5.
class LogicalDriveMembersTest : public LogicalDriveTest {
 protected:
  // RAID 5 (container 0) over the three simulated drives, and those drives
  // in the tree unless left out.
  // shape (when given) changes the partitions before the controller has them.
  QelBasicLogicalDrive* raid5(const std::vector<int>& deadDrives = {}, uint32_t unfitBlockSize = 0,
                              const std::function<void(std::vector<SimPartition>&)>& shape = nullptr) {
    std::vector<SimPartition> parts;
    for (uint32_t k = 0; k < 3; ++k) parts.push_back(simPartition(k, 128, kChunkBlocks).primary(4, 0, 3, k));
    // Runs once all three partitions exist, so a case can alter a member by its index, such as
    // p[1], and the controller takes over the altered version.
    if (shape) shape(parts);
    simContainers(parts, {simContainer(0, 4)});
    adapter_->automaticFailOver = automaticFailOver_;
    // Channel and target of members 0 to 2. The third sits on channel 1, so matching has to work
    // across two channels.
    const std::pair<uint32_t, uint32_t> at[] = {{0, 0}, {0, 1}, {1, 2}};
    for (int i = 0; i < 3; ++i) {
      // An unfit block size goes to member 1 alone; 0 leaves all three drives at 512 bytes.
      QelHardDrive* drive = treeDrive(at[i].first, at[i].second, i == 1 && unfitBlockSize != 0 ? unfitBlockSize : 512);
      drives_.push_back(drive);
      for (int dead : deadDrives) {
        // The state is set before build(), so the logical drive is assembled from a drive that is
        // already dead.
        if (dead == i) drive->setStateProperty(EnumPhysicalDeviceState(2));
      }
    }
    return build(controllerRecord(0), 5);
  }
  static std::vector<Chunk*> chunksOf(const RaidObject* node) {
    std::vector<RaidObject*> found;
    // The third argument limits the search to direct children, so chunks under nested logical
    // drives are not counted; passing true there searches any depth. The casts below are unchecked
    // and rely on the class name filter.
    node->getChildren(found, "Chunk", false, true);
    std::vector<Chunk*> out;
    for (RaidObject* c : found) out.push_back(static_cast<Chunk*>(c));
    return out;
  }
  // A record on drives that the controller does not describe (each
  // partition query fails).
  static ContainerRecord onDrives(uint32_t number, uint32_t members, uint32_t badStripes = 0) {
    ContainerRecord r(number);
    // The partition length is in bytes, 872 x 512 = 446464, while the tests compare sizes in
    // sectors and so expect 872 again.
    for (uint32_t k = 0; k < members; ++k) r.partition(k, 5, 40 + k, 0, kChunkBlocks * 512);
    return r.u32(LDI_BAD_STRIPES, badStripes);
  }
  static ContainerRecord ofContainers(uint32_t number, uint32_t type, const std::vector<uint32_t>& members) {
    ContainerRecord r(number);
    // The device member count is set to 0 so that the record names containers alone. The order of
    // the list matters: it decides the group numbers and the order of nested drives.
    r.u32(CI_TYPE, type).u32(CI_DEVICE_MEMBERS, 0);
    for (uint32_t k = 0; k < members.size(); ++k) r.member(k, members[k]);
    return r;
  }

  // The simulated drives whose identify light is on; every light is then
  // switched off again.
  size_t litDrives() {
    size_t n = 0;
    // The drives are read and changed under the simulation's lock. Clearing the light while
    // counting lets the next case start dark, so its count is not raised by an earlier one.
    sim_.locked([&] {
      for (SimDrive& d : sim_.controller(0).spec().drives) {
        n += d.operations.identifyLight;
        d.operations.identifyLight = false;
      }
    });
    return n;
  }

  // In member order, so drives_[k] belongs to chunk k. raid5() appends and never clears, so a test
  // that calls it again must empty this first, or the indexes still name the earlier drives.
  std::vector<QelHardDrive*> drives_;
  // Copied to the adapter by each raid5() call, so a change takes effect at the next build.
  bool automaticFailOver_ = true;
};

TEST_F(LogicalDriveMembersTest, ChunkPairsTieTheDriveToItsMembers) {
  QelBasicLogicalDrive* d = raid5();
  const std::vector<Chunk*> own = chunksOf(d);
  ASSERT_EQ(own.size(), 3u);
  for (unsigned long k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(own[k]->isInstanceOf("QelChunk"));
    EXPECT_EQ(own[k]->getProviderHardDrive(), drives_[k]);
    EXPECT_EQ(own[k]->getConsumer(), d);
    EXPECT_EQ(own[k]->getGroupPosition(), k);
    EXPECT_EQ(own[k]->getGroupSize(), 3u);
    EXPECT_EQ(own[k]->getNumSector(), kChunkBlocks);
    // The other half of the pair: the hard drive holds a chunk of its own with the same start
    // sector as the logical drive's chunk.
    const std::vector<Chunk*> onDrive = chunksOf(drives_[k]);
    ASSERT_EQ(onDrive.size(), 1u);
    EXPECT_EQ(onDrive[0]->getStartSector(), own[k]->getStartSector());
  }
  // RAID 5 gives up one member's worth of space to parity, here 872 of 3 x 872 sectors.
  EXPECT_EQ(d->getParitySpace(), kChunkBlocks);
  EXPECT_EQ(d->getState(), 2);
}

TEST_F(LogicalDriveMembersTest, DeadAndUnfitMembersDecideTheState) {
  struct Case {
    const char* name;
    std::vector<int> dead;
    uint32_t unfitBlockSize;
    int state;
  };
  // RAID 5 survives the loss of one member (state 3) but not of two (state 1). A member of another
  // block size counts as one lost, although the drive itself is healthy.
  const Case cases[] = {
      {"one dead member", {1}, 0, 3},
      {"two dead members", {0, 2}, 0, 1},
      {"a member of another block size", {}, 4096, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drives_.clear();
    QelBasicLogicalDrive* d = raid5(c.dead, c.unfitBlockSize);
    EXPECT_EQ(d->getState(), c.state);
    if (c.unfitBlockSize != 0) {
      // The placeholder takes the unfit drive's position, so the other chunks keep their indexes.
      // The member's record is changed as well: its bus becomes 0xFFFF and no longer leads to the
      // real drive.
      HardDrive* placeholder = chunksOf(d)[1]->getProviderHardDrive();
      ASSERT_NE(placeholder, nullptr);
      EXPECT_NE(placeholder, drives_[1]);
      EXPECT_EQ(placeholder->getState(), 2);
      EXPECT_EQ(recordU32(d->getInfo()->component(1), LDC_BUS), 0xFFFFu);
    }
  }
}

TEST_F(LogicalDriveMembersTest, DrivesWhoseBlockSizeIsNotReportedAreMembers) {
  std::vector<SimPartition> parts;
  for (uint32_t k = 0; k < 3; ++k) parts.push_back(simPartition(k, 128, kChunkBlocks).primary(4, 0, 3, k));
  simContainers(parts, {simContainer(0, 4)});
  // A block size of 0 means unknown, not different, so these drives stay members where one of 4096
  // bytes is replaced.
  const std::vector<HardDrive*> drives = {treeDrive(0, 0, 0), treeDrive(0, 1, 0), treeDrive(1, 2, 0)};
  QelBasicLogicalDrive* d = build(controllerRecord(0), 5);
  const std::vector<Chunk*> chunks = chunksOf(d);
  ASSERT_EQ(chunks.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(chunks[k]->getProviderHardDrive(), drives[k]) << k;
  EXPECT_EQ(d->getState(), 2);
}

TEST_F(LogicalDriveMembersTest, AMissingMemberGetsAPlaceholder) {
  std::vector<SimPartition> parts;
  for (uint32_t k = 0; k < 3; ++k) parts.push_back(simPartition(k, 128, kChunkBlocks).primary(4, 0, 3, k));
  simContainers(parts, {simContainer(0, 4)});
  treeDrive(0, 0);
  treeDrive(0, 1);
  QelBasicLogicalDrive* d = build(controllerRecord(0), 5);
  // The controller still lists the third partition, but its drive was never put in the tree. The
  // chunk stays at index 2, and the logical drive ends in state 3, as with one dead member.
  HardDrive* missing = chunksOf(d).at(2)->getProviderHardDrive();
  ASSERT_NE(missing, nullptr);
  EXPECT_STREQ(missing->getVendor(), "*MISSING*");
  EXPECT_EQ(d->getState(), 3);
}

TEST_F(LogicalDriveMembersTest, ARebuildingMemberAndAFailedOverOne) {
  constexpr uint32_t kRebuilding = 0x1000;  // partition flag: the member is being rebuilt
  constexpr uint32_t kDeadMembers = 64;     // partition word: the container's dead members
  struct Case {
    const char* name;
    std::function<void(std::vector<SimPartition>&)> shape;
    bool automaticFailOver;
    int state;
    int memberState;   // drive 1's (a member's chunk puts an idle drive online)
    bool placeholder;  // drive 1's chunk is on a missing placeholder
  };
  // The dead members word is a bit mask, so 1u << 1 marks member 1. With automatic failover the
  // real drive keeps its chunk and goes online (1). Without it a placeholder takes the chunk and
  // the real drive stays idle (0). Both leave the logical drive in state 3.
  const Case cases[] = {
      {"rebuilding member", [](std::vector<SimPartition>& p) { p[1].flags(1 | kRebuilding); }, true, 11, 5, false},
      {"failed-over member", [](std::vector<SimPartition>& p) { p[1].u32(kDeadMembers, 1u << 1); }, true, 3, 1,
       false},
      {"failed-over member, no automatic failover", [](std::vector<SimPartition>& p) { p[1].u32(kDeadMembers, 1u << 1); },
       false, 3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drives_.clear();
    automaticFailOver_ = c.automaticFailOver;
    QelBasicLogicalDrive* d = raid5({}, 0, c.shape);
    EXPECT_EQ(d->getState(), c.state);
    EXPECT_EQ(drives_[1]->getState(), c.memberState);
    HardDrive* provider = chunksOf(d).at(1)->getProviderHardDrive();
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider != drives_[1], c.placeholder);
    if (c.placeholder) {
      EXPECT_STREQ(provider->getVendor(), "*MISSING*");
      EXPECT_EQ(provider->getParent()->getAddr2().channelID, 0xFFFFu);
      EXPECT_EQ(recordU32(d->getInfo()->component(1), LDC_TARGET), 0xFFFFu);
      // The displaced drive must not keep its half of the chunk pair, or its space would still
      // look used by this logical drive.
      EXPECT_TRUE(chunksOf(drives_[1]).empty());
    }
  }
}

// Every member is asked to blink; the result is the last failure, or 0.
TEST_F(LogicalDriveMembersTest, IdentifyAsksEveryMemberAndAnswersTheLastFailure) {
  constexpr uint32_t kFirmwareBlink = 1u << 18;
  sim_.locked([&] { sim_.controller(0).spec().identity.supplementFeatures |= kFirmwareBlink; });
  enum Member { kLights, kNoAttachment, kUnknownToController };
  struct Case {
    const char* name;
    Member members[3];
    int expected;
    size_t lit;
  };
  // A missing attachment gives -2 and a refusal by the controller -5. In the second case the
  // results run -5, -2, 0 and the answer is -2: a later failure replaces an earlier one, but a
  // success does not clear it. The one lit drive shows that asking goes on after a failure.
  const Case cases[] = {
      {"all light", {kLights, kLights, kLights}, 0, 3},
      {"refused, then no attachment, then lit", {kUnknownToController, kNoAttachment, kLights}, -2, 1},
      {"no attachment, then lit, then refused", {kNoAttachment, kLights, kUnknownToController}, -5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drives_.clear();
    QelBasicLogicalDrive* d = raid5();
    for (size_t i = 0; i < 3; ++i) {
      QelHardDrive* member = drives_[i];
      Channel* channel = static_cast<Channel*>(member->getParent());
      const uint32_t bus = static_cast<uint32_t>(channel->getAddr2().channelID);
      const uint32_t target = static_cast<uint32_t>(member->getAddr2().deviceID);
      // raid5() leaves its drives without an attachment, so skipping the member is enough to
      // produce this case.
      if (c.members[i] == kNoAttachment) continue;
      // A refused member gets an attachment whose record points at bus 0, target 9, where none of
      // the three member drives is.
      const DeviceRecord record = c.members[i] == kLights ? DeviceRecord().at(bus, target) : DeviceRecord().at(0, 9);
      new QelPhysicalDeviceAttach(channel, member, &record.info, nullptr);
    }
    EXPECT_EQ(d->identifyDevice(true).getReturn(), c.expected);
    EXPECT_EQ(litDrives(), c.lit);
  }
}

TEST_F(LogicalDriveMembersTest, ParitySpacePerLevelWithTheRaid6OptionsTables) {
  // RAID 6 table (from 212): 4 drives p 2 d 2, 5 drives empty, 6 drives p 2 d 4;
  // RAID 6 RS table (from 84): 4 drives p 1 d 3.
  auto entry = [&](size_t table, int drives, uint8_t p, uint16_t d) {
    // Entries are 4 bytes long and start at four drives, so six drives in the table at 212 are at
    // 212 + 4 x 2 = 220. Byte 1 holds the parity count and bytes 2 and 3 the data count.
    unsigned char* e = adapter_->raid6Options + table + 4 * (drives - 4);
    e[1] = p;
    setRecordU16(e, 2, d);
  };
  // Entries not filled in below must read as zero counts, which is what the five-drive cases need
  // to reach their error.
  memset(adapter_->raid6Options, 0, sizeof adapter_->raid6Options);
  entry(212, 4, 2, 2);
  entry(212, 6, 2, 4);
  entry(84, 4, 1, 3);
  struct Case {
    int level;
    uint32_t members;
    uint64_t parity;
    const char* errorLine;
  };
  // Parity space is the entry's parity count times the chunk: level 16 with six members gives 2 x
  // 872 = 1744. Level 2 mirrors, so half of five chunks is lost: 5 x 872 / 2 = 2180. A missing or
  // empty entry gives 0 and an error line, yet the chunks are still made.
  const Case cases[] = {
      {1, 2, kChunkBlocks, nullptr},
      {5, 4, kChunkBlocks, nullptr},
      {2, 5, 5 * kChunkBlocks / 2, nullptr},
      {16, 3, 2 * kChunkBlocks, nullptr},  // three drives use the entry for four
      {16, 6, 2 * kChunkBlocks, nullptr},
      {18, 4, kChunkBlocks, nullptr},
      {16, 5, 0, "Raid6 parity and data count error."},
      {19, 5, 0, "Raid6RS parity and data count error."},
      {17, 36, 0, "Raid6 parity and data count error."},  // beyond the table
      {0, 4, 0, nullptr},
  };
  uint32_t number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.members << " members");
    // The log keeps growing, so the search starts here; otherwise a line from an earlier case with
    // the same message would satisfy it.
    const size_t logBefore = errorLog().size();
    QelBasicLogicalDrive* d = build(onDrives(number++, c.members), c.level);
    EXPECT_EQ(d->getParitySpace(), c.parity);
    EXPECT_EQ(chunksOf(d).size(), c.members);
    const std::string log = errorLog().substr(logBefore);
    if (c.errorLine != nullptr) {
      EXPECT_NE(log.find(c.errorLine), std::string::npos) << log;
    }
  }
}

TEST_F(LogicalDriveMembersTest, ContainersOfContainers) {
  // Bad blocks counted by stripes: each drive takes its own record's count.
  REZ_GENERAL_INFO2 general = adapter_->getRezGeneralInfo();
  // The bit is added to the word's present value to keep its other flags. This is a local copy, so
  // it has to be stored back in the adapter before any drive is built.
  general.setU32(2444, general.u32(2444) | (1u << 24));
  adapter_->rezGeneralInfo = general;
  keep(onDrives(2, 2, 2).u32(CI_TYPE, 2));
  keep(onDrives(3, 2, 3).u32(CI_TYPE, 2));

  // RAID 10: the mirrors' chunks are flattened into the drive, one group each.
  QelBasicLogicalDrive* raid10 = build(ofContainers(10, 3, {2, 3, 77}), 9);  // 77 is absent
  std::vector<Chunk*> chunks = chunksOf(raid10);
  // Two mirrors of two members give four chunks, in groups 0, 0, 1, 1. Container 77 has no record
  // and adds neither a chunk nor a second-level entry.
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0]->getGroup(), 0u);
  EXPECT_EQ(chunks[3]->getGroup(), 1u);
  EXPECT_EQ(raid10->secondLevel.size(), 2u);
  EXPECT_EQ(raid10->badBlockCount, 5);
  const std::string attributes = attributesOf(*raid10);
  EXPECT_NE(attributes.find("badBlockCount=5\nrezSecContainers=2,3\nforceOnlineFlags=0\n"), std::string::npos)
      << attributes;
  std::vector<QelLogicalDriveInfo*> records;
  // The vector receives the same record pointers that the drive holds, not copies, so they must
  // not be used after the drive's records are gone.
  raid10->getSecondLevelVectorInfo(records);
  EXPECT_EQ(records, raid10->secondLevel);

  // RAID volume: one nested drive per member container.
  QelBasicLogicalDrive* volume = build(ofContainers(20, 1, {2, 3}), 14);
  std::vector<RaidObject*> nested;
  volume->getChildren(nested, "QelBasicLogicalDrive", false, true);
  ASSERT_EQ(nested.size(), 2u);
  EXPECT_EQ(static_cast<QelBasicLogicalDrive*>(nested[1])->getAddr2().logicalDriveID, 3u);
  EXPECT_EQ(volume->badBlockCount, 5);
  // A volume's members become drives of their own, so unlike with RAID 10 no second-level records
  // are listed.
  EXPECT_EQ(volume->secondLevel.size(), 0u);

  // Snapshot: the nested drives of the member's members, the member's label.
  keep(ofContainers(31, 1, {2}).text(CI_NAME, "SOURCE          "));
  QelBasicLogicalDrive* snapshot = build(ofContainers(30, 5, {31}), 14);
  nested.clear();
  snapshot->getChildren(nested, "QelBasicLogicalDrive", false, true);
  // Container 31 itself does not become a nested drive; its member 2 does. The padding spaces of
  // its label are trimmed from the name.
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(snapshot->rezSnapshotTopContainer, 31u);
  EXPECT_STREQ(snapshot->getName(), "SOURCE");
  EXPECT_NE(attributesOf(*snapshot).find("rezSnapshotTopContainer=31\n"), std::string::npos);
}

TEST_F(LogicalDriveMembersTest, NestingStopsBelowDepthFourAndCyclesEnd) {
  // 40 -> 41 -> ... -> 45 -> 46 (on drives): container 45 is reached at
  // level 4.
  for (uint32_t n = 41; n <= 45; ++n) keep(ofContainers(n, 3, {n + 1}));
  // The one record in the chain with drives, so chunks appear only if the nesting gets this far.
  // From 40, container 41 is level 0 and 45 is level 4, too deep. From 39, which starts at 42,
  // container 45 is level 3 and the two chunks of 46 come through.
  keep(onDrives(46, 2));
  const size_t logBefore = errorLog().size();
  QelBasicLogicalDrive* deep = build(ofContainers(40, 3, {41}), 9);
  EXPECT_TRUE(chunksOf(deep).empty());
  EXPECT_NE(errorLog().substr(logBefore).find("recursionLevel > 3"), std::string::npos);
  // Reached at level 3, container 45 still gives its member's chunks.
  QelBasicLogicalDrive* shallower = build(ofContainers(39, 3, {42}), 9);
  EXPECT_EQ(chunksOf(shallower).size(), 2u);

  // 50 and 51 name each other and neither has drives, so no chunks are expected; what matters is
  // that the build returns.
  keep(ofContainers(51, 3, {50}));
  QelBasicLogicalDrive* cycle = build(ofContainers(50, 3, {51}), 9);
  EXPECT_TRUE(chunksOf(cycle).empty());
}

// Records that name themselves or each other, as only a malformed reply
// would: each member record is expanded once per drive and then skipped with
// an error line. The nesting used to multiply (n^4 records for n
// self-references) or, through RAID volumes, never end.
TEST_F(LogicalDriveMembersTest, AMemberRecordIsExpandedOncePerDrive) {
  // The one record here with drives, so a chunk count of 2 means that it was expanded once.
  keep(onDrives(69, 2));
  struct Record {
    uint32_t number;
    uint32_t type;
    std::vector<uint32_t> members;
  };
  struct Case {
    const char* what;
    std::vector<Record> kept;
    Record top;
    int level;
    size_t secondLevel;
    size_t nestedDrives;  // at any depth
    size_t chunks;        // the drive's own
  };
  const std::vector<uint32_t> selfNamed(CI_MAX_MEMBERS, 60);
  const std::vector<uint32_t> selfNamedVolume(CI_MAX_MEMBERS, 61);
  // In the last case 65 expands 66, which expands 69 and skips 65 as the top drive; the 69 that 65
  // names itself is then skipped too. That leaves records 66 and 69 and two chunks, not four. In
  // the third case 63 and 69 are the two nested drives, and the chunks of 69 belong to it, not to
  // the top drive.
  const Case cases[] = {
      {"a container of containers naming itself 129 times", {}, {60, 3, selfNamed}, 9, 0, 0, 0},
      {"a RAID volume naming itself 129 times", {}, {61, 15, selfNamedVolume}, 14, 0, 0, 0},
      {"RAID volumes naming each other", {{63, 15, {62, 69}}}, {62, 15, {63}}, 14, 0, 2, 1},
      {"a member named twice", {}, {64, 3, {69, 69}}, 9, 1, 0, 2},
      {"a member's member named again", {{66, 3, {69, 65}}}, {65, 3, {66, 69}}, 9, 2, 0, 2},
  };
  for (const Case& c : cases) {
    for (const Record& r : c.kept) keep(ofContainers(r.number, r.type, r.members));
    const size_t logBefore = errorLog().size();
    QelBasicLogicalDrive* drive = build(ofContainers(c.top.number, c.top.type, c.top.members), c.level);
    std::vector<RaidObject*> nested;
    drive->getChildren(nested, "QelBasicLogicalDrive", true, true);
    EXPECT_EQ(drive->secondLevel.size(), c.secondLevel) << c.what;
    EXPECT_EQ(nested.size(), c.nestedDrives) << c.what;
    EXPECT_EQ(chunksOf(drive).size(), c.chunks) << c.what;
    EXPECT_NE(errorLog().substr(logBefore).find("named again as a member"), std::string::npos) << c.what;
  }
}

TEST_F(LogicalDriveMembersTest, AReplicaOwnsItsCopiesAndOutlivesItsSource) {
  for (bool sourceFirst : {true, false}) {
    SCOPED_TRACE(sourceFirst ? "source deleted first" : "replica deleted first");
    drives_.clear();
    QelBasicLogicalDrive* source = raid5();
    source->secondLevel.push_back(keep(onDrives(9, 1)));  // as a member record would be
    // The copy's tree is filled by hand from the top down: channels, then their drives, then the
    // logical drive, whose chunks need the copied drives to attach to.
    auto copy = std::make_unique<QelAdapter>(*adapter_);
    for (auto& entry : channels_) {
      auto* channel = new SCSIChannel(copy.get(), *static_cast<SCSIChannel*>(entry.second));
      copy->addChild(channel);
      for (QelHardDrive* drive : drives_) {
        // A drive goes under the copy of the channel that held it, found by comparing its parent
        // with the original channel.
        if (drive->getParent() == entry.second) channel->addChild(new QelHardDrive(copy.get(), channel, *drive));
      }
    }
    auto* replicaInfo = new QelLogicalDriveInfo(*source->getInfo());
    copy->ldInfoList.push_back(replicaInfo);
    auto* replica = new QelBasicLogicalDrive(copy.get(), source, replicaInfo);
    copy->addChild(replica);
    EXPECT_EQ(replicaInfo->logicalDrive, replica);
    ASSERT_EQ(replica->secondLevel.size(), 1u);
    EXPECT_NE(replica->secondLevel[0], source->secondLevel[0]);
    EXPECT_EQ(chunksOf(replica).size(), 3u);
    // From chunk to drive to channel to adapter, the path must end at the copy. A link into the
    // source's tree would dangle once the source is deleted.
    EXPECT_EQ(chunksOf(replica)[0]->getProviderHardDrive()->getParent()->getParent(), copy.get());
    const std::string sourceText = attributesOf(*source);
    if (sourceFirst) {
      // The record pushed on by hand is taken off again first, so that the source's teardown does
      // not meet it.
      source->secondLevel.pop_back();
      adapter_->deleteAllChildren();
      // These entries point at channels just deleted, and the next pass of the loop builds its
      // drives anew. The record list below is emptied for the same reason, so no record is deleted
      // twice.
      channels_.clear();
      for (QelLogicalDriveInfo* info : adapter_->ldInfoList) delete info;
      adapter_->ldInfoList.clear();
      // Reads the replica after the source's tree and records are gone; the 9 has to come from the
      // replica's own copy of the record.
      EXPECT_NE(attributesOf(*replica).find("rezSecContainers=9\n"), std::string::npos);
      copy->deleteAllChildren();
      copy.reset();
    } else {
      // The reverse order: deleting the replica with its records must leave the source's
      // attributes exactly as they were captured before.
      copy->deleteAllChildren();
      copy.reset();
      EXPECT_EQ(attributesOf(*source), sourceText);
      source->secondLevel.pop_back();
    }
  }
}

}  // namespace
}  // namespace qeltest
