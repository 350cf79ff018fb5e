// The extent-composition and sparing collection classes walked through the
// strict test object manager over the real storage side of two simulated
// rich controllers: every class names what it lists and gets it back, its
// instances match their reviewed texts, the
// chunks lie on their drives as the pools use them, the composite extents
// and redundancy sets follow their pools, and each association pairs the
// ends it names, seen from both ends.
#include <fstream>
#include <map>
#include <set>

#include "sim/cmpi/ExtentClassList.h"
#include "tests/CIM_Providers/kalvorin/ClassWalk.h"
#include "tests/CIM_Providers/kalvorin/PortWalkTexts.h"
#include "tests/CIM_Providers/kalvorin/RenderedField.h"

namespace kalvorintest {
namespace {

using namespace cmpisim;

struct Chunk {
  std::string deviceId;
  std::string drive;
  uint64_t start;
  uint64_t end;
  uint64_t blocks;
  std::string pool;
  std::string group;
  std::string groupNum;
};

class ExtentWalk : public ClassWalk<KalvorinProvider> {
 protected:
  static void SetUpTestSuite() {
    ClassWalk::SetUpTestSuite();
    addExtentClasses(*broker);
  }

  static std::vector<Chunk> chunks() {
    std::vector<Chunk> out;
    for (const std::string& c : instances("QEL_ConcreteStorageExtent")) {
      const std::string id = field(c, "DeviceID");
      out.push_back({id, id.substr(0, id.rfind('_')), std::stoull(field(c, "StartAddress")),
                     std::stoull(field(c, "EndAddress")), std::stoull(field(c, "NumberOfBlocks")),
                     field(c, "PoolId"), field(c, "Group"), field(c, "GroupNum")});
    }
    return out;
  }
  // Property value of each instance of the class, by its key field.
  static std::map<std::string, std::string> byKey(const char* className, const char* key, const char* property) {
    std::map<std::string, std::string> out;
    for (const std::string& i : instances(className)) out[field(i, key)] = field(i, property);
    return out;
  }
};

TEST_F(ExtentWalk, EveryClassNamesWhatItListsAndGetsItBack) {
  ASSERT_TRUE(storageSideIsUp());
  std::map<std::string, size_t> counts;
  for (const SimClassRow& row : extentClassRows()) {
    if (!isAssociation(row)) counts[row.className] = namedAndGotBack(row.className).size();
  }
  size_t drives = 0;
  for (const std::string& view : instances("QEL_DiskDriveView")) drives += field(view, "SEDeviceID").empty() ? 0 : 1;
  const size_t pools = instances("QEL_ConcreteStoragePool").size();
  EXPECT_NE(drives, 0u);
  EXPECT_NE(pools, 0u);
  EXPECT_EQ(counts["QEL_PrimordialStorageExtent"], drives);
  EXPECT_NE(counts["QEL_ConcreteStorageExtent"], 0u);
  EXPECT_EQ(counts["QEL_RemainingStorageExtent"], 0u);
  EXPECT_EQ(counts["QEL_CompositeExtent"], pools);
  EXPECT_EQ(counts["QEL_DedicatedStorageRedundancySet"], pools);
  EXPECT_EQ(counts["QEL_GlobalStorageRedundancySet"], 2u);
  EXPECT_EQ(counts["QEL_FailoverStorageExtentsCollection"], 2u);
}

// Every instance of every class as a client reads it, before a drive
// fails, against its reviewed text.
TEST_F(ExtentWalk, EveryClassesInstancesMatchTheirReviewedTexts) {
  ASSERT_TRUE(storageSideIsUp());
  for (const SimClassRow& row : extentClassRows()) {
    expectGolden(std::string(row.className) + ".txt", hostNormalised(instancesText(row.className)));
  }
}

TEST_F(ExtentWalk, ChunksLieOnTheirDrivesAsThePoolsUseThem) {
  const std::map<std::string, std::string> driveBlocks =
      byKey("QEL_PrimordialStorageExtent", "DeviceID", "NumberOfBlocks");
  const std::map<std::string, std::string> poolLevels =
      byKey("QEL_ConcreteStoragePoolCapabilities", "InstanceID", "ElementName");
  std::set<std::string> volumes;
  for (const std::string& v : instances("QEL_StorageVolume")) volumes.insert(field(v, "DeviceID"));
  std::map<std::string, std::vector<std::pair<uint64_t, uint64_t>>> spans;
  std::set<std::string> usedPools;
  std::set<std::string> places;
  for (const Chunk& c : chunks()) {
    SCOPED_TRACE(c.deviceId);
    EXPECT_EQ(c.deviceId, c.drive + "_" + std::to_string(c.start));
    EXPECT_EQ(c.end - c.start, c.blocks * 512);
    ASSERT_EQ(driveBlocks.count(c.drive), 1u);
    EXPECT_LE(c.end, std::stoull(driveBlocks.at(c.drive)) * 512);
    // A logical drive's chunk: of a pool, or of the SSD cache, a volume
    // without a pool.
    EXPECT_TRUE(poolLevels.count(c.pool) == 1 || volumes.count(c.pool) == 1);
    EXPECT_NE(c.groupNum, "65535");
    // One chunk per place of a pool's group.
    EXPECT_TRUE(places.insert(c.pool + "/" + c.group + "/" + c.groupNum).second);
    spans[c.drive].emplace_back(c.start, c.end);
    usedPools.insert(c.pool);
  }
  for (auto& drive : spans) {
    std::sort(drive.second.begin(), drive.second.end());
    for (size_t i = 1; i < drive.second.size(); ++i) EXPECT_LE(drive.second[i - 1].second, drive.second[i].first);
  }
  for (const auto& pool : poolLevels) EXPECT_EQ(usedPools.count(pool.first), 1u) << pool.first;
}

TEST_F(ExtentWalk, CompositeExtentsAndSetsFollowTheirPools) {
  const std::map<std::string, std::string> levels =
      byKey("QEL_ConcreteStoragePoolCapabilities", "InstanceID", "ElementName");
  const std::map<std::string, std::string> space = byKey("QEL_ConcreteStoragePoolView", "SPInstanceID", "SPDataSpace");
  for (const std::string& composite : instances("QEL_CompositeExtent")) {
    const std::string pool = field(composite, "DeviceID");
    SCOPED_TRACE(pool);
    EXPECT_EQ(field(composite, "NumberOfBlocks"), space.at(pool));
    EXPECT_EQ(field(composite, "ConsumableBlocks"), space.at(pool));
    EXPECT_EQ(field(composite, "ElementName"), "CompositeExtent_" + pool);
    EXPECT_EQ(field(composite, "IsBasedOnUnderlyingRedundancy"), levels.at(pool) == "RAID 0" ? "false" : "true");
  }
  // The RAID 5 array of each controller has a dedicated hot spare.
  for (const std::string& set : instances("QEL_DedicatedStorageRedundancySet")) {
    const std::string pool = field(set, "InstanceID").substr(std::string("RedundancySet_").size());
    EXPECT_EQ(field(set, "RedundancyStatus"), levels.at(pool) == "RAID 5" ? "2" : "4") << pool;
  }
}

TEST_F(ExtentWalk, EachAssociationPairsTheEndsItNames) {
  const std::vector<Chunk> all = chunks();
  const size_t drives = instances("QEL_PrimordialStorageExtent").size();
  const size_t pools = instances("QEL_ConcreteStoragePool").size();
  EXPECT_LT(pools, all.size());
  std::set<std::string> volumes;
  for (const std::string& v : instances("QEL_StorageVolume")) volumes.insert(field(v, "DeviceID"));
  std::set<std::string> poolIds;
  for (const std::string& p : instances("QEL_ConcreteStoragePool")) poolIds.insert(field(p, "InstanceID"));
  size_t volumeChunks = 0;
  size_t poolChunks = 0;
  size_t volumePools = 0;
  for (const Chunk& c : all) {
    volumeChunks += volumes.count(c.pool);
    poolChunks += poolIds.count(c.pool);
  }
  for (const std::string& composite : instances("QEL_CompositeExtent")) volumePools += volumes.count(field(composite, "DeviceID"));
  const std::map<std::string, size_t> expected = {
      {"QEL_PrimordialToConcreteBasedOn", all.size()},
      {"QEL_AssociatedComponentExtent", poolChunks},
      {"QEL_ConcreteComponent", poolChunks},
      {"QEL_ConcretePoolConcreteDependency", poolChunks},
      {"QEL_StorageVolumeConcreteDependency", volumeChunks},
      {"QEL_AssociatedRemainingExtent", 0},
      {"QEL_PrimordialPoolToPrimordialExtentConcreteComponent", drives},
      {"QEL_PrimordialAssociatedComponentExtent", drives},
      {"QEL_VolumeToCompositeExtentBasedOn", volumePools},
      {"QEL_CompositeExtentSystemDevice", pools},
      {"QEL_MediaPresent", drives},
  };
  for (const SimClassRow& row : extentClassRows()) {
    if (!isAssociation(row)) continue;
    SCOPED_TRACE(row.className);
    const std::vector<std::string> pairs = pairNames(row);
    EXPECT_EQ(pairs.size(), expected.at(row.className));
    if (!pairs.empty()) expectSeenFromBothEnds(row, pairs.front());
  }

  // The direct lookups: a pool's chunks, a chunk's drive.
  std::vector<std::string> members;
  for (const std::string& path :
       associatorNames(broker->newPath(kNs, "QEL_ConcreteStoragePool", {{"InstanceID", broker->text("1_0")}}),
                       "QEL_AssociatedComponentExtent")) {
    members.push_back(path.substr(path.find("DeviceID:string=\"") + 17));
  }
  std::vector<std::string> expectedMembers;
  for (const Chunk& c : all) {
    if (c.pool == "1_0") expectedMembers.push_back(c.deviceId + "\"");
  }
  std::sort(members.begin(), members.end());
  std::sort(expectedMembers.begin(), expectedMembers.end());
  EXPECT_FALSE(members.empty());
  EXPECT_EQ(members, expectedMembers);
  const Chunk& first = all.front();
  const std::vector<std::string> drive = associatorNames(
      broker->newPath(kNs, "QEL_ConcreteStorageExtent",
                      {{"SystemCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                       {"SystemName", broker->text("qelController_" + first.drive.substr(0, first.drive.find('_')))},
                       {"CreationClassName", broker->text("QEL_StorageExtent")},
                       {"DeviceID", broker->text(first.deviceId)}}),
      "QEL_PrimordialToConcreteBasedOn");
  ASSERT_EQ(drive.size(), 1u);
  EXPECT_NE(drive[0].find("QEL_PrimordialStorageExtent."), std::string::npos) << drive[0];
  EXPECT_NE(drive[0].find("DeviceID:string=\"" + first.drive + "\""), std::string::npos) << drive[0];
}

// Last in the program: it leaves a drive failed. The controller answers the
// failed drive's requests with errors; its chunk listing fails, and only
// its chunks go, with the listing's line in the module log. The controller
// rebuilds the RAID 5's member onto the RAID 5's dedicated spare, which
// carries a chunk of it from then on.
TEST_F(ExtentWalk, AFailedDriveLeavesOnlyItsOwnChunksOut) {
  constexpr int kFailing = 2;  // 0_0_2, a member of the RAID 5 and the mirror
  const std::string failing = "0_0_" + std::to_string(kFailing);
  std::ofstream(root->file("var/log/SMIS.txt")).flush();
  std::set<std::string> others;
  size_t onFailing = 0;
  for (const Chunk& c : chunks()) {
    if (c.drive == failing) ++onFailing;
    else others.insert(c.deviceId + " " + c.pool + " " + std::to_string(c.blocks));
  }
  ASSERT_NE(onFailing, 0u);

  simulator->failDrive(0, kFailing);
  std::set<std::string> left;
  ASSERT_TRUE(eventually([&] {
    left.clear();
    bool failingListed = false;
    for (const Chunk& c : chunks()) {
      if (c.drive == failing) failingListed = true;
      else left.insert(c.deviceId + " " + c.pool + " " + std::to_string(c.blocks));
    }
    return !failingListed;
  }));
  std::set<std::string> expected = others;
  expected.insert("0_1_2_65536 0_0 65536");  // the RAID 5's member rebuilt on its spare
  EXPECT_EQ(left, expected);
  EXPECT_NE(moduleLog().find("GetPartition failed to get Concrete Extent"), std::string::npos);
  // The drive is still known: its listing failed, it did not vanish.
  EXPECT_EQ(byKey("QEL_PrimordialStorageExtent", "DeviceID", "DeviceID").count(failing), 1u);
}

}  // namespace
}  // namespace kalvorintest
