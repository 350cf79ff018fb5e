// The drive extents: primordial extents from the disk-drive view, chunk
// extents read live per drive, and the remaining (free) extents got by
// their paths.
#include <gtest/gtest.h>

#include "CIM_Providers/hhr/extents/QELConcreteStorageExtent.h"
#include "CIM_Providers/hhr/extents/QELPrimordialStorageExtent.h"
#include "CIM_Providers/hhr/extents/QELRemainingStorageExtent.h"
#include "tests/CIM_Providers/hhr/extents/ExtentDoubles.h"

namespace hhrtest {
namespace {


// Drive 0_0_1: a grouped chunk of pool 0_1, an ordinary chunk without a
// group place, a dedicated spare of pool 0_1, a free segment. Drive 0_0_2:
// a grouped chunk of pool 0_1, a global spare and a chunk the routine
// delivers without ChunkType or GroupNum.
const ChunkFacts kGrouped1{"0_0_1", 2048, 4096, "0_1", 1, 0};
// An ordinary chunk by its type, 1, but without a group place: enumerations leave it out, while a
// get by its DeviceID still finds it.
const ChunkFacts kUngrouped1{"0_0_1", 8192, 1024, "0_2", 1, kNoGroup};
// Differs from an ordinary chunk of pool 0_1 in its type, 3, and its missing group place, so the
// pool alone does not make a chunk a member.
const ChunkFacts kDedicatedSpare1{"0_0_1", 16384, 4096, "0_1", 3, kNoGroup};
// Type 2 and no pool. The concrete class must not return it even when its exact DeviceID is asked
// for; the remaining class returns it and nothing else of this drive.
const ChunkFacts kFree1{"0_0_1", 40000, 500, std::nullopt, 2, kNoGroup, 0, kNoGroup};
const ChunkFacts kGrouped2{"0_0_2", 2048, 4096, "0_1", 1, 1};
// A spare without a pool, to show that a get does not depend on the chunk belonging to one.
const ChunkFacts kGlobalSpare2{"0_0_2", 65536, 4096, std::nullopt, 3, kNoGroup};

class StorageExtentTest : public ::testing::Test {
 protected:
  // Sets up both sources the classes draw on: the cached drive views and the partition records the
  // gateway double gives for each drive.
  void SetUp() override {
    // The view of 0_0_9 is the one built with false. It must show up neither as a primordial
    // extent nor as a GetPartition call.
    doubles.cache.objects[QEL_OBJ_PHYSICAL_DEVICE] = {driveView("0_0_1", true), driveView("0_0_9", false),
                                                      driveView("0_0_2", true), driveView("0_1_4", true)};
    doubles.gateway.answers["0_0_1"].chunks = chunkRecords({kGrouped1, kUngrouped1, kDedicatedSpare1, kFree1});
    std::vector<CIMInstance> second = chunkRecords({kGrouped2, kGlobalSpare2});
    // Start, size, pool and the values 1 and 2 would make this a grouped chunk. Taking just
    // ChunkType and GroupNum away must be enough to keep it out of the enumeration.
    CIMInstance incomplete = chunkRecord({"0_0_2", 90000, 10, "0_1", 1, 2});
    incomplete.removeAllProperties();
    for (const CIMProperty& p : chunkRecord({"0_0_2", 90000, 10, "0_1", 1, 2}).getPropertyList()) {
      if (p.getName() != "ChunkType" && p.getName() != "GroupNum") incomplete.addProperty(p);
    }
    second.push_back(incomplete);
    doubles.gateway.answers["0_0_2"].chunks = second;
    // 0_1_4 is a tape drive: the routine refuses it (no answer: 10).
  }

  // Gets by the given keys into a fresh list. An error the class raises passes through to the
  // caller, which lets the tests wrap this call in raised().
  std::vector<CIMInstance> getConcrete(const std::vector<CIMProperty>& keys) {
    CIMObjectPath path = classPath("QEL_ConcreteStorageExtent", keys);
    std::vector<CIMInstance> found;
    concrete.getCIMInstance(path, found);
    return found;
  }

  // Declared before the three classes under test, so the doubles are built first and destroyed
  // last.
  ExtentDoubles doubles;
  QELConcreteStorageExtent concrete;
  QELPrimordialStorageExtent primordial;
  QELRemainingStorageExtent remaining;
};

TEST_F(StorageExtentTest, EnumerationListsTheGroupedChunksOfEveryDriveWithTheRecordsProperties) {
  CIMObjectPath path = classPath("QEL_ConcreteStorageExtent");
  std::vector<CIMInstance> found;
  concrete.enumerateInstances(path, found, false);

  // Two of the seven records qualify. The order follows the drive views, then the records within a
  // drive.
  EXPECT_EQ(stringsOf(found, "DeviceID"), (std::vector<std::string>{chunkId(kGrouped1), chunkId(kGrouped2)}));
  // One call for each drive that is present, in the order of the views. The tape drive is asked
  // too, and its refusal does not disturb the result.
  EXPECT_EQ(doubles.gateway.calls,
            (std::vector<std::string>{"GetPartition(0_0_1)", "GetPartition(0_0_2)", "GetPartition(0_1_4)"}));
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].getClassName(), "QEL_ConcreteStorageExtent");
  // Addresses are bytes, counted in blocks of 512: start 2048 * 512 = 1048576, and end (2048 +
  // 4096) * 512 = 3145728, so the end is the first byte after the chunk. The start address is also
  // the last part of the DeviceID.
  EXPECT_EQ(describeProperties(found[0]),
            "SystemCreationClassName:18=QEL_ControllerComputerSystem key;SystemName:18=qelController_0 key;"
            "CreationClassName:18=QEL_StorageExtent key;DeviceID:18=0_0_1_1048576 key;StartAddress:24=1048576;"
            "EndAddress:24=3145728;PoolId:19=;NumberOfBlocks:24=4096;BlockSize:24=512;ChunkState:20=0,;"
            "ChunkType:20=1,;IsReserverd:0=false;Group:20=0,;GroupNum:20=0,;GroupSize:20=3,;");

  // The description above prints nothing for PoolId, so its value is checked here: a list with the
  // one entry 0_1.
  EXPECT_EQ(found[0].getPropertyByName("PoolId")->getStringValue().m_data, std::vector<std::string>{"0_1"});

  std::vector<CIMObjectPath> names;
  concrete.enumerateInstanceNames(path, names);
  ASSERT_EQ(names.size(), 2u);
  // A name carries the four key properties only, not the whole record.
  EXPECT_EQ(names[1].getKeyBindings().size(), 4u);
  EXPECT_EQ(fwtest::stringValue(names[1].getKey("DeviceID")), chunkId(kGrouped2));
}

TEST_F(StorageExtentTest, AFailingDriveLeavesOnlyItsOwnChunksOut) {
  // The records of 0_0_1 stay in the double, so it is the status that drops them. The enumeration
  // goes on to the next drive and raises nothing.
  doubles.gateway.answers["0_0_1"].status = 19;
  CIMObjectPath path = classPath("QEL_ConcreteStorageExtent");
  std::vector<CIMInstance> found;
  concrete.enumerateInstances(path, found, false);
  EXPECT_EQ(stringsOf(found, "DeviceID"), (std::vector<std::string>{chunkId(kGrouped2)}));
}

// A get reads only the drive named by the front of the DeviceID, then compares the whole id with
// the chunks of that drive.
TEST_F(StorageExtentTest, GetFindsAnyChunkOfALogicalDriveOrSpareByItsWholeDeviceId) {
  struct Case {
    std::string deviceId;
    bool found;
    // The gateway calls expected for this id; an empty list means the id is turned down before any
    // drive is read.
    std::vector<std::string> calls;
  };
  // "00_0_01_1048576" still reads drive 0_0_1, but its text is not that chunk's id, so nothing is
  // found. "0_0_x_0" and the id with the overlong number name no drive and cause no call. Drive
  // 0_0_7 has no answer, which gives an empty result and no error.
  const std::vector<Case> cases = {
      {chunkId(kGrouped1), true, {"GetPartition(0_0_1)"}},
      {chunkId(kUngrouped1), true, {"GetPartition(0_0_1)"}},
      {chunkId(kDedicatedSpare1), true, {"GetPartition(0_0_1)"}},
      {chunkId(kGlobalSpare2), true, {"GetPartition(0_0_2)"}},
      {chunkId(kFree1), false, {"GetPartition(0_0_1)"}},
      {"0_0_1_999", false, {"GetPartition(0_0_1)"}},
      {chunkId(kGrouped1) + "x", false, {"GetPartition(0_0_1)"}},
      {"00_0_01_1048576", false, {"GetPartition(0_0_1)"}},
      {"0_0_1_", false, {"GetPartition(0_0_1)"}},
      {"0_0_x_0", false, {}},
      {"123456789012345678901234567890_0_1_0", false, {}},
      {"0_0_7_0", false, {"GetPartition(0_0_7)"}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    // Emptied for each case, since the double collects calls across gets.
    doubles.gateway.calls.clear();
    std::vector<CIMInstance> found = getConcrete({fwtest::keyOf("SystemName", "qelController_0"),
                                                  fwtest::keyOf("DeviceID", c.deviceId)});
    EXPECT_EQ(stringsOf(found, "DeviceID"),
              c.found ? std::vector<std::string>{c.deviceId} : std::vector<std::string>{})
        << c.deviceId;
    EXPECT_EQ(doubles.gateway.calls, c.calls) << c.deviceId;
  }
}

TEST_F(StorageExtentTest, GetRefusesKeysWithoutDeviceIdAndIgnoresADeviceIdOfAnotherType) {
  // A missing DeviceID is an error with code 20, unlike a DeviceID that matches nothing, which
  // gives an empty result.
  EXPECT_EQ(raised([&] { getConcrete({fwtest::keyOf("SystemName", "qelController_0")}); }),
            std::make_pair(20u, std::string("Key is not proper for  QEL_ConcreteStorageExtent getInstance")));
  // A DeviceID that is a number and not a string counts as given, so nothing is raised, but it
  // names no chunk.
  EXPECT_TRUE(getConcrete({uint16Property("DeviceID", 1)}).empty());
  // Holds for both gets above, so it has to stay ahead of the next one, which does read a drive.
  EXPECT_TRUE(doubles.gateway.calls.empty());
  // The last DeviceID counts.
  EXPECT_EQ(getConcrete({fwtest::keyOf("DeviceID", "9_9_9_0"), fwtest::keyOf("DeviceID", chunkId(kGrouped2))})
                .size(),
            1u);
}

TEST_F(StorageExtentTest, AChunkRecordWithoutKeysFailsTheRequest) {
  // ChunkType 1 and GroupNum 0 are set so that the record counts as a grouped chunk; only its keys
  // are missing.
  CIMInstance keyless("QEL_StorageExtent");
  keyless.addProperty(uint16Property("ChunkType", 1));
  keyless.addProperty(uint16Property("GroupNum", 0));
  doubles.gateway.answers["0_0_1"].chunks = {keyless};
  CIMObjectPath path = classPath("QEL_ConcreteStorageExtent");
  std::vector<CIMInstance> found;
  // A record without keys ends the whole enumeration with code 1, where a drive with a failing
  // status is merely left out.
  EXPECT_EQ(raised([&] { concrete.enumerateInstances(path, found, false); }),
            std::make_pair(1u, std::string("Internal Error, No Keys Available")));
}

// A remaining extent is got by the path GetAvailableExtents hands out: the
// drive's free segment of that DeviceID, and no chunk that holds data.
// Enumerations list nothing.
TEST_F(StorageExtentTest, RemainingExtentsAreTheFreeSegmentsTheirPathsName) {
  CIMObjectPath every = classPath("QEL_RemainingStorageExtent");
  std::vector<CIMInstance> found;
  std::vector<CIMObjectPath> names;
  remaining.enumerateInstances(every, found, false);
  remaining.enumerateInstanceNames(every, names);
  EXPECT_TRUE(found.empty());
  EXPECT_TRUE(names.empty());
  // The empty lists come without reading a single drive.
  EXPECT_TRUE(doubles.gateway.calls.empty());

  CIMObjectPath free = classPath("QEL_RemainingStorageExtent", {fwtest::keyOf("DeviceID", chunkId(kFree1))});
  remaining.getCIMInstance(free, found);
  EXPECT_EQ(stringsOf(found, "DeviceID"), std::vector<std::string>{chunkId(kFree1)});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].getClassName(), "QEL_RemainingStorageExtent");
  // The instance carries the same number of keys as the other extent classes here.
  EXPECT_EQ(found[0].getKeyPropertyList().size(), 4u);
  EXPECT_EQ(doubles.gateway.calls, std::vector<std::string>{"GetPartition(0_0_1)"});

  for (const ChunkFacts& held : {kGrouped1, kDedicatedSpare1}) {
    // The free segment found above would otherwise still be in the list and hide whether this get
    // added anything.
    found.clear();
    CIMObjectPath chunk = classPath("QEL_RemainingStorageExtent", {fwtest::keyOf("DeviceID", chunkId(held))});
    remaining.getCIMInstance(chunk, found);
    EXPECT_TRUE(found.empty()) << chunkId(held);
  }
}

TEST_F(StorageExtentTest, PrimordialExtentsAreTheDrivesExtentViewsAndRefuseChanges) {
  CIMObjectPath every = classPath("QEL_PrimordialStorageExtent");
  std::vector<CIMInstance> found;
  primordial.enumerateInstances(every, found, false);
  // The tape drive 0_1_4 is listed here although it has no chunks, since these extents come from
  // the drive views and not from GetPartition.
  EXPECT_EQ(stringsOf(found, "DeviceID"), (std::vector<std::string>{"0_0_1", "0_0_2", "0_1_4"}));
  EXPECT_EQ(stringsOf(found, "CreationClassName"), std::vector<std::string>(3, "QEL_StorageExtent"));
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].getKeyPropertyList().size(), 4u);
  EXPECT_EQ(found[0].getClassName(), "QEL_PrimordialStorageExtent");

  CIMObjectPath oneDrive = classPath("QEL_PrimordialStorageExtent",
                                     {fwtest::keyOf("SystemName", "qelController_0"), fwtest::keyOf("DeviceID", "0_1_4")});
  found.clear();
  primordial.getCIMInstance(oneDrive, found);
  EXPECT_EQ(stringsOf(found, "DeviceID"), std::vector<std::string>{"0_1_4"});

  CIMObjectPath wholeController =
      classPath("QEL_PrimordialStorageExtent", {fwtest::keyOf("SystemName", "qelController_0")});
  // The controller's name alone would fit every drive, so a get without DeviceID is refused with
  // code 20.
  EXPECT_EQ(raised([&] { primordial.getCIMInstance(wholeController, found); }),
            std::make_pair(20u, std::string("Key is not proper for  QEL_PrimordialStorageExtent getInstance")));

  // Copies the instance the get of oneDrive left in found, so that list must not be cleared before
  // this point.
  CIMInstance changed(found.front());
  std::vector<std::string> list{"NumberOfBlocks"};
  // Both changes end in code 7, but modifyInstance raises it while invokeMethod hands it back as
  // its result.
  EXPECT_EQ(raised([&] { primordial.modifyInstance(oneDrive, changed, list); }).first, 7u);
  CIMMethodParam in;
  CIMMethodParam out;
  EXPECT_EQ(primordial.invokeMethod(oneDrive, "Anything", in, out), 7u);

  // Comes last because the checks above need the drive views. Without a cache the enumeration
  // raises code 1 instead of returning an empty list.
  doubles.hasCache = false;
  EXPECT_EQ(raised([&] { primordial.enumerateInstances(every, found, false); }),
            std::make_pair(1u, std::string("Failed to retrieve objects of QEL_PrimordialStorageExtent")));
}

}  // namespace
}  // namespace hhrtest
