// A RAID 5 pool created through the storage configuration service, the way
// a client builds one, over a controller that already holds a mirror (0_0)
// and a RAID 5 with a dedicated spare (0_1): once the provider has read the
// controller again, the new pool is in every class that follows logical
// drives, its chunks lie on the drives it was built from, and its composite
// extent, associations and redundancy set read back. Then a pool built from
// nothing but the provider's own answers (its settings, its free extents).
#include <algorithm>
#include <map>
#include <set>

#include "sim/cmpi/BlockServicesClassList.h"
#include "sim/cmpi/ExtentClassList.h"
#include "tests/CIM_Providers/kalvorin/ClassWalk.h"
#include "tests/CIM_Providers/kalvorin/PoolBuilding.h"

namespace kalvorintest {
namespace {

constexpr uint64_t kMiB = 1048576;

class ExtentPoolCreation : public PoolBuilding<ClassWalk<KalvorinHost<EmptyDrives>>> {
 protected:
  static void SetUpTestSuite() {
    KalvorinHost::SetUpTestSuite();
    addBlockServicesClasses(*broker);
    addExtentClasses(*broker);
  }

  // How many instances (or pairs) each class that can follow a logical
  // drive lists; jobs come and go with the builds and are left out.
  static std::map<std::string, size_t> listed() {
    std::map<std::string, size_t> counts;
    for (const auto* rows : {&blockServicesClassRows(), &extentClassRows()}) {
      for (const SimClassRow& row : *rows) {
        const std::string name = row.className;
        if (name.find("Job") != std::string::npos) continue;
        counts[name] = isAssociation(row) ? pairNames(row).size() : instances(name).size();
      }
    }
    return counts;
  }
  // The counts once two readings in a row agree: the cache has taken in
  // the last change.
  static std::map<std::string, size_t> settled() {
    std::map<std::string, size_t> last = listed();
    eventually([&] {
      std::map<std::string, size_t> now = listed();
      std::swap(now, last);
      return now == last;
    });
    return last;
  }
  // What each class that follows logical drives gains with a RAID 5 pool of
  // three chunks: the logical drive is a pool and a volume, so one of each
  // per-pool and per-volume object and association, one pair per chunk;
  // nothing else (the drives' own classes, the controller's).
  static std::map<std::string, size_t> gainedByARaid5Pool() {
    return {
    {"QEL_ConcreteStoragePool", 1},
    {"QEL_ConcreteStoragePoolCapabilities", 1},
    {"QEL_ConcreteFixedStorageSettings", 1},
    {"QEL_HostedConcreteStoragePool", 1},
    {"QEL_ConcretePoolElementCapabilities", 1},
    {"QEL_ConcreteSettingsAssociatedToCapabilities", 1},
    {"QEL_ConcretePoolAllocatedFromPrimordialPool", 1},
    {"QEL_StorageVolume", 1},
    {"QEL_VolumeStorageSetting", 1},
    {"QEL_ControllerVolumeSystemDevice", 1},
    {"QEL_StorageVolumeAllocatedFromConcretePool", 1},
    {"QEL_VolumeElementSettingData", 1},
    {"QEL_ConcreteStorageExtent", 3},
    {"QEL_CompositeExtent", 1},
    {"QEL_DedicatedStorageRedundancySet", 1},
    {"QEL_PrimordialToConcreteBasedOn", 3},
    {"QEL_AssociatedComponentExtent", 3},
    {"QEL_ConcreteComponent", 3},
    {"QEL_ConcretePoolConcreteDependency", 3},
    {"QEL_StorageVolumeConcreteDependency", 3},
    {"QEL_VolumeToCompositeExtentBasedOn", 1},
    {"QEL_CompositeExtentSystemDevice", 1},
    };
  }
  // The counts expected after the change, once they have all settled (the
  // cache refreshes one kind of object after another).
  static void expectCountsSettleAt(const std::map<std::string, size_t>& expected) {
    std::map<std::string, size_t> after;
    eventually([&] {
      after = listed();
      return after == expected;
    });
    for (const auto& count : after) EXPECT_EQ(count.second, expected.at(count.first)) << count.first;
  }
  static bool poolIsListed(const std::string& id) {
    for (const std::string& pool : instances("QEL_ConcreteStoragePool"))
      if (field(pool, "InstanceID") == id) return true;
    return false;
  }
  static std::string instanceWith(const char* className, const char* key, const std::string& value) {
    for (const std::string& i : instances(className))
      if (field(i, key) == value) return i;
    return std::string();
  }
  static CMPIArgs* poolRequest(const char* goal, const std::vector<std::string>& drives, uint64_t mib) {
    std::vector<std::string> extents;
    for (const std::string& drive : drives) extents.push_back(extent(drive));
    return broker->newArgs(
        {{"ElementName", broker->text("pool5")},
         {"Goal", SimBroker::reference(broker->newPath(kNs, "QEL_ConcreteFixedStorageSettings",
                                                       {{"InstanceID", broker->text(goal)}}))},
         {"InPools", texts({"QEL_PrimordialStoragePool.InstanceID=\"0\""})},
         {"Size", SimBroker::number(CMPI_uint64, mib * kMiB)},
         {"InExtents", texts(extents)}});
  }
  // The mirror 0_0 on drives 3 and 4; the RAID 5 0_1 on drives 0, 3 and 4
  // behind it, with drive 5 its dedicated spare.
  static void buildTheExistingPools() {
    const Reply mirror =
        call(controllerPath(), "CreateVD", createVDArgs({chunk(3, 102400, 128), chunk(4, 102400, 128)}, "mirror", 1));
    ASSERT_EQ(mirror.value, 0u);
    ASSERT_EQ(uint32Out(mirror, "PoolID"), 0u);
    const Reply raid5 = call(
        controllerPath(), "CreateVD",
        createVDArgs({chunk(0, 102400, 128), chunk(3, 102400, 102528), chunk(4, 102400, 102528)}, "raid5"));
    ASSERT_EQ(raid5.value, 0u);
    ASSERT_EQ(uint32Out(raid5, "PoolID"), 1u);
    finishJobs();
    ASSERT_TRUE(waitForDrive("0_1", "raid5"));
    CMPIData spare =
        SimBroker::reference(broker->newPath(kNs, "QEL_StorageExtent", {{"DeviceID", broker->text("0_0_5")}}));
    CMPIData set = SimBroker::reference(
        broker->newPath(kNs, "QEL_StorageRedundancySet", {{"InstanceID", broker->text("RedundancySet_0_1")}}));
    const Reply assigned =
        call(broker->newPath(kNs, "QEL_SpareConfigurationService",
                             {{"CreationClassName", broker->text("QEL_SpareConfigurationService")},
                              {"Name", broker->text("SpareConfigService_0")},
                              {"SystemCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                              {"SystemName", broker->text("qelController_0")}}),
             "AssignSpares",
             broker->newArgs({{"InExtents", SimBroker::array(CMPI_refA, broker->newArray(CMPI_ref, {spare}))},
                              {"RedundancySet", set}}));
    ASSERT_EQ(assigned.value, 0u);
    ASSERT_TRUE(eventually([] { return poolIsListed("0_1"); }));
  }
};

TEST_F(ExtentPoolCreation, ANewRaid5PoolReadsBackInEveryClassThatFollowsLogicalDrives) {
  ASSERT_TRUE(storageSideIsUp());
  buildTheExistingPools();
  ASSERT_EQ(field(instanceWith("QEL_ConcreteFixedStorageSettings", "InstanceID", "0_1"), "ElementName"), "RAID 5");
  const std::map<std::string, size_t> before = settled();

  // The administrator asks service 0 for a pool like 0_1 over three free
  // drives.
  const Answer made = invoke(servicePath(0), "CreateOrModifyStoragePool",
                             poolRequest("0_1", {"0_0_1", "0_0_2", "0_0_6"}, 100), "root");
  ASSERT_EQ(returned(made), 0u);
  finishJobs();
  ASSERT_TRUE(waitForDrive("0_2", "pool5"));
  ASSERT_TRUE(eventually([] { return poolIsListed("0_2"); }));
  EXPECT_EQ(field(instanceWith("QEL_ConcreteFixedStorageSettings", "InstanceID", "0_2"), "ElementName"), "RAID 5");

  // Its three chunks, one per drive and group place, of one size.
  std::set<std::string> drives;
  std::set<std::string> places;
  std::set<std::string> chunkIds;
  std::set<std::string> sizes;
  for (const std::string& c : instances("QEL_ConcreteStorageExtent")) {
    if (field(c, "PoolId") != "0_2") continue;
    const std::string id = field(c, "DeviceID");
    const std::string drive = id.substr(0, id.rfind('_'));
    EXPECT_EQ(id, drive + "_" + field(c, "StartAddress"));
    drives.insert(drive);
    places.insert(field(c, "GroupNum"));
    sizes.insert(field(c, "NumberOfBlocks"));
    chunkIds.insert(id);
  }
  EXPECT_EQ(drives, (std::set<std::string>{"0_0_1", "0_0_2", "0_0_6"}));
  EXPECT_EQ(places, (std::set<std::string>{"0", "1", "2"}));
  EXPECT_EQ(sizes.size(), 1u);

  // Its composite extent holds the pool's data space, redundantly.
  const std::string composite = instanceWith("QEL_CompositeExtent", "DeviceID", "0_2");
  EXPECT_EQ(field(composite, "NumberOfBlocks"),
            field(instanceWith("QEL_ConcreteStoragePoolView", "SPInstanceID", "0_2"), "SPDataSpace"));
  EXPECT_EQ(field(composite, "IsBasedOnUnderlyingRedundancy"), "true");

  // The pool names its chunks.
  std::set<std::string> members;
  for (const std::string& path :
       associatorNames(byInstanceId("QEL_ConcreteStoragePool", "0_2"), "QEL_AssociatedComponentExtent")) {
    members.insert(takenApart(path).keys.back().second);
  }
  EXPECT_EQ(members, chunkIds);

  // No spare waits for the new pool; 0_1's is ready.
  EXPECT_EQ(field(instanceWith("QEL_DedicatedStorageRedundancySet", "InstanceID", "RedundancySet_0_2"),
                  "RedundancyStatus"),
            "4");
  EXPECT_EQ(field(instanceWith("QEL_DedicatedStorageRedundancySet", "InstanceID", "RedundancySet_0_1"),
                  "RedundancyStatus"),
            "2");

  std::map<std::string, size_t> expected = before;
  for (const auto& gain : gainedByARaid5Pool()) expected.at(gain.first) += gain.second;
  expectCountsSettleAt(expected);
}

std::string textOf(CMPIString* string) {
  const char* chars = string == nullptr ? nullptr : CMGetCharsPtr(string, nullptr);
  return chars == nullptr ? std::string() : std::string(chars);
}

// A path's string keys by name.
std::map<std::string, std::string> stringKeys(const CMPIObjectPath* path) {
  std::map<std::string, std::string> keys;
  const CMPICount count = CMGetKeyCount(path, nullptr);
  for (CMPICount i = 0; i < count; ++i) {
    CMPIString* name = nullptr;
    const CMPIData key = CMGetKeyAt(path, i, &name, nullptr);
    keys[textOf(name)] = key.type == CMPI_string ? textOf(key.value.string) : std::string();
  }
  return keys;
}

// A path as a client writes it into a string argument
// ("//host/namespace:Class.Key=\"value\",..."), keys in name order.
std::string clientText(const CMPIObjectPath* path) {
  const std::string host = textOf(CMGetHostname(path, nullptr));
  std::string out = (host.empty() ? "" : "//" + host + "/") + textOf(CMGetNameSpace(path, nullptr)) + ":" +
                    textOf(CMGetClassName(path, nullptr)) + ".";
  for (const auto& key : stringKeys(path)) {
    out += (out.back() == '.' ? "" : ",") + key.first + "=\"" + key.second + "\"";
  }
  return out;
}

// A client builds a RAID 5 pool from the provider's own answers only: a
// goal it reads back among the primordial settings (which name the level by
// token), the extents GetAvailableExtents lists for that goal, and the
// primordial pool's name.
TEST_F(ExtentPoolCreation, APoolBuiltFromTheProvidersOwnAnswers) {
  ASSERT_TRUE(storageSideIsUp());
  std::set<std::string> poolsBefore;
  for (const std::string& pool : instances("QEL_ConcreteStoragePool")) poolsBefore.insert(field(pool, "InstanceID"));
  const std::map<std::string, size_t> before = settled();

  std::string goalName;
  for (const std::string& name : names("QEL_PrimordialFixedStorageSettings"))
    if (takenApart(name).keys.at(0).second == "0_RAID_5") goalName = name;
  ASSERT_NE(goalName, "");
  ASSERT_EQ(field(got(pathOf(goalName)).at(0), "ElementName"), "RAID_5");
  CMPIData goal = SimBroker::reference(pathOf(goalName));
  std::string primordialPool;
  for (const std::string& name : names("QEL_PrimordialStoragePool"))
    if (takenApart(name).keys.at(0).second == "0") primordialPool = name;
  ASSERT_NE(primordialPool, "");

  const Answer listing =
      invoke(pathOf(primordialPool), "GetAvailableExtents", broker->newArgs({{"Goal", goal}}), "root");
  ASSERT_EQ(returned(listing), 0u);
  ASSERT_EQ(listing.out.size(), 1u);
  ASSERT_EQ(listing.out[0].name, "AvailableExtents");
  // One free extent of each of three drives.
  std::vector<std::string> extents;
  std::set<std::string> drives;
  CMPIArray* references = listing.out[0].data.value.array;
  for (CMPICount i = 0; i < CMGetArrayCount(references, nullptr) && extents.size() < 3; ++i) {
    CMPIObjectPath* reference = CMGetArrayElementAt(references, i, nullptr).value.ref;
    // Each reference names an extent a get finds.
    ASSERT_EQ(got(reference).size(), 1u) << clientText(reference);
    const std::string deviceId = stringKeys(reference)["DeviceID"];
    if (drives.insert(deviceId.substr(0, deviceId.rfind('_'))).second) extents.push_back(clientText(reference));
  }
  ASSERT_EQ(extents.size(), 3u);

  const Answer made = invoke(servicePath(0), "CreateOrModifyStoragePool",
                             broker->newArgs({{"ElementName", broker->text("client5")},
                                              {"Goal", goal},
                                              {"InPools", texts({clientText(pathOf(primordialPool))})},
                                              {"Size", SimBroker::number(CMPI_uint64, 100 * kMiB)},
                                              {"InExtents", texts(extents)}}),
                             "root");
  ASSERT_EQ(returned(made), 0u) << moduleLog();
  finishJobs();
  const std::string id = controllerDriveNamed("client5");
  ASSERT_NE(id, "");
  ASSERT_TRUE(waitForDrive(id, "client5"));
  EXPECT_EQ(poolsBefore.count(id), 0u);
  EXPECT_EQ(field(instanceWith("QEL_ConcreteFixedStorageSettings", "InstanceID", id), "ElementName"), "RAID 5");
  std::set<std::string> used;
  for (const std::string& c : instances("QEL_ConcreteStorageExtent")) {
    if (field(c, "PoolId") != id) continue;
    const std::string chunk = field(c, "DeviceID");
    used.insert(chunk.substr(0, chunk.rfind('_')));
  }
  EXPECT_EQ(used, drives);

  std::map<std::string, size_t> expected = before;
  for (const auto& gain : gainedByARaid5Pool()) expected.at(gain.first) += gain.second;
  expectCountsSettleAt(expected);
}

}  // namespace
}  // namespace kalvorintest
