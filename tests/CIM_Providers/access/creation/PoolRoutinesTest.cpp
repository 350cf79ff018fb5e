// The storage configuration service's pool methods through the gateway's
// dispatch, with stand-ins for the service, setting, extent, pool and drive
// view providers: what reaches the engines and the library, each argument
// refusal with its text and code, and the extent listing.
#include "CIM_Providers/access/creation/PathEntries.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "tests/CIM_Providers/access/creation/CreationFixture.h"
#include "tests/CIM_Providers/access/creation/TablePlugins.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;



// The number at the end of Name is the controller that goals, pools and extents in a request are
// matched against.
CIMObjectPath servicePath(unsigned controller) {
  return CIMObjectPath("host1", kNs, "QEL_StorageConfigurationService",
                       {keyOf("Name", "StorageConfigurationService_" + std::to_string(controller))});
}
// Serves for pools as well as settings, since both are keyed by InstanceID alone.
CIMObjectPath settingPath(const std::string& className, const std::string& id) {
  return CIMObjectPath("host1", kNs, className, {keyOf("InstanceID", id)});
}
// Builds the text form of an extent reference: class name, a dot, then key="value" pairs separated
// by commas. The class before the dot is the primordial one, while the CreationClassName key holds
// QEL_StorageExtent.
std::string extentEntry(const std::string& deviceId, const std::string& system = "qelController_0") {
  return "QEL_PrimordialStorageExtent.CreationClassName=\"QEL_StorageExtent\",DeviceID=\"" + deviceId +
         "\",SystemCreationClassName=\"QEL_ControllerComputerSystem\",SystemName=\"" + system + "\"";
}
// A primordial pool's InstanceID is just its controller's number, so "0" is the pool of controller
// 0.
std::string primordialEntry(const std::string& id) { return "QEL_PrimordialStoragePool.InstanceID=\"" + id + "\""; }

// Covers the text readers on their own, without a gateway: which entries are accepted, what is
// taken out of them, and how a goal's InstanceID leads to a controller number.
TEST(PathEntries, EntriesAreReadByKeyNameWithQuotes) {
  std::string className, device, system, id;
  EXPECT_TRUE(readExtentEntry(extentEntry("0_0_3"), className, device, system));
  EXPECT_EQ(className, "QEL_PrimordialStorageExtent");
  EXPECT_EQ(device, "0_0_3");
  EXPECT_EQ(system, "qelController_0");
  // Keys in another order read the same.
  EXPECT_TRUE(readExtentEntry("C.SystemName=\"s\",DeviceID=\"0_1_2\"", className, device, system));
  // This entry has no CreationClassName or SystemCreationClassName, so DeviceID and SystemName are
  // the keys the reader insists on.
  EXPECT_EQ(device, "0_1_2");
  // Among the refused forms are a value without quotes, an entry without SystemName, a quote that
  // is not closed, keys with no class name and dot before them, and a class name with no keys
  // after it.
  for (const char* bad : {"C.DeviceID=0_1_2,SystemName=\"s\"", "C.DeviceID=\"0_1_2\"", "C.DeviceID=\"0_1_2",
                          "DeviceID=\"1\",SystemName=\"s\"", "", "C.", "C.DeviceID=\"\\\""})
    EXPECT_FALSE(readExtentEntry(bad, className, device, system)) << bad;
  EXPECT_TRUE(readInPoolEntry(primordialEntry("0"), className, id));
  EXPECT_EQ(id, "0");
  EXPECT_FALSE(readInPoolEntry("QEL_PrimordialStoragePool.InstanceID=0", className, id));
  // An opening quote with no closing one is refused as well.
  EXPECT_FALSE(readInPoolEntry("QEL_PrimordialStoragePool.InstanceID=\"", className, id));

  struct Goal {
    const char* id;
    const char* controller;  // null: refused
  };
  // The controller is the number after "StorageSetting_Generated_", the first number after
  // "ConcretePool_GeneratedSetting_" (2 in "2_5"), or otherwise the number before the first
  // underscore (0 in "0_RAID_5"). "RAID_5" starts with no number, the bare prefix has none after
  // it, and 70000 is refused although it is numeric.
  for (const Goal& g : {Goal{"StorageSetting_Generated_3", "3"}, Goal{"ConcretePool_GeneratedSetting_2_5", "2"},
                        Goal{"0_RAID_5", "0"}, Goal{"1_4", "1"}, Goal{"RAID_5", nullptr},
                        Goal{"StorageSetting_Generated_", nullptr}, Goal{"70000_1", nullptr}}) {
    std::string controller = "unset";
    EXPECT_EQ(goalControllerText(g.id, controller), g.controller != nullptr) << g.id;
    // The output text is checked only on success; nothing is promised about it after a refusal.
    if (g.controller != nullptr) {
      EXPECT_EQ(controller, g.controller) << g.id;
    }
  }
}

class PoolRoutines : public EngineTest {
 protected:
  PoolRoutines() : EngineTest({4 * kGiB, 4 * kGiB, 4 * kGiB, 4 * kGiB, 4 * kGiB}) {
    registerTablePlugins({"qel_storageconfigurationservice", "qel_primordialfixedstoragesettings",
                          "qel_primordialgeneratedstoragesettings", "qel_concretegeneratedstoragesettings",
                          "qel_concretefixedstoragesettings", "qel_primordialstorageextent",
                          "qel_concretestoragepool", "qel_primordialstoragepool", "qel_diskdriveview"});
    auto& t = tableInstances();
    // The table is shared between tests, so it is emptied before this fixture's rows go in.
    t.clear();
    // Controller 1 gets a service, a setting and a pool too. A request that mixes the controllers
    // then names instances that exist, and is refused for the mismatch rather than for a missing
    // instance.
    for (unsigned c : {0u, 1u}) {
      t["qel_storageconfigurationservice"].push_back(tableInstance(
          "QEL_StorageConfigurationService",
          {{"Name", "StorageConfigurationService_" + std::to_string(c)}, {"SystemName", "qelController_" + std::to_string(c)}},
          1));
      t["qel_primordialfixedstoragesettings"].push_back(tableInstance(
          "QEL_PrimordialFixedStorageSettings", {{"InstanceID", std::to_string(c) + "_RAID_5"}, {"ElementName", "RAID_5"}}, 1));
      t["qel_primordialstoragepool"].push_back(
          tableInstance("QEL_PrimordialStoragePool", {{"InstanceID", std::to_string(c)}}, 1));
    }
    // A goal that exists but names no RAID level, for the refusal in the extent listing.
    t["qel_primordialfixedstoragesettings"].push_back(
        tableInstance("QEL_PrimordialFixedStorageSettings", {{"InstanceID", "0_JBOD"}, {"ElementName", "JBOD"}}, 1));
    t["qel_primordialfixedstoragesettings"].push_back(
        tableInstance("QEL_PrimordialFixedStorageSettings", {{"InstanceID", "0_RAID_1"}, {"ElementName", "RAID_1"}}, 1));
    // A goal that names its level as a creation name is taken as it stands.
    t["qel_primordialgeneratedstoragesettings"].push_back(tableInstance(
        "QEL_PrimordialGeneratedStorageSettings", {{"InstanceID", "StorageSetting_Generated_0"}, {"ElementName", "RAID 1"}},
        1));
    // A setting generated from pool 0_9's capabilities names the controller;
    // the pool's own setting names its level.
    t["qel_concretegeneratedstoragesettings"].push_back(tableInstance(
        "QEL_ConcreteGeneratedStorageSettings",
        {{"InstanceID", "ConcretePool_GeneratedSetting_0_9"}, {"ElementName", "0"}}, 1));
    t["qel_concretefixedstoragesettings"].push_back(
        tableInstance("QEL_ConcreteFixedStorageSettings", {{"InstanceID", "0_9"}, {"ElementName", "RAID 5"}}, 1));
    // One row per simulated drive, all on controller 0. An extent such as 0_0_40 has no row and is
    // refused as unknown.
    for (unsigned d = 0; d < 5; ++d) {
      t["qel_primordialstorageextent"].push_back(tableInstance(
          "QEL_PrimordialStorageExtent",
          {{"DeviceID", "0_0_" + std::to_string(d)}, {"SystemName", "qelController_0"},
           {"CreationClassName", "QEL_StorageExtent"}, {"SystemCreationClassName", "QEL_ControllerComputerSystem"}},
          4));
    }
    // This pool has two uses: its name "taken" must be refused for a new pool, and its ID 0_9 is
    // the one the concrete settings above refer to.
    t["qel_concretestoragepool"].push_back(
        tableInstance("QEL_ConcreteStoragePool", {{"InstanceID", "0_9"}, {"ElementName", "taken"}}, 1));
    QelAdapter* a = adapter();
    for (FeatureEnum f : {featRaid1, featRaid5, featCacheSupport, feat64BitLBA, featMixedArrays, featJBOD})
      a->setFeature(f, 1);
    a->maxTopLevelLogicalDrives = 16;
    a->maxRaid5Members = 16;
  }
  // The table outlives the fixture, so its rows must not be left for whatever test runs next.
  ~PoolRoutines() override { tableInstances().clear(); }

  // Sends a method through the gateway's dispatch and returns its code. `out` is filled by the
  // gateway, so tests pass a fresh one where they count its arguments.
  uint32_t call(const CIMObjectPath& path, const char* method, const std::vector<CIMProperty>& arguments,
                CIMMethodParam& out) {
    CIMMethodParam in;
    for (const CIMProperty& a : arguments) in.addArgument(a);
    return gateway().execute(path, method, in, out);
  }
  // A request that succeeds: 1000 MiB of RAID 5 on drives 0 to 2 of controller 0, with no Pool
  // argument, which makes it a creation. Refusal rows start from it.
  static std::vector<CIMProperty> raid5Request() {
    return {nameArg("pool"),
            refArg("Goal", {settingPath("QEL_PrimordialFixedStorageSettings", "0_RAID_5")}),
            textsArg("InPools", {primordialEntry("0")}),
            sizeArg(1000 * kMiB),
            textsArg("InExtents", {extentEntry("0_0_0"), extentEntry("0_0_1"), extentEntry("0_0_2")})};
  }
  // Works on a copy and matches by argument name. An argument that isn't there is appended:
  // raid5Request() has no Pool, so replacing it adds one.
  static std::vector<CIMProperty> replacing(std::vector<CIMProperty> arguments, const CIMProperty& argument) {
    bool found = false;
    for (CIMProperty& a : arguments) {
      if (a.getName() != argument.getName()) continue;
      a = argument;
      found = true;
    }
    if (!found) arguments.push_back(argument);
    return arguments;
  }
  // A name that isn't in the list leaves the arguments as they were.
  static std::vector<CIMProperty> without(std::vector<CIMProperty> arguments, const std::string& name) {
    std::vector<CIMProperty> kept;
    for (const CIMProperty& a : arguments)
      if (a.getName() != name) kept.push_back(a);
    return kept;
  }
};

// The goal is a primordial fixed setting, which names its level by token
// ("RAID_5").
TEST_F(PoolRoutines, ARaid5PoolOnThreePrimordialExtents) {
  CIMMethodParam out;
  ASSERT_EQ(call(servicePath(0), "CreateOrModifyStoragePool", raid5Request(), out), 0u) << errorLog();
  // Success returns no out-arguments; the new pool is seen only in the recorded request.
  EXPECT_EQ(out.getArgumentCount(), 0u);
  ASSERT_EQ(library_.requests.size(), 1u);
  const LogicalDriveSpec& spec = library_.requests[0];
  EXPECT_EQ(spec.raidLevel, RAID5);
  EXPECT_STREQ(spec.name, "pool");
  EXPECT_EQ(spec.chunks.size(), 3u);
  EXPECT_TRUE(log.has(LogCapture::debug("Pool is empty, creating a new storagepool")));

  // A generated setting of the service's controller is a goal of it too.
  library_.requests.clear();
  ASSERT_EQ(call(servicePath(0), "CreateOrModifyStoragePool",
                 replacing(replacing(raid5Request(), refArg("Goal", {settingPath("QEL_PrimordialGeneratedStorageSettings",
                                                                                  "StorageSetting_Generated_0")})),
                           textsArg("InExtents", {extentEntry("0_0_3"), extentEntry("0_0_4")})),
                 out),
            0u);
  // The level comes from the setting's ElementName "RAID 1", and two extents are enough for it.
  EXPECT_EQ(library_.requests.at(0).raidLevel, RAID1);

  // A setting generated from a concrete pool's capabilities: the pool's level.
  library_.requests.clear();
  // The generated setting's own ElementName is "0", which is no level. The ID 0_9 at its end leads
  // to the fixed setting of that pool, whose ElementName is "RAID 5". Drive 0 can be named again
  // because the earlier creations were recorded and not carried out.
  ASSERT_EQ(call(servicePath(0), "CreateOrModifyStoragePool",
                 replacing(replacing(raid5Request(), refArg("Goal", {settingPath("QEL_ConcreteGeneratedStorageSettings",
                                                                                  "ConcretePool_GeneratedSetting_0_9")})),
                           textsArg("InExtents", {extentEntry("0_0_3"), extentEntry("0_0_4"), extentEntry("0_0_0")})),
                 out),
            0u)
      << errorLog();
  EXPECT_EQ(library_.requests.at(0).raidLevel, RAID5);
}

// Each row is one bad request. Result 4 goes with arguments that are missing, malformed or belong
// to another controller; result 3 goes with a missing goal, a size that is too small, or a name
// that is too long or already taken.
TEST_F(PoolRoutines, RefusedRequestsReachNoLibraryCall) {
  struct Case {
    const char* what;
    unsigned service;
    std::vector<CIMProperty> arguments;
    uint32_t result;
    // Null where only the result and the absence of library calls are checked.
    const char* logged;
  };
  // Rows differ from this request in one argument, or in the service alone for "unknown service",
  // so the refusal can be put down to that one change.
  const std::vector<CIMProperty> good = raid5Request();
  const Case cases[] = {
      {"goal of another controller", 0,
       replacing(good, refArg("Goal", {settingPath("QEL_PrimordialFixedStorageSettings", "1_RAID_5")})), 4,
       "Supplied Goal controllerID mismatches with StorageConfigurationService controllerID"},
      {"two primordial pools", 0, replacing(good, textsArg("InPools", {primordialEntry("0"), primordialEntry("0")})), 4,
       "Number of InPools is greater than available primordial pools"},
      {"primordial pool of another controller", 0, replacing(good, textsArg("InPools", {primordialEntry("1")})), 4,
       "Supplied Primordial InPool controllerID mismatches with StorageConfigurationService controllerID"},
      {"unquoted pool", 0, replacing(good, textsArg("InPools", {"QEL_PrimordialStoragePool.InstanceID=0"})), 4,
       "Supplied Primordial InPool controllerID mismatches with StorageConfigurationService controllerID"},
      {"foreign extent", 0,
       replacing(good, textsArg("InExtents", {extentEntry("0_0_0"), extentEntry("1_0_1", "qelController_1")})), 4,
       "Supplied InExtent class Name is not equal to : QEL_RemainingStorageExtent , OR, "},
      {"unknown extent", 0, replacing(good, textsArg("InExtents", {extentEntry("0_0_0"), extentEntry("0_0_40")})), 4,
       nullptr},
      {"malformed extent", 0, replacing(good, textsArg("InExtents", {"QEL_PrimordialStorageExtent.DeviceID=0_0_1"})),
       4, nullptr},
      {"two extents of one drive", 0,
       replacing(good, textsArg("InExtents", {extentEntry("0_0_0"), extentEntry("0_0_1"), extentEntry("0_0_1")})), 4,
       nullptr},
      {"no size", 0, without(good, "Size"), 4, "Size is empty, it is a mandatory field"},
      {"no extents", 0, without(good, "InExtents"), 4, "InExtents is empty, it is a mandatory field"},
      {"no pools", 0, without(good, "InPools"), 4, "InPools is empty, it is a mandatory field"},
      {"pool of another controller", 0, replacing(good, refArg("Pool", {settingPath("QEL_ConcreteStoragePool", "1_2")})),
       4, "Supplied Pool controllerID mismatches with StorageConfigurationService controllerID"},
      {"pool 0_abc", 0, replacing(good, refArg("Pool", {settingPath("QEL_ConcreteStoragePool", "0_abc")})), 4,
       "Supplied Pool controllerID mismatches with StorageConfigurationService controllerID"},
      {"unknown service", 7, good, 4, nullptr},
      {"no goal", 0, without(good, "Goal"), 3, "Invalid RAID Level obtained from supplied goal"},
      {"19 MiB", 0, replacing(good, sizeArg(19 * kMiB)), 3, "LD too small"},
      {"17-character name", 0, replacing(good, nameArg("ABCDEFGHIJKLMNOPQ")), 3, "Name of such big size not allowed"},
      {"name of an existing pool", 0, replacing(good, nameArg("taken")), 3, "Requested Name Already exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Log and calls are cleared per row, so that a row can't pass on the text of the one before
    // it.
    log.reset();
    library_.calls.clear();
    CIMMethodParam out;
    EXPECT_EQ(call(servicePath(c.service), "CreateOrModifyStoragePool", c.arguments, out), c.result);
    if (c.logged != nullptr) {
      EXPECT_TRUE(log.has(LogCapture::error(c.logged)));
    }
    // The refusal has to come before the library is asked for anything, the final rows included,
    // whose size and name are otherwise well formed.
    EXPECT_TRUE(library_.calls.empty());
    EXPECT_EQ(out.getArgumentCount(), 0u);
  }
  // The log was last reset for the "taken" row, so this line belongs to that row and shows that
  // the engine's loading step gave the refusal.
  EXPECT_TRUE(log.has(LogCapture::error("StorLibCreate : LoadArguments Failed")));
}

TEST_F(PoolRoutines, APoolIsDeletedOnlyThroughItsOwnService) {
  CIMMethodParam out;
  // The ID joins controller and logical drive: "0_2" is drive 2 on controller 0, which is the
  // number the library call must carry.
  const CIMObjectPath pool = settingPath("QEL_ConcreteStoragePool", "0_2");
  ASSERT_EQ(call(servicePath(0), "DeleteStoragePool", {refArg("Pool", {pool})}, out), 0u);
  ASSERT_EQ(library_.calls.back().operation, "deleteLogicalDrive");
  EXPECT_EQ(library_.calls.back().logicalDrive, 2u);
  // From here on the list must stay empty; the check at the end covers all three refused deletions
  // at once.
  library_.calls.clear();
  EXPECT_EQ(call(servicePath(1), "DeleteStoragePool", {refArg("Pool", {pool})}, out), 4u);
  EXPECT_TRUE(log.has(LogCapture::error("Supplied Pool controllerID mismatches with StorageConfigurationService controllerID")));
  // Two paths make refArg send a reference array instead of a single reference, and the method
  // then treats Pool as not given.
  EXPECT_EQ(call(servicePath(0), "DeleteStoragePool", {refArg("Pool", {pool, pool})}, out), 4u);
  EXPECT_TRUE(log.has(LogCapture::debug("Pool is empty, Mandatory Parameter")));
  // The controller part is right, but "abc" is no logical-drive number.
  EXPECT_EQ(call(servicePath(0), "DeleteStoragePool",
                 {refArg("Pool", {settingPath("QEL_ConcreteStoragePool", "0_abc")})}, out),
            4u);
  EXPECT_TRUE(library_.calls.empty());
}

// The listing is built from the drive view rows, so the test adds rows between calls to change how
// many extents are free.
TEST_F(PoolRoutines, AvailableExtentsAreTheFreeSpaceOfTheControllersDrives) {
  // A reference to the table itself: rows pushed through it later are seen by the next call.
  auto& views = tableInstances()["qel_diskdriveview"];
  views.push_back(tableInstance("QEL_DiskDriveView", {{"DDDeviceID", "0_0_1"}}, 1));
  const CIMObjectPath primordial = settingPath("QEL_PrimordialStoragePool", "0");
  // One free extent: enough without a goal, too few for RAID 1.
  CIMMethodParam one;
  ASSERT_EQ(call(primordial, "GetAvailableExtents", {}, one), 0u);
  ASSERT_EQ(one.getArgumentCount(), 1u);
  EXPECT_EQ(one.getArgument(0).getName(), "AvailableExtents");
  ASSERT_EQ(one.getArgument(0).objectPathValue().m_data.size(), 1u);
  EXPECT_EQ(one.getArgument(0).objectPathValue().m_data[0].getClassName(), "QEL_RemainingStorageExtent");
  CIMMethodParam mirror;
  // RAID 1 needs two extents and there is one. That is no error: the method returns 0 and leaves
  // AvailableExtents out.
  ASSERT_EQ(call(primordial, "GetAvailableExtents",
                 {refArg("Goal", {settingPath("QEL_PrimordialFixedStorageSettings", "0_RAID_1")})}, mirror),
            0u);
  EXPECT_EQ(mirror.getArgumentCount(), 0u);
  // Two drives: two extents for the mirror; a drive of another controller
  // does not count.
  views.push_back(tableInstance("QEL_DiskDriveView", {{"DDDeviceID", "0_0_2"}}, 1));
  views.push_back(tableInstance("QEL_DiskDriveView", {{"DDDeviceID", "1_0_2"}}, 1));
  CIMMethodParam two;
  ASSERT_EQ(call(primordial, "GetAvailableExtents",
                 {refArg("Goal", {settingPath("QEL_PrimordialFixedStorageSettings", "0_RAID_1")})}, two),
            0u);
  ASSERT_EQ(two.getArgumentCount(), 1u);
  // Three views are in the table by now, but 1_0_2 belongs to controller 1, which leaves two.
  EXPECT_EQ(two.getArgument(0).objectPathValue().m_data.size(), 2u);

  struct Refusal {
    const char* goal;
    const char* logged;
  };
  // 0_JBOD has an instance but no RAID level, 1_RAID_5 exists but belongs to controller 1, and
  // 0_RAID_6 has no instance in the table.
  for (const Refusal& r : {Refusal{"0_JBOD", "Invalid RAID Level obtained from supplied goal : "},
                           Refusal{"1_RAID_5", "Supplied Goal controllerID mismatches with Primordial Storage Pool controllerID"},
                           Refusal{"0_RAID_6", "Could Not Retrieve the supplied goal instance : "}}) {
    SCOPED_TRACE(r.goal);
    log.reset();
    CIMMethodParam refused;
    EXPECT_EQ(call(primordial, "GetAvailableExtents",
                   {refArg("Goal", {settingPath("QEL_PrimordialFixedStorageSettings", r.goal)})}, refused),
              4u);
    EXPECT_EQ(refused.getArgumentCount(), 0u);
    bool found = false;
    // Looks for the text anywhere in a log line, so whatever surrounds it on that line doesn't
    // matter.
    for (const std::string& line : log.lines()) found = found || line.find(r.logged) != std::string::npos;
    EXPECT_TRUE(found);
  }
}

}  // namespace
}  // namespace accesstest
