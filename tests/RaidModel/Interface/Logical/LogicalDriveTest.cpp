/*
 * Exercises a logical drive mostly on its own: how a reported state merges into the current one,
 * which fields construction, comparison, copying and assignment cover, the attribute text of the
 * full and the user-configuration set, the lists kept of child chunks, and what the default
 * operations return. Several tests start from the drive built by valueDrive and change one field
 * or a few, so that a wrong result points at the field concerned.
 */
#include "RaidModel/Interface/Logical/LogicalDrive.h"

#include <gtest/gtest.h>

#include <string>

#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "tests/RaidModel/Interface/DeviceXml.h"

using namespace STORLIB_NS;
using testsupport::kAdapter;
using testsupport::attributesOf;

namespace {

EnumLogicalDeviceState st(int v) { return static_cast<EnumLogicalDeviceState>(v); }

// No Array exists at this address. The tests only store the pointer and compare it, so code run on
// such a drive must not dereference it.
Array* const kArray = reinterpret_cast<Array*>(0x2000);

// The constructor arguments are the same eleven values that equality compares, so a test can alter
// one of them and expect the result to be unequal to a fresh valueDrive.
LogicalDrive valueDrive() {
  return LogicalDrive(kAdapter, kArray, 3, st(1), RAID5, 4194304, 1024, true,
                      static_cast<EnumLogicalDriveCacheMode>(2), true, false);
}

// Finishes the base attributes of a chunk address: a chunk on a hard drive.
Chunk* hardDriveChunk(unsigned long channel, unsigned long device, unsigned long long start,
                      unsigned long long sectors) {
  return new Chunk(channel, device, start, sectors, 0, 0, static_cast<EnumChunkType>(0),
                   static_cast<EnumChunkState>(0), STORID_UNSET, STORID_UNSET);
}

// Overrides the single-record getProgress with a fixed percentage and a chosen return code, so
// that the collection overload inherited from LogicalDrive can be driven down its success and
// failure paths. The using declaration is needed because the override would otherwise hide that
// overload.
class ProgressDrive : public LogicalDrive {
 public:
  explicit ProgressDrive(int code) : code_(code) {}
  Ret getProgress(Progress& p) override {
    // The record is filled even when the code reports a failure, so the collection overload has to
    // decide by the code and not by the record's content.
    p.percent = 42;
    return Ret(code_);
  }
  using LogicalDrive::getProgress;

 private:
  int code_;
};

}  // namespace

// Each row holds the state before, the state reported and the state expected after
// mergeStateProperty. State 6 is 3 combined with the qualifier 4, and 7 is 3 with the qualifier 5;
// 9 and 10 are the same pairs on 8. That is why {4, 3} and {3, 4} both end in 6. A qualifier
// reported on 0 or 1 is dropped, as in {0, 4, 0} and {1, 5, 1}.
TEST(LogicalDrive, StateMerge) {
  struct Case {
    int current;
    int reported;
    int merged;
  } cases[] = {
      // 1 overrides everything; 11-13 replace the state.
      {0, 1, 1}, {9, 1, 1}, {13, 1, 1}, {0, 11, 11}, {6, 12, 12}, {1, 13, 13},
      // 3 with the qualifiers.
      {1, 3, 1}, {6, 3, 6}, {7, 3, 7}, {4, 3, 6}, {5, 3, 7}, {0, 3, 3}, {8, 3, 3}, {2, 3, 3},
      // The qualifiers 4 and 5.
      {2, 4, 4}, {3, 4, 6}, {8, 4, 9}, {6, 4, 6}, {0, 4, 0},
      {2, 5, 5}, {3, 5, 7}, {8, 5, 10}, {1, 5, 1},
      // 8 only on 0 or 2.
      {0, 8, 8}, {2, 8, 8}, {3, 8, 3}, {1, 8, 1},
      // Anything else changes nothing.
      {3, 0, 3}, {3, 2, 3}, {3, 6, 3}, {3, 7, 3}, {3, 9, 3}, {3, 10, 3}, {3, 14, 3}, {5, -1, 5},
  };
  for (const Case& c : cases) {
    LogicalDrive d;
    d.state = st(c.current);
    // An arbitrary value that the merge has no reason to write, so a merge that touched the
    // substate would show up below.
    d.subState = 77;
    d.mergeStateProperty(st(c.reported));
    EXPECT_EQ(d.getState(), c.merged) << c.current << " merged with " << c.reported;
    EXPECT_EQ(d.getSubState(), 77);
  }
  // Either order of base condition and qualifier gives the same state.
  LogicalDrive d;
  d.state = st(2);
  // Here 2 with 4 gives 4, and 3 on top of that gives 6, the same result as the table's 3 followed
  // by 4. Reporting 4 once more has to leave the 6 alone.
  d.mergeStateProperty(st(4));
  d.mergeStateProperty(st(3));
  EXPECT_EQ(d.getState(), 6);
  d.mergeStateProperty(st(4));
  EXPECT_EQ(d.getState(), 6);
}

// Several identifiers and states start at 0x7fffffff rather than 0, because 0 is a usable id:
// other tests here work with controller 0 and device 0.
TEST(LogicalDrive, DefaultsAndConstructors) {
  LogicalDrive d;
  EXPECT_EQ(d.getState(), 0);
  EXPECT_EQ(d.getSubState(), 0x7fffffff);
  EXPECT_EQ(d.getRaidLevel(), RAID0);
  EXPECT_EQ(d.getInitMethod(), 2);
  EXPECT_EQ(d.getStripeSize(), 1);
  EXPECT_EQ(d.getReadCacheMode(), 0);
  EXPECT_FALSE(d.userSizeInput);
  EXPECT_EQ(d.size, 0u);
  EXPECT_EQ(d.sizeUnit, 0);
  EXPECT_STREQ(d.driveLetter.get(), "");
  // The default mount point is the word none, not an empty text as for the drive letter, so a
  // check for emptiness does not detect an unset mount point.
  EXPECT_STREQ(d.unixmountpoint.get(), "none");
  EXPECT_EQ(d.snapshotPartnerID, 0x7fffffffu);
  EXPECT_EQ(d.numMissingMembers, 0x7fffffff);
  EXPECT_EQ(d.morphPartnerID, 0x7fffffff);
  EXPECT_EQ(d.raid5EEState, 0x7fffffff);
  EXPECT_EQ(d.vandrellWriteCachePolicySetting, 9);
  EXPECT_EQ(d.creationDateTime.dateFlag, 0u);
  EXPECT_EQ(d.creationDateTime.timeFlag, 0u);
  EXPECT_EQ(d.creationDateTime.month, 0xFFFFFFFFu);
  EXPECT_EQ(d.creationDateTime.closing, 0xFFFFFFFFu);
  EXPECT_STREQ(d.getName(), "");
  EXPECT_EQ(d.getAdapter(), nullptr);
  EXPECT_EQ(d.getAddr2().logicalDriveID, 0x7fffffffu);

  LogicalDrive placeholder(kAdapter, 9);
  EXPECT_EQ(placeholder.getAdapter(), kAdapter);
  EXPECT_EQ(placeholder.getAddr2().logicalDriveID, 9u);
  // Passing an adapter stores the pointer but does not fill in the address; adapterID keeps its
  // unset value until it is assigned separately.
  EXPECT_EQ(placeholder.getAddr2().adapterID, 0x7fffffffu);

  LogicalDrive v = valueDrive();
  EXPECT_EQ(v.getArray(), kArray);
  EXPECT_EQ(v.getAddr2().logicalDriveID, 3u);
  EXPECT_EQ(v.getState(), 1);
  EXPECT_EQ(v.getSubState(), 0x7fffffff);
  EXPECT_EQ(v.getRaidLevel(), RAID5);
  EXPECT_EQ(v.getDataSpace64(), 4194304u);
  EXPECT_EQ(v.getParitySpace(), 1024u);
  EXPECT_TRUE(v.getBlockedAccess());
  EXPECT_EQ(v.getWriteCacheMode(), 2);
  EXPECT_TRUE(v.getLastDriveInArray());
  EXPECT_FALSE(v.hasOSPartition());
}

// Each lambda changes one field of a fresh drive. The rows marked true are fields that equality
// ignores, so two equal drives may still differ in name, substate, stripe size, controller id or
// unique id, and == is not enough to notice that a drive has changed.
TEST(LogicalDrive, EqualityComparesTheListedFieldsOnly) {
  const LogicalDrive base = valueDrive();
  struct Case {
    const char* what;
    void (*change)(LogicalDrive&);
    bool equal;
  } cases[] = {
      {"nothing", [](LogicalDrive&) {}, true},
      {"adapter", [](LogicalDrive& d) { d.adapter = nullptr; }, false},
      {"array", [](LogicalDrive& d) { d.array = nullptr; }, false},
      {"logicalDriveID", [](LogicalDrive& d) { d.getAddr2().logicalDriveID = 4; }, false},
      {"state", [](LogicalDrive& d) { d.state = st(3); }, false},
      {"raidLevel", [](LogicalDrive& d) { d.raidLevel = RAID6; }, false},
      {"dataSpace", [](LogicalDrive& d) { d.dataSpace = 1; }, false},
      {"paritySpace", [](LogicalDrive& d) { d.paritySpace = 1; }, false},
      {"blockedAccess", [](LogicalDrive& d) { d.blockedAccess = false; }, false},
      {"writeCacheMode", [](LogicalDrive& d) { d.writeCacheMode = static_cast<EnumLogicalDriveCacheMode>(0); }, false},
      {"lastDriveInArray", [](LogicalDrive& d) { d.lastDriveInArray = false; }, false},
      {"OSPartition", [](LogicalDrive& d) { d.OSPartition = true; }, false},
      {"subState", [](LogicalDrive& d) { d.subState = 1; }, true},
      {"name", [](LogicalDrive& d) { d.setName("x"); }, true},
      {"stripeSize", [](LogicalDrive& d) { d.stripeSize = static_cast<EnumStripeSize>(7); }, true},
      {"adapterID", [](LogicalDrive& d) { d.getAddr2().adapterID = 5; }, true},
      {"uniqueID", [](LogicalDrive& d) { d.uniqueID = 5; }, true},
  };
  for (const Case& c : cases) {
    LogicalDrive d = valueDrive();
    c.change(d);
    EXPECT_EQ(d == base, c.equal) << c.what;
    // The two operators are checked separately so that they cannot drift apart.
    EXPECT_EQ(d != base, !c.equal) << c.what;
  }
}

// The copy constructor and the assignment operator cover different fields. Copying also takes the
// bad block count, morph type, quick-init flag and drive letter but leaves the read cache mode at
// its default. Assignment takes the read cache mode and leaves those other fields as they were in
// the target. Both leave out the name, the block size, the init method and the controller id of
// the address. A new field therefore needs a decision for each of the two.
TEST(LogicalDrive, CopyAndAssignmentTakeTheirOwnFieldSets) {
  LogicalDrive src = valueDrive();
  src.getAddr2().adapterID = 2;
  src.subState = 5;
  src.readCacheMode = static_cast<EnumLogicalDriveCacheMode>(3);
  src.initMethod = static_cast<EnumInitMethod>(1);
  src.blockSize = 4096;
  src.userSizeInput = true;
  src.size = 10;
  src.sizeUnit = 1;
  src.setName("Data");
  src.uniqueID = 0xABCD;
  src.badBlockCount = 4;
  src.morphType = static_cast<EnumLDMorphType>(2);
  src.quickInit = true;
  src.forceOnlineFlags = 6;
  src.pmOffTimer = 30;
  src.isVandrell = true;
  src.vandrellWCNoBattery = 1;
  src.creationDateTime.year = 2024;
  std::snprintf(src.driveLetter.get(), LogicalDrive::kDriveLetterSize, "E:");
  std::snprintf(src.unixmountpoint.get(), LogicalDrive::kUnixMountPointSize, "/mnt/data");
  // Only the length of the list matters here, so a null entry is enough to show that the copy
  // starts without the source's chunks.
  src.hardDriveChunks.push_back(nullptr);

  LogicalDrive copy(src);
  EXPECT_EQ(copy, src);
  EXPECT_EQ(copy.getAddr2().adapterID, 0x7fffffffu);
  EXPECT_EQ(copy.getSubState(), 5);
  EXPECT_EQ(copy.uniqueID, 0xABCDu);
  EXPECT_EQ(copy.badBlockCount, 4);
  EXPECT_EQ(copy.morphType, 2);
  EXPECT_TRUE(copy.quickInit);
  EXPECT_EQ(copy.forceOnlineFlags, 6u);
  EXPECT_EQ(copy.pmOffTimer, 30u);
  EXPECT_TRUE(copy.isVandrell);
  EXPECT_EQ(copy.vandrellWCNoBattery, 1);
  EXPECT_EQ(copy.creationDateTime.year, 2024u);
  EXPECT_STREQ(copy.driveLetter.get(), "E:");
  EXPECT_STREQ(copy.unixmountpoint.get(), "/mnt/data");
  // The text is duplicated into a buffer of the copy's own, so writing one drive's letter cannot
  // change the other's.
  EXPECT_NE(copy.driveLetter.get(), src.driveLetter.get());
  // Not copied.
  EXPECT_STREQ(copy.getName(), "");
  EXPECT_TRUE(copy.hardDriveChunks.empty());
  EXPECT_EQ(copy.getReadCacheMode(), 0);
  EXPECT_EQ(copy.getInitMethod(), 2);
  EXPECT_EQ(copy.blockSize, 0u);
  EXPECT_FALSE(copy.userSizeInput);
  EXPECT_EQ(copy.size, 0u);
  EXPECT_EQ(copy.getParent(), nullptr);

  // Absent source texts give the defaults.
  LogicalDrive bare;
  bare.driveLetter.reset();
  bare.unixmountpoint.reset();
  LogicalDrive fromBare(bare);
  EXPECT_STREQ(fromBare.driveLetter.get(), "");
  EXPECT_STREQ(fromBare.unixmountpoint.get(), "none");

  LogicalDrive target;
  target.setName("Keep");
  target.badBlockCount = 9;
  // The source has 1 here and a new drive has 2, so the 0 found after the assignment can only mean
  // that the field was kept, neither overwritten nor reset. The controller id 7 serves in the same
  // way against 2 and the unset value.
  target.initMethod = static_cast<EnumInitMethod>(0);
  target.getAddr2().adapterID = 7;
  target = src;
  EXPECT_EQ(target, src);
  EXPECT_EQ(target.getReadCacheMode(), 3);
  EXPECT_EQ(target.getSubState(), 5);
  EXPECT_EQ(target.pmOffTimer, 30u);
  EXPECT_EQ(target.creationDateTime.year, 2024u);
  // Kept.
  EXPECT_STREQ(target.getName(), "Keep");
  EXPECT_EQ(target.badBlockCount, 9);
  EXPECT_EQ(target.morphType, 0);
  EXPECT_FALSE(target.quickInit);
  EXPECT_EQ(target.getInitMethod(), 0);
  EXPECT_EQ(target.blockSize, 0u);
  EXPECT_STREQ(target.driveLetter.get(), "");
  EXPECT_EQ(target.getAddr2().adapterID, 7u);
}

TEST(LogicalDrive, FullAttributeSet) {
  LogicalDrive d = valueDrive();
  d.getAddr2().storlibType = STORLIB_QEL;
  d.getAddr2().adapterID = 0;
  d.blockSize = 512;
  // Wider than 32 bits on purpose: only the low 32 bits are written, as eight hexadecimal digits,
  // so 0x1234500001A2B appears as 00001A2B.
  d.uniqueID = 0x1234500001A2BULL;
  // The ampersand has to be escaped in the output, or the attribute would not be well-formed XML.
  d.setName("A&B");
  // Passing false selects the full set. The whole text is compared, so the order and spelling of
  // the attributes are fixed as well. The full set writes BlockSize with a capital letter and the
  // user-configuration set writes blockSize, which are two different names in XML.
  EXPECT_EQ(attributesOf(d, false),
            " typeName=\"LogicalDrive\" attachmentType=\"none\" storlibType=\"9\" controllerID=\"0\""
            " logicalDriveID=\"3\" state=\"1\" subState=\"2147483647\" raidLevel=\"5\" dataSpace=\"4194304\""
            " paritySpace=\"1024\" blockedAccess=\"true\" writeCacheMode=\"2\" lastDriveInArray=\"true\""
            " OSPartition=\"false\" hasPartition=\"0\" stripeSize=\"1\" BlockSize=\"512\" osDiskNumber=\"0\""
            " uniqueID=\"00001A2B\" taskPriority=\"0\" bTaskInProgress=\"false\" snapshotType=\"0\""
            " raid5EEState=\"2147483647\" numMissingMembers=\"2147483647\" name=\"A&amp;B\" driveLetter=\"\""
            " unixmountpoint=\"none\" pmEnabled=\"false\" pmStandbyTimer=\"0\" pmOffTimer=\"0\""
            " pmVerifyTimer=\"0\" pmState=\"0\" vandrellPreferredSetting=\"0\" vandrellSetting=\"0\""
            " vandrellWriteCachePreferredSetting=\"0\" vandrellWriteCacheSetting=\"0\""
            " vandrellWriteCachePolicySetting=\"9\" vandrellWCProtected=\"0\"");

  // Snapshot, migration and SSD-cache attributes appear with their conditions.
  d.snapshotType = 2;
  d.snapshotBUMode = true;
  d.snapshotPartnerID = 4;
  d.morphType = static_cast<EnumLDMorphType>(1);
  d.morphPartnerID = 6;
  d.isVandrell = true;
  d.vandrellWCNoBattery = 1;
  d.vandrellWCNonRedundant = 1;
  const std::string text = attributesOf(d, false);
  // The searched pieces include the neighbouring attributes, so they check the place of the
  // optional ones as well as their presence. None of these appear in the first text, where the
  // snapshot and morph types are 0 and the flags are off.
  EXPECT_NE(text.find(" snapshotType=\"2\" snapshotBUMode=\"true\" snapshotBUComplete=\"false\""
                      " snapshotPartnerID=\"4\" snapshotCapacityUsed=\"0\" raid5EEState"),
            std::string::npos);
  EXPECT_NE(text.find(" numMissingMembers=\"2147483647\" morphType=\"1\" morphPartnerID=\"6\" name="),
            std::string::npos);
  EXPECT_NE(text.find(" pmState=\"0\" isVandrell=\"true\" vandrellPreferredSetting"), std::string::npos);
  EXPECT_NE(text.find(" vandrellWCProtected=\"0\" vandrellWCNoBattery=\"1\" vandrellWCNonRedundant=\"1\""),
            std::string::npos);
}

// The size is the data space divided by 2048 and rounded down to whole megabytes: 4194304 gives
// 2048, 2048 gives 1 and 2047 gives 0. The divisor is the same although blockSize is 4096 here, so
// the data space is counted in sectors of 512 bytes.
TEST(LogicalDrive, UserConfigurationAttributeSet) {
  struct Case {
    unsigned long long dataSpace;
    const char* size;
  } cases[] = {{4194304, "2048"}, {2047, "0"}, {2048, "1"}};
  for (const Case& c : cases) {
    LogicalDrive d = valueDrive();
    d.dataSpace = c.dataSpace;
    // Set to 0 so that the expected 2 in the text shows that the written init method is not simply
    // this field's value.
    d.initMethod = static_cast<EnumInitMethod>(0);
    d.blockSize = 4096;
    EXPECT_EQ(attributesOf(d, true),
              std::string(" typeName=\"LogicalDrive\" logicalDriveID=\"3\" raidLevel=\"5\" size=\"") + c.size +
                  "\" sizeUnit=\"MB\" stripeSize=\"1\" taskPriority=\"0\" initMethod=\"2\" name=\"\""
                  " pmEnabled=\"false\" pmStandbyTimer=\"0\" pmOffTimer=\"0\" pmVerifyTimer=\"0\""
                  " blockSize=\"4096\" pmState=\"0\" vandrellPreferredSetting=\"0\" vandrellSetting=\"0\""
                  " vandrellWriteCachePreferredSetting=\"0\" vandrellWriteCacheSetting=\"0\""
                  " vandrellWriteCachePolicySetting=\"9\" vandrellWCProtected=\"0\"");
  }
}

// A child chunk is filed by its address and provider. A channel and device put it in the
// hard-drive list, even if a logical drive id is set too, as for the chunk named both. Otherwise a
// logical drive id or a logical provider puts it in the logical list. A chunk with none of these
// is a child but appears in neither list.
TEST(LogicalDrive, ChunkIndexing) {
  LogicalDrive d;
  LogicalDrive provider(nullptr, 8);
  auto* onDrive = hardDriveChunk(0, 1, 0, 100);
  auto* both = hardDriveChunk(0, 2, 0, 50);
  both->getAddr2().logicalDriveID = 4;
  auto* neither = new Chunk;
  auto* onLogical = new Chunk(&provider, &d, 0, 60, static_cast<EnumChunkType>(0), 0,
                              static_cast<EnumChunkState>(0), STORID_UNSET, STORID_UNSET);
  auto* providerLater = new Chunk;
  // This chunk has no provider yet when it is added; the id in its address is enough for the
  // logical list.
  providerLater->getAddr2().logicalDriveID = 9;
  d.addChild(onDrive);
  d.addChild(both);
  d.addChild(neither);
  d.addChild(onLogical);
  d.addChild(providerLater);
  providerLater->setProvider(&provider);

  EXPECT_EQ(d.getHardDriveChunkVector(), (std::vector<Chunk*>{onDrive, both}));
  EXPECT_EQ(d.getLogicalDriveChunkVector(), (std::vector<Chunk*>{onLogical, providerLater}));
  EXPECT_EQ(d.getLogicalDrive(0), &provider);
  // The provider of providerLater was set only after the chunk had been added, and this lookup
  // does not reflect it: index 1 gives null although the chunk is in the list. For the same reason
  // index 0 gives null further down, once onLogical is deleted.
  EXPECT_EQ(d.getLogicalDrive(1), nullptr);
  // No drive object stands behind these addresses, so the drive list is empty while the chunk list
  // has two entries.
  EXPECT_TRUE(d.getHardDriveVector().empty());
  EXPECT_EQ(d.getHardDriveChunk(1), both);
  // An index past the end gives null, so callers have to check the result.
  EXPECT_EQ(d.getHardDriveChunk(2), nullptr);
  EXPECT_EQ(d.enumerateChunks(), d.getHardDriveChunkVector());
  // The smallest hard-drive chunk, the first of equals winning.
  auto* equal = hardDriveChunk(0, 3, 0, 50);
  d.addChild(equal);
  // The candidates hold 100, 50 and 50 sectors; a chunk of equal size must not replace the one
  // already chosen.
  EXPECT_EQ(d.getSmallestChunk(), both);
  EXPECT_EQ(LogicalDrive().getSmallestChunk(), nullptr);

  // Deleted chunks leave the lists.
  d.deleteChild(both);
  d.deleteChild(onLogical);
  EXPECT_EQ(d.getHardDriveChunkVector(), (std::vector<Chunk*>{onDrive, equal}));
  EXPECT_EQ(d.getLogicalDriveChunkVector(), (std::vector<Chunk*>{providerLater}));
  EXPECT_EQ(d.getLogicalDrive(0), nullptr);
  // Empties d while provider still exists. Provider was declared later and is destroyed first, and
  // the remaining providerLater chunk still points to it.
  d.deleteAllChildren();
  EXPECT_TRUE(d.getHardDriveChunkVector().empty());
}

// The operations collected in this list return -1 in the base class, and the getters checked after
// them show no change. The name, the partition property and the parity sum do take effect in the
// base class.
TEST(LogicalDrive, DefaultOperations) {
  LogicalDrive d;
  const std::vector<Ret> results = {
      d.synchronize(), d.verify(), d.rebuild(), d.initialize(),
      d.setState(st(1), static_cast<EnumLogicalDeviceFOCmd>(0), 0), d.containerSwapDrives(), d.setBootable(true),
      d.setCache(static_cast<EnumLogicalDriveCacheMode>(1), static_cast<EnumLogicalDriveCacheMode>(1)),
      d.initializeLogicalDrive(static_cast<EnumInitMethod>(0), PRIORITY_LOW), d.deleteLogicalDrive(),
      d.identifyDevice(true), d.setBlockedAccess(true), d.setTaskPriority(1, PRIORITY_HIGH),
      d.increaseSize({}, PRIORITY_LOW), d.setStripeSize(static_cast<EnumStripeSize>(2)), d.isVandrellHasDirtyData(),
      d.createSnapshot(Addr(), false), d.removeSnapshot(), d.setPMEnabled(true), d.setPMTimers(1, 2, 3),
      d.setVandrellPreferredCache(static_cast<EnumVandrellPreferredSetting>(1)),
      d.setPreferredVandrellWriteCache(static_cast<EnumVandrellWriteCachePreferredSetting>(1),
                                       static_cast<EnumVandrellWriteCachePolicySetting>(1))};
  for (size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i].getReturn(), -1) << "operation " << i;
  EXPECT_FALSE(d.getBlockedAccess());
  EXPECT_EQ(d.getStripeSize(), 1);

  EXPECT_EQ(d.setName("Volume").getReturn(), 0);
  EXPECT_STREQ(d.getName(), "Volume");
  // A null name counts as success and is stored as an empty text, so getName gives a valid string
  // afterwards.
  EXPECT_EQ(d.setName(nullptr).getReturn(), 0);
  EXPECT_STREQ(d.getName(), "");

  d.setHasPartitionProperty(static_cast<EnumLogicalDriveHasPartition>(1));
  EXPECT_TRUE(d.hasOSPartition());
  d.setHasPartitionProperty(static_cast<EnumLogicalDriveHasPartition>(2));
  EXPECT_FALSE(d.hasOSPartition());
  // The value 2 is kept as given, but hasOSPartition reads it as false; 1 reads as true.
  EXPECT_EQ(d.getHasPartition(), 2);
  d.addToParitySpace(5);
  d.addToParitySpace(6);
  EXPECT_EQ(d.getParitySpace64(), 11u);

  // The collection form adds the record only on success.
  ProgressCollection collection;
  EXPECT_EQ(d.getProgress(collection).getReturn(), -1);
  // The code goes back to the caller unchanged and the record already filled with 42 is dropped,
  // hence the count of 0 below.
  EXPECT_EQ(ProgressDrive(-6).getProgress(collection).getReturn(), -6);
  EXPECT_EQ(collection.getProgressCount(), 0u);
  EXPECT_EQ(ProgressDrive(0).getProgress(collection).getReturn(), 0);
  ASSERT_EQ(collection.getProgressCount(), 1u);
  EXPECT_EQ(collection.records[0].getPercent(), 42u);
}
