// Re-creating a saved logical drive on a live controller: the request it
// sends (settings, members, chunk sizes, legs, names), the codes of the
// steps that refuse it, and the forced resize to the live drives.

#include "tests/RaidModel/Implementation/Qel/Playback/PlanningFixture.h"

namespace planningtest {
namespace {

using Groups = std::vector<unsigned long>;

// Group numbers in chunk order, so a test can compare the whole placement at once.
Groups groupsOf(const LogicalDriveSpec& request) {
  Groups out;
  for (const ChunkSpec& c : request.chunks) out.push_back(c.group);
  return out;
}

class CreateLogicalRequestTest : public PlanningTest {
 protected:
  // The code of the request-building step for the input drive, as the
  // re-creation runs it (member list, then settings, sizes and placement).
  int buildingCode(InputDrive& input, Adapter& live, BLOCK_T sectors) {
    // The request stays owned by the fixture while the planner holds a plain pointer to it.
    // Nothing is sent from here, so the adapter's list of sent requests does not grow.
    request_.reset(new LogicalDriveSpec());
    planner_.request = request_.get();
    // Clears the leg planning of the drive before, since one planner serves all rows of a test.
    planner_.resetSpanPlanning();
    planner_.requestedSectors = sectors;
    planner_.requestName = input.drive.getName();
    planner_.raidLevel = input.drive.getRaidLevel();
    planner_.stripeSize = input.drive.getStripeSize();
    // A flat list of channel and device pairs; the length passed on below is therefore twice the
    // number of drives.
    std::vector<STORID_T> members;
    for (HardDrive* hd : input.drive.getHardDriveVector()) {
      members.push_back(hd->getAddr2().getChannelID());
      members.push_back(hd->getAddr2().getDeviceID());
    }
    EXPECT_TRUE(planner_.buildChunkSpec(&input.drive, members, int(members.size()), planner_.driveCount));
    const int code = planner_.buildLogicalDriveSpec(&live, &input.drive, planner_.driveCount);
    // Drops the planner's pointer so that it cannot outlast the fixture's request.
    planner_.request = nullptr;
    return code;
  }
  // The full path: unlike buildingCode it also sends the request, and its result is the return
  // value of the creation, not the code of a step.
  Ret create(InputDrive& input, BLOCK_T sectors) {
    planner_.requestedSectors = sectors;
    return planner_.createLogical(&live_.adapter, &input.drive);
  }
  void addDrives(unsigned long count, BLOCK_T size = kTiB) {
    for (unsigned long d = 0; d < count; ++d) live_.addDrive(d, size);
  }
  LiveController live_;
};

TEST_F(CreateLogicalRequestTest, Raid5CarriesTheSavedSettingsAndLeavesTheDedicatedSpareOut) {
  addDrives(4);
  InputDrive input(RAID5, 64, "db");
  // Out of device order, so the chunks below show that the request follows the saved member order
  // and is not sorted.
  for (unsigned long d : {2, 0, 1}) input.member(d);
  // A fourth member of the saved drive that must not become a chunk: three are expected.
  input.member(3)->setSpareTypeProperty(SPARE_TYPE_DEDICATED);
  input.drive.readCacheSetting = 1;
  input.drive.writeCacheSetting = 3;
  input.drive.taskPriority = 1;
  input.drive.initMethod = EnumInitMethod(1);
  input.drive.vandrellPreferredSetting = 1;
  input.drive.vandrellWriteCachePreferredSetting = 0;
  input.drive.vandrellWriteCachePolicySetting = 3;
  input.drive.isVandrell = true;
  input.drive.blockSize = (uint64_t(1) << 32) | 4096;  // the low 32 bits are sent

  // Leaves the size in requestedSectors. In sectors of 512 bytes, 1,010 MiB are 2,068,480; a RAID
  // 5 of three stores data on two drives, so a chunk takes 1,034,240, which is 8,080 times 128.
  ASSERT_TRUE(planner_.sizeInSectors(1000, 0));  // 1,010 MiB
  EXPECT_EQ(create(input, planner_.requestedSectors).getReturn(), 0);
  ASSERT_EQ(live_.adapter.sent.size(), 1u);
  EXPECT_TRUE(live_.adapter.exposed.at(0));
  const LogicalDriveSpec& sent = live_.adapter.sent.at(0);
  EXPECT_STREQ(sent.name, "db");
  EXPECT_EQ(sent.raidLevel, RAID5);
  EXPECT_EQ(sent.stripeSize, EnumStripeSize(64));
  EXPECT_EQ(sent.readCacheSetting, 1);
  EXPECT_EQ(sent.writeCacheSetting, 3);
  EXPECT_EQ(sent.taskPriority, EnumPriorityLevel(1));
  EXPECT_EQ(sent.initMethod, 1);
  EXPECT_EQ(sent.vandrellPreferredSetting, 1);
  EXPECT_EQ(sent.vandrellWriteCachePreferredSetting, 0);
  EXPECT_EQ(sent.vandrellWriteCachePolicySetting, 3);
  EXPECT_TRUE(sent.isVandrell);
  EXPECT_EQ(sent.blockSize, 4096u);
  ASSERT_EQ(sent.chunks.size(), 3u);
  const unsigned long devices[] = {2, 0, 1};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sent.chunks[i].deviceID, devices[i]);
    EXPECT_EQ(sent.chunks[i].channelID, 0u);
    // Chunks on an empty drive start at sector 128, that is 64 KiB in.
    EXPECT_EQ(sent.chunks[i].start, 128u);
    EXPECT_EQ(sent.chunks[i].count, 1034240u);  // half of 1,010 MiB, a multiple of 64 KiB
  }
  // The request lives for the call only.
  EXPECT_EQ(planner_.request, nullptr);
}

TEST_F(CreateLogicalRequestTest, StepsRefuseWhatCannotBeRecreated) {
  const struct {
    const char* what;
    EnumRaidLevel level;
    int stripe;
    unsigned long members;
    // The size of the whole logical drive in sectors. The 20,480 of one row are 10 MiB, the same
    // surplus that turns 1,000 MB into 1,010 MiB elsewhere, so nothing is left of the size itself.
    BLOCK_T sectors;
    // A plain function pointer, so the lambdas cannot capture and must reach everything through
    // the controller they are given.
    void (*prepare)(LiveController&);
    // The code of the building step; createLogical turns every nonzero one into -9.
    int code;
  } rows[] = {
      {"RAID 5", RAID5, 64, 3, 1000000, [](LiveController&) {}, 0},
      {"missing live drive", RAID5, 64, 3, 1000000, [](LiveController& l) { l.adapter.getHardDrive(2)->getAddr2().deviceID = 99; }, 4},
      {"drive in the SSD cache", RAID5, 64, 3, 1000000,
       [](LiveController& l) { l.adapter.getHardDrive(1)->VandrellAssigned = true; }, 4},
      {"limit + 1 chunks on a drive", RAID5, 64, 3, 1000000,
       [](LiveController& l) {
         // Five short extents at 1,000,000, 2,000,000 and so on. The new chunk needs about 500,000
         // sectors and fits before the first, so the number of chunks alone separates this row
         // from the next.
         for (BLOCK_T i = 0; i < 5; ++i) l.occupy(l.adapter.getHardDrive(0), 1000000 * (i + 1), 1000);
       },
       0},
      {"limit + 2 chunks on a drive", RAID5, 64, 3, 1000000,
       [](LiveController& l) {
         // One extent more than in the row before, and the drive is refused with 8.
         for (BLOCK_T i = 0; i < 6; ++i) l.occupy(l.adapter.getHardDrive(0), 1000000 * (i + 1), 1000);
       },
       8},
      {"mixed interfaces", RAID5, 64, 3, 1000000,
       [](LiveController& l) { l.adapter.getHardDrive(2)->setInterfaceType(CHANNEL_TYPE_SATA); }, 6},
      {"mixed interfaces, allowed", RAID5, 64, 3, 1000000,
       [](LiveController& l) {
         l.adapter.getHardDrive(2)->setInterfaceType(CHANNEL_TYPE_SATA);
         // The same mix of interfaces as in the row before; this feature alone turns code 6 into
         // 0.
         l.adapter.setFeature(featMixedArrays, 1);
       },
       0},
      {"size of 0 MB", RAID5, 64, 3, 20480, [](LiveController&) {}, 3},
      {"too few drives", RAID5, 64, 2, 1000000, [](LiveController&) {}, 1},
      {"level not re-created", RAID3, 64, 3, 1000000, [](LiveController&) {}, 1},
      {"unknown level", EnumRaidLevel(21), 64, 3, 1000000, [](LiveController&) {}, 1},
      {"odd RAID 10", RAID10, 64, 5, 1000000, [](LiveController&) {}, 1},
      {"RAID 50 of 7", RAID50, 64, 7, 1000000, [](LiveController&) {}, 1},
      {"RAID 6 of 20: no layout", RAID6, 16, 20, 1000000, [](LiveController&) {}, 1},
      {"RAID 6 rotation too wide", RAID6, 128, 16, 1000000, [](LiveController&) {}, 5},
      {"RAID 60 rotation too wide", RAID60, 1024, 16, 1000000, [](LiveController&) {}, 5},
      {"JBOD in a RAID 1", RAID1, 64, 2, 1000000, [](LiveController& l) { l.adapter.getHardDrive(1)->jbod = true; }, 4},
      {"JBOD in a two-drive simple volume", SIMPLE_VOLUME, 64, 2, 1000000,
       [](LiveController& l) { l.adapter.getHardDrive(0)->jbod = true; }, 4},
      {"no extent long enough", RAID1, 64, 2, 3 * kTiB, [](LiveController&) {}, 2},
      {"2 TiB without wide addressing", RAID5, 64, 3, 5 * kTiB / 2,
       [](LiveController& l) {
         l.adapter.setFeature(feat64BitLBA, 0);
         // A RAID 5 of 2.5 TiB puts 1.25 TiB on each of three drives. They have 4 TiB, so lack of
         // room, code 2, cannot be what refuses the request.
         for (unsigned long d = 0; d < 3; ++d) l.adapter.getHardDrive(d)->size = 4 * kTiB;
       },
       7},
  };
  for (const auto& row : rows) {
    // A controller for each row, because prepare changes its drives and features. Twenty drives
    // cover the widest row, the RAID 6 of 20.
    LiveController live;
    for (unsigned long d = 0; d < 20; ++d) live.addDrive(d, 2 * kTiB);
    row.prepare(live);
    InputDrive input(row.level, row.stripe);
    for (unsigned long d = 0; d < row.members; ++d) input.member(d);
    EXPECT_EQ(buildingCode(input, live.adapter, row.sectors), row.code) << row.what;

    // The re-creation sends only a complete request.
    planner_.requestedSectors = row.sectors;
    // The requested size is set again just before this call because planning may change it, as it
    // does for a JBOD simple volume.
    const Ret ret = planner_.createLogical(&live.adapter, &input.drive);
    EXPECT_EQ(ret.getReturn(), row.code == 0 ? 0 : -9) << row.what;
    // Exactly one request also shows that the building step above sent none.
    EXPECT_EQ(live.adapter.sent.size(), row.code == 0 ? 1u : 0u) << row.what;
  }
}

TEST_F(CreateLogicalRequestTest, AMemberListNamingADriveTwiceSendsNothing) {
  addDrives(3);
  InputDrive input(RAID5, 64);
  // Three members but two different drives: the count suits a RAID 5, so the repetition has to be
  // noticed for itself.
  for (unsigned long d : {0, 1, 0}) input.member(d);
  EXPECT_EQ(create(input, 1000000).getReturn(), -9);
  EXPECT_TRUE(live_.adapter.sent.empty());
}

TEST_F(CreateLogicalRequestTest, TheControllersAnswerIsTheResult) {
  addDrives(2);
  live_.adapter.answer = -5;
  InputDrive input(RAID1, 64);
  for (unsigned long d : {0, 1}) input.member(d);
  // The adapter's own -5 comes back unchanged, and the request did go out; a refusal during
  // planning gives -9 and sends nothing.
  EXPECT_EQ(create(input, 1000000).getReturn(), -5);
  EXPECT_EQ(live_.adapter.sent.size(), 1u);

  // A creation that throws leaves no request behind.
  live_.adapter.fails = true;
  EXPECT_THROW(create(input, 1000000), std::runtime_error);
  // The request must be let go on the exception path too, or the planner would keep a pointer to
  // an object that is gone.
  EXPECT_EQ(planner_.request, nullptr);
}

TEST_F(CreateLogicalRequestTest, LegsHoldOneDriveOfEachEnclosure) {
  const struct {
    const char* what;
    EnumRaidLevel level;
    std::vector<unsigned long> enclosures;  // of the members, in request order
    // The group of each chunk in request order. Over two enclosures, {1, 0, 1, 0} pairs members 0
    // and 2, one from each enclosure, and members 1 and 3 likewise.
    Groups groups;
    // Not always the number of different groups: six mirrored members in one enclosure use groups
    // 0 to 2 while the count is 6.
    int spanCount;
  } rows[] = {
      {"RAID 10 over two enclosures", RAID10, {0, 0, 1, 1}, {1, 0, 1, 0}, 2},
      {"RAID 10 in one enclosure", RAID10, {0, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 2, 2}, 6},
      {"RAID 10 outside enclosures", RAID10, {kNoEnclosure, kNoEnclosure, kNoEnclosure, kNoEnclosure}, {0, 0, 1, 1}, 2},
      {"RAID 10 over unequal enclosures", RAID10, {0, 0, 0, 1}, {0, 0, 1, 1}, 2},
      {"RAID 50 over three enclosures", RAID50, {0, 0, 1, 1, 2, 2}, {1, 0, 1, 0, 1, 0}, 2},
      {"RAID 50 over two enclosures", RAID50, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, 3},
      {"RAID 60 over four enclosures", RAID60, {0, 1, 2, 3, 0, 1, 2, 3}, {1, 1, 1, 1, 0, 0, 0, 0}, 2},
  };
  for (const auto& row : rows) {
    LiveController live;
    InputDrive input(row.level, 64);
    for (unsigned long d = 0; d < row.enclosures.size(); ++d) {
      // Member d is drive d, so the row's enclosure list applies to chunks and drives alike.
      live.addDrive(d, kTiB, row.enclosures[d]);
      input.member(d);
    }
    planner_.requestedSectors = 10 * kGiB;
    ASSERT_EQ(planner_.createLogical(&live.adapter, &input.drive).getReturn(), 0) << row.what;
    ASSERT_EQ(live.adapter.sent.size(), 1u) << row.what;
    EXPECT_EQ(groupsOf(live.adapter.sent[0]), row.groups) << row.what;
    EXPECT_EQ(planner_.spanCount, row.spanCount) << row.what;
  }
}

TEST_F(CreateLogicalRequestTest, EachLogicalDrivePlansItsLegsAfresh) {
  // A RAID 10 of six in one enclosure leaves six legs behind; the RAID 50
  // that follows still splits into two.
  for (unsigned long d = 0; d < 12; ++d) live_.addDrive(d, kTiB, 0);
  InputDrive mirror(RAID10, 64, "m");
  for (unsigned long d = 0; d < 6; ++d) mirror.member(d);
  ASSERT_EQ(create(mirror, 10 * kGiB).getReturn(), 0);
  // Makes sure that there is a leftover count to clear; otherwise the second creation would prove
  // nothing.
  ASSERT_EQ(planner_.spanCount, 6);
  InputDrive parity(RAID50, 64, "p");
  for (unsigned long d = 6; d < 12; ++d) parity.member(d);
  ASSERT_EQ(create(parity, 10 * kGiB).getReturn(), 0);
  // Index 1 is the second request. Its groups equal those of a RAID 50 planned on its own: two
  // legs of three drives.
  EXPECT_EQ(groupsOf(live_.adapter.sent.at(1)), (Groups{0, 0, 0, 1, 1, 1}));
  EXPECT_TRUE(planner_.spanned);
}

TEST_F(CreateLogicalRequestTest, AForcedPlaybackScalesTheChunkToTheLiveDrives) {
  const struct {
    const char* what;
    EnumForceOption force;
    BLOCK_T inputCapacity;
    BLOCK_T liveCapacity;
    // The size of a RAID 1 chunk, which is the whole request of 100,000,000 sectors before
    // scaling. Doubled capacity gives 200,000,000, and two thirds give 66,666,666, cut to 520,833
    // times 128.
    BLOCK_T chunk;
  } rows[] = {
      {"twice as large", FORCE_LOGICAL_DRIVES, 1000000000, 2000000000, 200000000},
      {"force 1", FORCE_ALL, 1000000000, 2000000000, 200000000},
      {"not forced", FORCE_NONE, 1000000000, 2000000000, 100000000},
      // 66,666,666.67 truncated, then down to 64 KiB.
      {"two thirds", FORCE_LOGICAL_DRIVES, 3000000000, 2000000000, 66666624},
      // Nothing to scale from.
      {"input without capacity", FORCE_LOGICAL_DRIVES, 0, 2000000000, 100000000},
  };
  for (const auto& row : rows) {
    LiveController live;
    live.addDrive(0, row.liveCapacity);
    // The second drive is larger here, as it is in the input, by different amounts. The factors
    // come out exact only if the smallest drive on each side is compared.
    live.addDrive(1, row.liveCapacity + 5000);
    InputDrive input(RAID1, 64);
    input.member(0, row.inputCapacity);
    input.member(1, row.inputCapacity + 7000);
    // With 5 sectors this spare would be the smallest input drive and blow up the factor if it
    // were counted.
    input.member(2, 5)->setSpareTypeProperty(SPARE_TYPE_DEDICATED);  // not a member
    live.addDrive(2, kTiB);
    // Shared playback state, read by the planner, not an argument of the creation; it has to be
    // set before the call.
    qelPlaybackState().force = row.force;
    planner_.requestedSectors = 100000000;
    ASSERT_EQ(planner_.createLogical(&live.adapter, &input.drive).getReturn(), 0) << row.what;
    ASSERT_EQ(live.adapter.sent.size(), 1u) << row.what;
    EXPECT_EQ(live.adapter.sent[0].chunks.at(0).count, row.chunk) << row.what;
  }
}

TEST_F(CreateLogicalRequestTest, ASimpleVolumeOverAJbodDriveTakesItWhole) {
  HardDrive* jbod = live_.addDrive(0, 5000256);
  jbod->jbod = true;
  InputDrive input(SIMPLE_VOLUME, 64);
  input.member(0);
  ASSERT_EQ(create(input, 1000000).getReturn(), 0);
  EXPECT_TRUE(planner_.promoteJbod);
  // The 1,000,000 sectors asked for are dropped: the size comes from the drive.
  EXPECT_EQ(planner_.requestedSectors, 0u);
  const ChunkSpec& chunk = live_.adapter.sent.at(0).chunks.at(0);
  EXPECT_EQ(chunk.start, 128u);
  // A drive of 5,000,256 sectors leaves 5,000,000 to use, and 2,441 whole MiB of 2,048 sectors fit
  // in that.
  EXPECT_EQ(chunk.count, 4999168u);  // 5,000,000 down to a whole MiB
}

TEST_F(CreateLogicalRequestTest, ANamelessDriveGetsTheEmptyNameOrAFreeOne) {
  addDrives(4);
  InputDrive input(RAID1, 64, "");
  input.member(0);
  input.member(1);
  // No live logical drive has the empty name yet, so it is still free and is sent as it is.
  ASSERT_EQ(create(input, 1000000).getReturn(), 0);
  EXPECT_STREQ(live_.adapter.sent.at(0).name, "");

  // Once a logical drive bears the empty name, the name comes from the
  // smallest free logical-drive number, or the next free one.
  live_.addLogicalDrive(0, "", 1000);
  // Number 0 is taken by the drive just added, so 1 is the smallest free one.
  EXPECT_EQ(planner_.buildLogicalDriveName(&live_.adapter), "Device 1");
  live_.addLogicalDrive(1, "Device 2", 1000);
  // Numbers 0 and 1 are taken, and 2 is free as a number, but its name belongs to drive 1, so the
  // search moves on to 3.
  EXPECT_EQ(planner_.buildLogicalDriveName(&live_.adapter), "Device 3");
}

TEST_F(CreateLogicalRequestTest, ARaidVolumeJoinsTheLiveNamesakesOfItsSecondLevelDrives) {
  live_.addLogicalDrive(3, "A", 1000000);
  live_.addLogicalDrive(5, "B", 2000000);
  // Saved drives are matched to live ones by name; "C" has no live counterpart.
  InputDrive a(RAID1, 64, "A"), b(RAID1, 64, "B"), stray(RAID1, 64, "C");
  InputDrive volume(RAID_VOLUME, 64, "vol");
  volume.drive.readCacheSetting = 1;
  volume.drive.blockSize = 4096;

  // B comes before A, so the logical IDs 5 and 3 below show that the chunks keep this order.
  qelPlaybackState().logicalNumVector = {&b.drive, &a.drive};
  ASSERT_EQ(create(volume, 0).getReturn(), 0);
  const LogicalDriveSpec& sent = live_.adapter.sent.at(0);
  EXPECT_STREQ(sent.name, "vol");
  EXPECT_EQ(sent.raidLevel, RAID_VOLUME);
  EXPECT_EQ(sent.readCacheSetting, 1);
  EXPECT_EQ(sent.blockSize, 4096u);
  EXPECT_EQ(sent.stripeSize, EnumStripeSize(1));  // stays at its default
  ASSERT_EQ(sent.chunks.size(), 2u);
  EXPECT_EQ(sent.chunks[0].logicalID, 5u);
  EXPECT_EQ(sent.chunks[1].logicalID, 3u);
  // A chunk of a volume refers to a logical drive and leaves the hard drive address unset.
  EXPECT_EQ(sent.chunks[0].deviceID, STORID_UNSET);

  const struct {
    const char* what;
    std::vector<LogicalDrive*> members;
    // Whether the controller has 64-bit addressing. Without it the last row still passes, as A and
    // B together have 3,000,000 sectors, far below 2 TiB.
    bool wide;
    Adapter* adapter;
    int code;
  } rows[] = {
      {"second-level drive without namesake", {&a.drive, &stray.drive}, true, &live_.adapter, 1},
      {"one second-level drive", {&a.drive}, true, &live_.adapter, 1},
      {"the same namesake twice", {&a.drive, &a.drive}, true, &live_.adapter, 1},
      {"no controller", {&a.drive, &b.drive}, true, nullptr, 9},
      {"small enough without wide addressing", {&a.drive, &b.drive}, false, &live_.adapter, 0},
  };
  for (const auto& row : rows) {
    qelPlaybackState().logicalNumVector = row.members;
    live_.adapter.setFeature(feat64BitLBA, row.wide ? 1 : 0);
    // A new request for each row, so chunks from the row before cannot count towards this one.
    request_.reset(new LogicalDriveSpec());
    planner_.request = request_.get();
    EXPECT_EQ(planner_.buildRaidVolumeSpec(row.adapter, nullptr), row.code) << row.what;
  }
  // Members that reach 2 TiB need wide addressing.
  live_.addLogicalDrive(7, "D", 2 * kTiB);
  InputDrive d(RAID1, 64, "D");
  qelPlaybackState().logicalNumVector = {&a.drive, &d.drive};
  // Relies on the last row above, which left 64-bit addressing switched off; a row added after it
  // that switches it on would change this result.
  EXPECT_EQ(create(volume, 0).getReturn(), -9);
  // Still the one request from the start: the rows only build, and the last creation was refused
  // before sending.
  EXPECT_EQ(live_.adapter.sent.size(), 1u);
}

}  // namespace
}  // namespace planningtest
