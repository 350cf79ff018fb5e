// What a logical drive shows of its container record: names, dates and
// stripe size, caches, the host disk's partitions and mount point, the SSD
// cache, snapshots and the state corrections, and the record's attributes.

#include "tests/RaidModel/Implementation/Qel/Logical/LogicalDriveFixture.h"
#include "tests/support/HostDiskImages.h"

namespace qeltest {
namespace {

// Checks what a logical drive shows of a container record. A test writes fields into a
// ContainerRecord, keep() turns it into an info object in the adapter's list, and build() makes
// the drive whose getters and fields are compared with a table of cases. What comes from outside
// the record, such as features, battery status, mount table, disk image or running jobs, is put in
// place before the drive is built. The attributes a record writes follow the features at the time
// of writing instead. The last test uses the info object alone, with buffers of exact size.
constexpr const char* kDevice = "/dev/lda";

// The records made by onDevice and the images stored by diskImage share one device path, which is
// how a drive built from such a record finds its simulated disk.
class LogicalDriveInfoTest : public LogicalDriveTest {
 protected:
  // A record whose host disk is kDevice.
  static ContainerRecord onDevice(uint32_t number = 1) {
    ContainerRecord r(number);
    r.text(LDI_DEVICE_NAME, kDevice);
    return r;
  }
  // Turns the XML the record writes into one name=value line per attribute, so that order as well
  // as values can be compared.
  static std::string recordAttributes(const QelLogicalDriveInfo& info) {
    return attributeLines(xmlOf([&](Writer* w) { info.writeTo(w); }));
  }
  // Stored under the simulator's lock, at the same path for every case, so a case has to set its
  // image before it builds its drive.
  void diskImage(const std::string& image) {
    sim_.locked([&] { sim_.fileSystem().addFile(kDevice, image); });
  }
};

TEST_F(LogicalDriveInfoTest, NamesDatesIdsAndStripeSizeComeFromTheRecord) {
  struct Case {
    uint32_t chunkBytes;
    int stripe;
  };
  // The stripe size is shown in KiB: 65536 / 1024 = 64 and 2048 / 1024 = 2. 48 KiB, which is not a
  // power of two, and 0 both show as 1.
  for (const Case& c : {Case{65536, 64}, Case{48 * 1024, 1}, Case{2048, 2}, Case{1024 * 1024, 1024}, Case{0, 1}}) {
    ContainerRecord r(3);
    r.u32(CI_STRIPE, c.chunkBytes).u32(CI_DISK_NUMBER, 7).u32(CI_DELAY, 50).u32(LDI_TASK_IN_PROGRESS, 0);
    // The creation date is packed: month in byte 0, day in byte 1, a 16-bit year from byte 2 and
    // the second in byte 6. Bytes 4 and 5 stay zero here.
    setRecordU8(r.bytes, CI_CREATION, 11);
    setRecordU8(r.bytes, CI_CREATION + 1, 30);
    setRecordU16(r.bytes, CI_CREATION + 2, 2026);
    setRecordU8(r.bytes, CI_CREATION + 6, 59);
    QelBasicLogicalDrive* d = build(r);
    EXPECT_EQ(d->getStripeSize(), c.stripe) << c.chunkBytes;
    // The record pads the name with blanks to 16 characters; the drive shows it without them.
    EXPECT_STREQ(d->getName(), "DATA");
    // ContainerRecord sets the UID to 0x1000 plus the container number, here 3.
    EXPECT_EQ(d->getUniqueID(), 0x1003u);
    EXPECT_EQ(d->getOsDiskNumber(), 7);
    EXPECT_EQ(d->getTaskPriority(), 1);
    EXPECT_EQ(d->creationDateTime.month, 11u);
    EXPECT_EQ(d->creationDateTime.day, 30u);
    EXPECT_EQ(d->creationDateTime.year, 2026u);
    EXPECT_EQ(d->creationDateTime.second, 59u);
    EXPECT_EQ(d->creationDateTime.dateFlag, 1u);
  }
}

TEST_F(LogicalDriveInfoTest, CacheSettingsFollowTheParametersTheModeAndTheBattery) {
  struct Case {
    bool feature;
    uint32_t readFlags, writeFlags, modeWrite;
    int battery;
    int read, write, mode;
  };
  // Read flags 1 show as setting 2 and read flags 0 as 1. Write flags 3, 2 and 0 show as 3, 2 and
  // 1. The mode is what is in force, 2 for write-back and 1 for write-through, and can differ from
  // the setting: in the third row the setting is 1 but the mode 2. Without cache support all three
  // are 0, whatever the flags say.
  const Case cases[] = {
      {true, 1, 3, 0, 3, 2, 3, 1},   // bit 0 wins over bit 1
      {true, 0, 2, 2, 3, 1, 2, 2},   // write-back in force
      {true, 0, 0, 1, 5, 1, 1, 2},   // when protected, battery 5: write-back
      {true, 0, 0, 1, 6, 1, 1, 1},   // battery 6: write-through
      {true, 0, 0, 9, 5, 1, 1, 1},   // bit 3 with bit 0: write-through
      {false, 1, 3, 2, 3, 0, 0, 0},  // no cache support
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.writeFlags << "/" << c.modeWrite << "/" << c.battery);
    // The feature and the battery status belong to the adapter, not the record, and carry over
    // from one case to the next, so both are set again before each drive is built.
    feature(featCacheSupport, c.feature);
    adapter_->batStatus = c.battery;
    tag_REZ_CONTAINER_PARAMS params{c.readFlags, c.writeFlags, {}};
    tag_REZ_CONTAINER_PARAMS mode{0, c.modeWrite, {}};
    QelBasicLogicalDrive* d = build(keep(ContainerRecord(), &params, &mode));
    EXPECT_EQ(d->getReadCacheSetting(), c.read);
    EXPECT_EQ(d->getWriteCacheSetting(), c.write);
    EXPECT_EQ(static_cast<int>(d->getWriteCacheMode()), c.mode);
  }
}

TEST_F(LogicalDriveInfoTest, PartitionStateFromTheControllerOrTheHostDisk) {
  struct Case {
    const char* name;
    uint32_t flags, usage, number, pmFlags, pmState;
    std::string image;
    int state;
  };
  // An MBR with one partition entry of type 0x07. It also serves the rows where the disk must not
  // decide, so that looking at it by mistake would give 1.
  const std::string mbr = testsupport::mbrImage({0x07});
  // The result is 0 for no partition, 1 for partitioned and 2 for unknown. The three rows answered
  // by the controller all have 0x200 in their flags: alone it means none, with 0x400 partitioned,
  // with 0x800 unknown. Hence the second row gives 0 although the disk holds a partition. With
  // flags 0 the disk is examined, unless usage, container number or power state rules that out,
  // which gives 2.
  const Case cases[] = {
      {"controller says partitioned", 0x600, 0, 1, 0, 0, "", 1},
      {"controller says none", 0x200, 0, 1, 0, 0, mbr, 0},
      {"controller cannot tell", 0xA00, 0, 1, 0, 0, mbr, 2},
      {"host disk with MBR 0x07", 0, 0, 1, 0, 0, mbr, 1},
      {"host disk with reserved GPT entry only",
       0, 0, 1, 0, 0, testsupport::gptImage({testsupport::reservedPartitionGuid()}), 0},
      {"host disk GPT revision 0x10001",
       0, 0, 1, 0, 0, testsupport::gptImage({testsupport::dataPartitionGuid()}, 0x10001), 2},
      {"usage 3", 0, 3, 1, 0, 0, mbr, 2},
      {"container 64", 0, 0, 64, 0, 0, mbr, 2},
      {"powered down", 0, 0, 1, 2, 3, mbr, 2},
      {"power state 5 is awake", 0, 0, 1, 2, 5, mbr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    diskImage(c.image);
    ContainerRecord r = onDevice(c.number);
    // The power state counts together with the power flags: with flags 2, state 3 keeps the disk
    // from being read while state 5 does not.
    r.u32(LDI_FLAGS, c.flags).u32(CI_USAGE, c.usage).u32(LDI_PM_FLAGS, c.pmFlags).u32(LDI_PM_STATE, c.pmState);
    EXPECT_EQ(build(r)->getHasPartition(), c.state);
  }
}

TEST_F(LogicalDriveInfoTest, MountPointAndDriveLetter) {
  // The table is matched by device, the first column, and the mount point is the second. The line
  // for another device comes first, so taking the first entry would give the wrong answer.
  testsupport::writeHostFile(root_.file("etc/mtab"), "/dev/sda1 / ext4 rw 0 0\n/dev/lda /mnt/raid xfs rw 0 0\n");
  struct Case {
    const char* name;
    uint32_t usage, pmFlags, pmState;
    const char* device;
    uint8_t letter;
    const char* mountPoint;
    const char* driveLetter;
  };
  // The two results are independent. Usage and power state decide whether the mount table is
  // searched, and a skipped search gives "none". The drive letter is the record's letter if it has
  // one and otherwise the device name, even when no search was made.
  const Case cases[] = {
      {"mounted", 12, 0, 0, kDevice, 0, "/mnt/raid", kDevice},
      {"usage 13 with a letter", 13, 0, 0, kDevice, 'E', "/mnt/raid", "E"},
      {"other usage: not searched", 0, 0, 0, kDevice, 0, "none", kDevice},
      {"powered down: not searched", 12, 2, 4, kDevice, 0, "none", kDevice},
      {"no device", 12, 0, 0, "", 0, "empty", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContainerRecord r;
    // text() copies no terminator; the name ends properly because a new record is all zeros.
    r.text(LDI_DEVICE_NAME, c.device).u32(CI_USAGE, c.usage).u32(LDI_PM_FLAGS, c.pmFlags);
    r.u32(LDI_PM_STATE, c.pmState);
    setRecordU8(r.bytes, CI_DRIVE_LETTER, c.letter);
    QelBasicLogicalDrive* d = build(r);
    EXPECT_STREQ(d->unixmountpoint.get(), c.mountPoint);
    EXPECT_STREQ(d->driveLetter.get(), c.driveLetter);
  }
}

TEST_F(LogicalDriveInfoTest, AnOverlongDeviceNameIsCutToItsField) {
  ContainerRecord r;
  memset(r.bytes + LDI_DEVICE_NAME, 'x', CI_SPECIAL_FILE_SIZE);  // no terminator in the field
  r.u32(LDI_QUICK_INIT, 0);
  QelLogicalDriveInfo* info = keep(r);
  // With no terminator to stop at, the length of the field has to end the name, here after 50
  // characters.
  EXPECT_EQ(info->osDeviceName(), std::string(50, 'x'));
  // The drive keeps the name in a shorter place than the record does, so it is cut a second time,
  // to 31 characters.
  EXPECT_EQ(std::string(build(info)->driveLetter.get()), std::string(31, 'x'));
}

TEST_F(LogicalDriveInfoTest, SsdCacheSettingsByRoleAndFeatures) {
  struct Case {
    const char* name;
    bool isCache, qv3, read, write;
    uint8_t policy;
    int preferred, setting, wcPreferred, wcSetting, wcProtected, noBattery, policyOut;
  };
  // A preferred flag of 1 shows as 2 when the drive can use the cache and as 1 when it cannot or
  // is the cache itself. Generation 3 brings both read and write caching without their own
  // features. Write-cache values are 0 where write caching is not supported. A policy of 9 means
  // that the record's value was not taken over, as with 7 in the fourth row.
  const Case cases[] = {
      {"the cache drive itself", true, true, true, true, 2, 1, 1, 1, 2, 2, 2, 9},
      {"generation 3", false, true, false, false, 3, 2, 1, 2, 2, 2, 0, 3},
      {"read cache only", false, false, true, false, 3, 2, 1, 1, 0, 0, 0, 9},
      {"write cache only, policy out of range kept", false, false, false, true, 7, 1, 1, 2, 2, 2, 0, 9},
      {"no SSD cache", false, false, false, false, 3, 1, 1, 1, 0, 0, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    feature(featQV3Supported, c.qv3);
    feature(featVandrellSupport, c.read);
    feature(featVandrellWriteCacheSupport, c.write);
    ContainerRecord r;
    // Apart from the role and the policy the record is the same in all rows, so the differences in
    // the results come from the role and the features.
    r.u32(LDI_IS_SSD_CACHE, c.isCache).u32(LDI_SSD_PREFERRED, 1).u32(LDI_SSD_SETTING, 0);
    r.u32(LDI_SSD_WC_PREFERRED, 1).u32(LDI_SSD_WC_SETTING, 1).u32(LDI_SSD_WC_PROTECTED, 1);
    r.u32(LDI_SSD_WC_NO_BATTERY, 1).u32(LDI_SSD_WC_NON_REDUNDANT, 1);
    setRecordU8(r.bytes, LDI_SSD_WC_POLICY, c.policy);
    QelBasicLogicalDrive* d = build(r);
    EXPECT_EQ(d->isVandrell, c.isCache);
    EXPECT_EQ(d->vandrellPreferredSetting, c.preferred);
    EXPECT_EQ(d->vandrellSetting, c.setting);
    EXPECT_EQ(d->vandrellWriteCachePreferredSetting, c.wcPreferred);
    EXPECT_EQ(d->vandrellWriteCacheSetting, c.wcSetting);
    EXPECT_EQ(d->vandrellWCProtected, c.wcProtected);
    EXPECT_EQ(d->vandrellWCNoBattery, c.noBattery);
    EXPECT_EQ(d->vandrellWriteCachePolicySetting, c.policyOut);
  }
}

TEST_F(LogicalDriveInfoTest, SnapshotRolesAndStateCorrections) {
  struct Case {
    const char* name;
    uint32_t type, flags, notRedundant, initiallyRedundant, unconfig, quickInit;
    int snapshotType, state, subState;
    bool backup;
  };
  // State 2 is what build() passes in, and 0x7fffffff is the sub-state when no correction sets
  // one. Lost redundancy turns the state into 3, but flag 4 for a build in progress, or a
  // container that was not redundant to begin with, leaves it at 2 with sub-state 7. Flag 0x1000
  // gives sub-state 8 with quick initialisation and 7 without.
  const Case cases[] = {
      {"snapshot in backup mode", 6, 0x10, 0, 0, 0, 0, 2, 2, 0x7fffffff, true},
      {"snapshot source", 5, 0, 0, 0, 0, 0, 1, 2, 0x7fffffff, false},
      {"lost redundancy", 4, 0, 1, 1, 0, 0, 0, 3, 0x7fffffff, false},
      {"redundancy being built", 4, 4, 1, 1, 0, 0, 0, 2, 7, false},
      {"never redundant", 4, 0, 1, 0, 0, 0, 0, 2, 7, false},
      {"unconfigured", 4, 0, 0, 0, 1, 0, 0, 1, 0x7fffffff, false},
      {"quick-initialised", 4, 0x1000, 0, 0, 0, 1, 0, 2, 8, false},
      {"flag 12", 4, 0x1000, 0, 0, 0, 0, 0, 2, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContainerRecord r;
    r.u32(CI_TYPE, c.type).u32(LDI_FLAGS, c.flags).u32(LDI_RAID5_NOT_REDUNDANT, c.notRedundant);
    r.u32(LDI_RAID5_INITIALLY_REDUNDANT, c.initiallyRedundant).u32(LDI_UNCONFIG, c.unconfig);
    r.u32(LDI_QUICK_INIT, c.quickInit).u32(LDI_SNAPSHOT_PARTNER, 9);
    QelBasicLogicalDrive* d = build(r);
    EXPECT_EQ(d->snapshotType, c.snapshotType);
    EXPECT_EQ(d->snapshotBUMode, c.backup);
    // The partner 9 is in all the records, but a drive that is no snapshot and no source must not
    // show it.
    EXPECT_EQ(d->snapshotPartnerID, c.snapshotType != 0 ? 9u : STORID_UNSET);
    EXPECT_EQ(d->getState(), c.state);
    EXPECT_EQ(d->getSubState(), c.subState);
  }
}

// The task the controller runs on the container, when the record says one
// runs, is merged into the drive's state.
TEST_F(LogicalDriveInfoTest, ARunningTaskIsMergedIntoTheState) {
  // kNoJob is the table's own mark for adding no job; the others are the job types given to the
  // simulated controller.
  constexpr uint32_t kNoJob = 0, kClear = 101, kScrub = 102, kRebuild = 106, kCacheFlush = 118;
  struct Case {
    const char* name;
    uint32_t job, taskWord, containerType;
    int state, subState;
  };
  // A state of 2 with sub-state 0x7fffffff means that nothing was merged. The last two rows show
  // that both sides are needed: the task word in the record and a job on the controller. For type
  // 45 a rebuild sets the sub-state but leaves the state alone.
  const Case cases[] = {
      {"clear", kClear, 1, 4, 1, 6},
      {"rebuild", kRebuild, 1, 4, 11, 7},
      {"rebuild of a type 45 container", kRebuild, 1, 45, 2, 7},
      {"SSD-cache flush", kCacheFlush, 1, 4, 12, 0x7fffffff},
      {"scrub", kScrub, 1, 4, 2, 0x7fffffff},
      {"task word without a task", kNoJob, 1, 4, 2, 0x7fffffff},
      {"task without the task word", kRebuild, 0, 4, 2, 0x7fffffff},
  };
  // Jobs stay on the controller after their case, so each case uses a fresh container number;
  // otherwise a later drive would pick up an earlier task.
  uint32_t number = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.job != kNoJob) {
      sim_.locked([&] {
        SimJob job;
        job.type = c.job;
        job.target = number;
        // With 4 of 10 done the job is still running when the drive is built and asks for it.
        job.total = 10;
        job.done = 4;
        sim_.controller(0).jobs().add(job);
      });
    }
    // The number moves on only here, after the job above was aimed at the same container.
    ContainerRecord r(number++);
    // No morph: the drive's own container is asked for its task.
    r.u32(CI_TYPE, c.containerType).u32(LDI_TASK_IN_PROGRESS, c.taskWord).u32(CI_MORPH_CONTAINER, 0xFFFFFFFF);
    QelBasicLogicalDrive* d = build(r);
    EXPECT_EQ(d->getState(), c.state);
    EXPECT_EQ(d->getSubState(), c.subState);
  }
}

TEST_F(LogicalDriveInfoTest, TheRecordWritesItsAttributesInOrderAndARefreshReplacesIt) {
  ContainerRecord r(5);
  r.u32(CI_STRIPE, 65536).u32(LDI_FLAGS, 0x8).u32(CI_MEMBER_COUNT, 0).u32(LDI_BAD_STRIPES, 4);
  tag_REZ_CONTAINER_PARAMS params{1, 2, {}};
  QelLogicalDriveInfo* info = keep(r, &params);
  QelBasicLogicalDrive* d = build(info);
  // The UID is written in decimal: 0x1000 + 5 = 4101.
  const std::string expected =
      "rezUID=4101\nrezContainerNum=5\nrezContainerType=4\nrezExtendedContainerType=0\nrezMirrorStatus=0\n"
      "rezContainerUsage=0\nrezNotConfigured=false\nrezReadOnly=false\nrezLocked=false\nrezDriveLetter=none\n"
      "rezDiskNumber=0\nrezContainerDelay=0\nrezCreationSerialNumber0=0\nrezCreationSerialNumber1=0\n"
      "rezCreationMonth=0\nrezCreationDay=0\nrezCreationYear=0\nrezCreationHour=0\nrezCreationMinute=0\n"
      "rezCreationSecond=0\nrezCreationMethod=0\nrezChunkSize=65536\nrezMorphStatus=0\nrezSpecialFlagMask=0\n"
      "rezSlaveHalfOfMirror=false\nrezTaskInProgress=false\nrezCreationBuildNumber=0\n"
      "rezRaid5IsNotRedundant=false\nrezUsedAsBootContainer=false\nrezFileSysCanBeExpanded=false\n"
      "rezPartitionNotTakeUpFullDisk=false\nrezRaid5InitiallyRedundant=false\nrezOrphanMorph=false\n"
      "rezUsedAsSystemContainer=false\nrezContainerIsQuickInit=false\nrezContainerIsSkipInit=false\n"
      "rezContainerIsUnconfig=false\nrezContainerFlags=8\nrezBadStripeCount=4\nrezNumberOfElements=0\n";
  const std::string tail = "rezReadCacheFlags=1\nrezWriteCacheFlags=2\n";
  feature(featCopyBack, false);
  feature(featRaid5EE, false);
  // The drive is not of level 5EE, so its state is written as 2147483647, which is 0x7fffffff, the
  // unset value.
  EXPECT_EQ(recordAttributes(*info), expected + "Raid5EEState=2147483647\n" + tail);
  feature(featCopyBack, true);
  // Neither the record nor the drive was touched: the feature is looked up while writing. The
  // value is true with the record's flags at 0x8.
  EXPECT_EQ(recordAttributes(*info), expected + "copybackInProgress=true\nRaid5EEState=2147483647\n" + tail);

  // A drive of level 5EE writes its own state (flag bit 1 gives 1).
  ContainerRecord ee(6);
  ee.u32(LDI_FLAGS, 2);
  // The second argument, 7, is the RAID level that makes this drive a 5EE one.
  QelBasicLogicalDrive* drive5EE = build(ee, 7);
  feature(featRaid5EE, true);
  EXPECT_NE(recordAttributes(*drive5EE->getInfo()).find("Raid5EEState=1\n"), std::string::npos);

  // A fresh record refreshes the linked drive.
  r.text(CI_NAME, "RENAMED         ").u32(CI_STRIPE, 8192);
  // The record passes the new data on to the drive linked to it, so d changes without being built
  // again. Both names are 16 characters with their blanks, so nothing of the old one is left.
  info->setRezInfo(r.bytes, sizeof r.bytes, nullptr, nullptr);
  EXPECT_STREQ(d->getName(), "RENAMED");
  EXPECT_EQ(d->getStripeSize(), 8);
  // Null for the cache parameters means no new ones: the write flags given to keep() remain.
  EXPECT_EQ(info->cacheParams.writeFlags, 2u);
}

// The record is copied from the caller's buffer as far as its member count
// reaches within it: a record claiming every member in a buffer of the
// smallest size reads only its own bytes (each buffer is an exact-size heap
// block, so that a read past it is caught).
TEST_F(LogicalDriveInfoTest, TheRecordIsReadWithinTheCallersBuffer) {
  struct Case {
    size_t size;
    uint32_t claimed;
    uint32_t components;
  };
  // The count is the smaller of what the record claims and what the buffer has room for. The
  // smallest size already includes one member, so three more make 4. At full size a claim of
  // 0xFFFFFFFF is held to CI_MAX_MEMBERS, while an honest 2 stays 2.
  const Case cases[] = {
      {CI_MIN_SIZE, CI_MAX_MEMBERS, 1},
      {CI_MIN_SIZE + 3 * CI_MEMBER_SIZE, CI_MAX_MEMBERS, 4},
      {CI_FULL_SIZE, 0xFFFFFFFF, CI_MAX_MEMBERS},
      {CI_FULL_SIZE, 2, 2},
      {100, 0, 0},  // shorter than the fixed part: the rest reads as zero
  };
  for (const Case& c : cases) {
    // Filled with a pattern other than zero, so that bytes taken from the buffer differ from those
    // filled in as zero.
    std::vector<unsigned char> bytes(c.size, 0xA5);
    setRecordU32(bytes.data(), CI_NUMBER, 7);
    // The 100-byte buffer ends before the count field, so writing the claim there would itself go
    // past the end.
    if (c.size >= CI_MEMBER_COUNT + 4) setRecordU32(bytes.data(), CI_MEMBER_COUNT, c.claimed);
    // This object lives on the stack and is not put into the adapter's list, which would otherwise
    // delete it.
    QelLogicalDriveInfo info(bytes.data(), bytes.size());
    EXPECT_EQ(info.componentCount(), c.components) << c.size;
    EXPECT_EQ(info.containerNumber(), 7u) << c.size;
    // The kept copy covers the fixed part even for a short buffer, so fields can be read at their
    // offsets without a length check.
    EXPECT_GE(info.record.size(), CI_MIN_SIZE) << c.size;
    // A refresh has to respect the buffer's size just as the constructor does, and it must work
    // with no drive linked.
    info.setRezInfo(bytes.data(), bytes.size(), nullptr, nullptr);
    EXPECT_EQ(info.componentCount(), c.components) << c.size;
  }
}

}  // namespace
}  // namespace qeltest
