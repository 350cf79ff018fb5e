// The storage configuration service, pools, volumes, capabilities and
// settings walked through the strict test object manager over the real
// storage side of two simulated rich controllers, and what a client does
// with them: settings made from capabilities that outlive a refresh, a pool
// deleted through its own controller's service only, modifications refused,
// and methods refused to a plain user before anything reaches a controller.
#include <fstream>
#include <functional>

#include "sim/cmpi/DriveClassList.h"
#include "tests/CIM_Providers/kalvorin/CommandLog.h"
#include "tests/CIM_Providers/kalvorin/ClassWalk.h"

namespace kalvorintest {
namespace {

using namespace cmpisim;
using namespace qel::rezsim;

struct PoolClass {
  const char* name;
  std::vector<std::string> keys;
};

const std::vector<std::string> kInstanceId = {"InstanceID"};
const PoolClass kPoolClasses[] = {
    {"QEL_StorageConfigurationService", {"CreationClassName", "Name", "SystemCreationClassName", "SystemName"}},
    {"QEL_PrimordialStoragePool", kInstanceId},
    {"QEL_ConcreteStoragePool", kInstanceId},
    {"QEL_StorageVolume", {"CreationClassName", "DeviceID", "SystemCreationClassName", "SystemName"}},
    {"QEL_PrimordialStoragePoolCapabilities", kInstanceId},
    {"QEL_StorageConfigurationCapabilities", kInstanceId},
    {"QEL_ConcreteStoragePoolCapabilities", kInstanceId},
    {"QEL_PrimordialFixedStorageSettings", kInstanceId},
    {"QEL_PrimordialGeneratedStorageSettings", kInstanceId},
    {"QEL_ConcreteGeneratedStorageSettings", kInstanceId},
    {"QEL_ConcreteFixedStorageSettings", kInstanceId},
    {"QEL_VolumeStorageSetting", kInstanceId},
};

// The value text of a property in a rendered instance ("Name:type=value"),
// quotes included for strings; empty when the instance lacks it.
std::string valueOf(const std::string& instance, const std::string& property) {
  const std::string start = "," + property + ":";
  size_t at = instance.find(start);
  if (at == std::string::npos) at = instance.find("{" + property + ":");
  if (at == std::string::npos) return std::string();
  const size_t from = instance.find('=', at) + 1;
  size_t to = from;
  if (instance[from] == '"') {
    to = instance.find('"', from + 1) + 1;
  } else {
    while (to < instance.size() && instance[to] != ',' && instance[to] != '}') ++to;
  }
  return instance.substr(from, to - from);
}

class PoolWalk : public ClassWalk<KalvorinProvider> {
 protected:
  static void SetUpTestSuite() {
    KalvorinProvider::SetUpTestSuite();
    for (const PoolClass& poolClass : kPoolClasses) broker->addClassKeys(poolClass.name, poolClass.keys);
    std::ofstream(root->file("var/log/SMIS.txt")).flush();
  }

  // The instance of that class and InstanceID; empty when there is none.
  static std::string instanceOf(const char* className, const std::string& id) {
    const std::vector<std::string> found = got(byInstanceId(className, id));
    return found.empty() ? std::string() : found.front();
  }
  // What the class answered a call: the adapter hands any failure to the
  // client as its own 1 and logs the class's value.
  static uint32_t classResult(const std::function<Answer()>& call) {
    emptyModuleLog();
    const Answer answer = call();
    if (returned(answer) == 0) return 0;
    const std::string log = moduleLog();
    const std::string line = "InvokeMethod returns error = ";
    const size_t at = log.find(line);
    if (at == std::string::npos) return returned(answer);
    return static_cast<uint32_t>(std::stoul(log.substr(at + line.size())));
  }
  // Container commands that delete a logical drive, sent so far.
  static size_t deletions() {
    size_t count = 0;
    for (const SimFibRecord& record : commandsFrom(*simulator, 0)) {
      if (record.command == 500 && (record.ctCode == 17 || record.ctCode == 250 || record.ctCode == 264)) ++count;
    }
    return count;
  }
};

TEST_F(PoolWalk, EveryClassNamesWhatItListsAndGetsItBack) {
  ASSERT_TRUE(storageSideIsUp());
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    broker->handKeysOver(mode);
    for (const PoolClass& poolClass : kPoolClasses) {
      SCOPED_TRACE(poolClass.name);
      const bool generated = std::string(poolClass.name).find("Generated") != std::string::npos;
      EXPECT_EQ(instances(poolClass.name).empty(), generated);
      expectNamesGetTheirInstances(poolClass.name);
    }
  }
  broker->handKeysOver(SimBroker::KeyHandover::GoodValues);
}

// Each rich controller's migration: its source (logical drive 7, above the
// top-level limit) is a source pool view that feeds the pool view of the
// destination (logical drive 2, the migrating one's number) on its own
// controller, and no other.
TEST_F(PoolWalk, AMigrationsSourcePoolViewFeedsItsDestinationsPoolView) {
  ASSERT_TRUE(storageSideIsUp());
  addClassRows(*broker, {{"QEL_SourceStoragePoolView", "CIM_LogicalElement", {"SPInstanceID"}},
                         {"QEL_ParentToChildPoolViewView", "CIM_Dependency", {"Antecedent", "Dependent"}}});
  // The pool identifiers a path names, in its order.
  const auto poolIds = [](const std::string& path) {
    std::string ids;
    const std::string key = "SPInstanceID:string=\"";
    for (size_t at = path.find(key); at != std::string::npos; at = path.find(key, at + 1)) {
      const size_t from = at + key.size();
      ids += (ids.empty() ? "" : ">") + path.substr(from, path.find('"', from) - from);
    }
    return ids;
  };
  std::vector<std::string> pairs;
  for (const std::string& path : names("QEL_ParentToChildPoolViewView")) pairs.push_back(poolIds(path));
  EXPECT_EQ(pairs, (std::vector<std::string>{"0_7>0_2", "1_7>1_2"}));

  const std::vector<std::string> fed = associatorNames(
      requestPath("QEL_SourceStoragePoolView", {{"SPInstanceID", "1_7"}}), "QEL_ParentToChildPoolViewView");
  ASSERT_EQ(fed.size(), 1u);
  EXPECT_NE(fed[0].find("QEL_ConcreteStoragePoolView"), std::string::npos) << fed[0];
  EXPECT_EQ(poolIds(fed[0]), "1_2");
}

// The primordial pools hold every drive of their controller; each logical
// drive shows one level name on its capabilities and both its settings.
TEST_F(PoolWalk, SizesNamesAndSettingsOfTheControllers) {
  for (const char* controller : {"0", "1"}) {
    SCOPED_TRACE(controller);
    uint64_t total = 0;
    uint64_t remaining = 0;
    for (const std::string& drive : instances("QEL_DiskDriveView")) {
      if (valueOf(drive, "DDSystemName") != "\"qelController_" + std::string(controller) + "\"") continue;
      const uint64_t blockSize = std::stoull(valueOf(drive, "SEBlockSize"));
      total += blockSize * std::stoull(valueOf(drive, "SENumberOfBlocks"));
      remaining += blockSize * std::stoull(valueOf(drive, "SEConsumableBlocks"));
    }
    const std::string pool = instanceOf("QEL_PrimordialStoragePool", controller);
    EXPECT_NE(total, 0u);
    EXPECT_EQ(valueOf(pool, "TotalManagedSpace"), std::to_string(total)) << pool;
    EXPECT_EQ(valueOf(pool, "RemainingManagedSpace"), std::to_string(remaining)) << pool;
    EXPECT_EQ(valueOf(pool, "Primordial"), "true");
  }

  const std::pair<const char*, const char*> levels[] = {
      {"0_0", "\"RAID 5\""}, {"0_1", "\"RAID 1\""}, {"0_2", "\"RAID 0\""}, {"0_3", "\"SPANNED VOLUME\""},
      {"1_0", "\"RAID 5\""}};
  for (const auto& level : levels) {
    SCOPED_TRACE(level.first);
    EXPECT_EQ(valueOf(instanceOf("QEL_ConcreteStoragePoolCapabilities", level.first), "ElementName"), level.second);
    const std::string fixed = instanceOf("QEL_ConcreteFixedStorageSettings", level.first);
    EXPECT_EQ(valueOf(fixed, "ElementName"), level.second);
    EXPECT_EQ(valueOf(fixed, "ChangeableType"), "0");
    const std::string volume = instanceOf("QEL_VolumeStorageSetting", level.first);
    EXPECT_EQ(valueOf(volume, "ElementName"), level.second);
    EXPECT_EQ(valueOf(volume, "ChangeableType"), "2");
  }
  // The SSD cache is a volume without a pool: its setting has no level.
  EXPECT_EQ(valueOf(instanceOf("QEL_VolumeStorageSetting", "0_7"), "ElementName"), "");

  // Each controller's fixed settings name the levels it supports, in the
  // levels' order; neither reports JBOD.
  std::vector<std::string> tokens[2];
  for (const std::string& setting : names("QEL_PrimordialFixedStorageSettings")) {
    const std::string id = setting.substr(setting.find("InstanceID:string=\"") + 19);
    tokens[id[0] - '0'].push_back(id.substr(2, id.find('"') - 2));
  }
  EXPECT_EQ(tokens[0], richLevelTokens());
  EXPECT_EQ(tokens[1], richLevelTokens());
  EXPECT_EQ(valueOf(instanceOf("QEL_PrimordialFixedStorageSettings", "1_RAID_6RS"), "ElementName"), "\"RAID_6RS\"");
}

// ModifyInstance, with every property or with a list, changes nothing: the
// pools, volumes and concrete fixed settings refuse it as not supported, the
// stored settings as a change they do not take (invalid parameter).
TEST_F(PoolWalk, ModificationsChangeNothing) {
  struct Case {
    CMPIObjectPath* path;
    const char* property;
    CMPIrc rc;
  };
  const Case cases[] = {
      {byInstanceId("QEL_ConcreteStoragePool", "0_0"), "ElementName", CMPI_RC_ERR_NOT_SUPPORTED},
      {pathOf(names("QEL_StorageVolume").front()), "ElementName", CMPI_RC_ERR_NOT_SUPPORTED},
      {byInstanceId("QEL_ConcreteFixedStorageSettings", "0_0"), "ChangeableType", CMPI_RC_ERR_NOT_SUPPORTED},
      {byInstanceId("QEL_PrimordialFixedStorageSettings", "0_RAID_5"), "ChangeableType",
       CMPI_RC_ERR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    const std::string before = got(c.path).front();
    for (bool withList : {false, true}) {
      SCOPED_TRACE(before + (withList ? " with a list" : " with every property"));
      const char* list[] = {c.property, nullptr};
      SimResult* result = broker->newResult();
      CMPIInstance* changed =
          broker->newInstance(c.path, {{c.property, std::string(c.property) == "ChangeableType"
                                                        ? SimBroker::number(CMPI_uint16, 1)
                                                        : broker->text("renamed")}});
      const CMPIStatus status = mis.instance->ft->modifyInstance(mis.instance, broker->newContext("root"),
                                                                 &result->face, c.path, changed,
                                                                 withList ? list : nullptr);
      EXPECT_EQ(status.rc, c.rc);
      if (c.rc == CMPI_RC_ERR_INVALID_PARAMETER) {
        ASSERT_NE(status.msg, nullptr);
        EXPECT_STREQ(status.msg->ft->getCharPtr(status.msg, nullptr),
                     "QEL_PrimordialFixedStorageSettings takes no such change: ChangeableType");
      }
      EXPECT_EQ(got(c.path).front(), before);
    }
  }
}

// CreateSetting on a concrete and on a primordial pool's capabilities
// answers the new setting's path, which gets it back; a second one stores
// nothing. The parity layouts are no routine: the concrete capabilities
// answer it as failed (4), the primordial ones pass the table's 1 on.
TEST_F(PoolWalk, SettingsAreMadeFromCapabilitiesOnce) {
  CMPIArgs* in = broker->newArgs({{"SettingType", SimBroker::number(CMPI_uint16, 3)}});
  const std::pair<const char*, const char*> capabilities[] = {
      {"QEL_ConcreteStoragePoolCapabilities", "0_1"}, {"QEL_PrimordialStoragePoolCapabilities", "0"}};
  for (const auto& made : capabilities) {
    SCOPED_TRACE(made.first);
    const Answer first = invoke(byInstanceId(made.first, made.second), "CreateSetting", in);
    EXPECT_EQ(returned(first), 0u);
    ASSERT_EQ(first.out.size(), 1u) << renderNamed(first.out);
    EXPECT_EQ(first.out[0].name, "NewSetting");
    ASSERT_EQ(first.out[0].data.type, CMPI_ref);
    const std::vector<std::string> setting = got(first.out[0].data.value.ref);
    ASSERT_EQ(setting.size(), 1u);
    EXPECT_EQ(valueOf(setting[0], "ChangeableType"), "1") << setting[0];

    const Answer second = invoke(byInstanceId(made.first, made.second), "CreateSetting", in);
    EXPECT_NE(returned(second), 0u);
    EXPECT_TRUE(second.out.empty());
  }
  // Setting types other than 2 and 3, or none, make nothing; a type given
  // in another CIM type is refused as a type mismatch naming it.
  for (CMPIArgs* bad : {broker->newArgs(), broker->newArgs({{"SettingType", SimBroker::number(CMPI_uint16, 7)}})}) {
    EXPECT_EQ(classResult([&] { return invoke(byInstanceId("QEL_ConcreteStoragePoolCapabilities", "0_2"),
                                              "CreateSetting", bad); }),
              4u);
  }
  const Answer mistyped = invoke(byInstanceId("QEL_ConcreteStoragePoolCapabilities", "0_2"), "CreateSetting",
                                 broker->newArgs({{"SettingType", SimBroker::number(CMPI_uint32, 3)}}));
  EXPECT_EQ(mistyped.rc, CMPI_RC_ERR_TYPE_MISMATCH);
  EXPECT_TRUE(mistyped.events.empty());
  EXPECT_TRUE(mistyped.out.empty());
  EXPECT_EQ(names("QEL_ConcreteGeneratedStorageSettings").size(), 1u);
  EXPECT_EQ(names("QEL_PrimordialGeneratedStorageSettings").size(), 1u);
  EXPECT_NE(instanceOf("QEL_ConcreteGeneratedStorageSettings", "ConcretePool_GeneratedSetting_0_1"), "");
  EXPECT_NE(instanceOf("QEL_PrimordialGeneratedStorageSettings", "StorageSetting_Generated_0"), "");

  EXPECT_EQ(classResult([&] {
              return invoke(byInstanceId("QEL_ConcreteStoragePoolCapabilities", "0_1"), "GetSupportedParityLayouts",
                            broker->newArgs());
            }),
            4u);
  EXPECT_EQ(classResult([&] {
              return invoke(byInstanceId("QEL_PrimordialStoragePoolCapabilities", "0"), "GetSupportedParityLayouts",
                            broker->newArgs());
            }),
            1u);
}

// Both pools take the size methods of a pool: the two size queries reach
// the routine table's empty routines, whose "not supported" (1) they pass
// on, without output; the extents without a goal are the free ones.
TEST_F(PoolWalk, ThePoolsSizeMethods) {
  for (CMPIObjectPath* pool :
       {byInstanceId("QEL_PrimordialStoragePool", "0"), byInstanceId("QEL_ConcreteStoragePool", "0_0")}) {
    for (const char* method : {"GetSupportedSizes", "GetSupportedSizeRange"}) {
      Answer answer;
      EXPECT_EQ(classResult([&] { return answer = invoke(pool, method, broker->newArgs()); }), 1u) << method;
      EXPECT_TRUE(answer.out.empty()) << renderNamed(answer.out);
    }
  }
  const Answer extents = invoke(byInstanceId("QEL_PrimordialStoragePool", "0"), "GetAvailableExtents", broker->newArgs());
  EXPECT_EQ(returned(extents), 0u);
  ASSERT_EQ(extents.out.size(), 1u) << renderNamed(extents.out);
  EXPECT_EQ(extents.out[0].name, "AvailableExtents");
}

// A plain user's method calls are refused before they reach a routine.
TEST_F(PoolWalk, APlainUserChangesNothing) {
  const size_t deletedBefore = deletions();
  const size_t settingsBefore = names("QEL_ConcreteGeneratedStorageSettings").size();
  const std::pair<CMPIObjectPath*, const char*> calls[] = {
      {servicePath(0), "DeleteStoragePool"},
      {byInstanceId("QEL_ConcreteStoragePoolCapabilities", "0_2"), "CreateSetting"}};
  for (const auto& call : calls) {
    SCOPED_TRACE(call.second);
    CMPIArgs* in = broker->newArgs({{"Pool", SimBroker::reference(byInstanceId("QEL_ConcreteStoragePool", "0_2"))},
                                    {"SettingType", SimBroker::number(CMPI_uint16, 3)}});
    SimResult* result = broker->newResult();
    const CMPIStatus status = mis.method->ft->invokeMethod(mis.method, broker->newContext("oper"), &result->face,
                                                           call.first, call.second, in, broker->newArgs());
    EXPECT_EQ(status.rc, CMPI_RC_ERR_ACCESS_DENIED);
    ASSERT_NE(status.msg, nullptr);
    EXPECT_NE(std::string(status.msg->ft->getCharPtr(status.msg, nullptr)).find(" : is not a member of Administrator/root"),
              std::string::npos);
  }
  EXPECT_EQ(deletions(), deletedBefore);
  EXPECT_EQ(names("QEL_ConcreteGeneratedStorageSettings").size(), settingsBefore);
  EXPECT_NE(instanceOf("QEL_ConcreteStoragePool", "0_2"), "");
}

// DeleteStoragePool takes a pool only through its own controller's
// service; after the next refresh the pool, its volume, capabilities and
// settings are gone, and the settings clients made stay.
TEST_F(PoolWalk, APoolIsDeletedThroughItsOwnControllersServiceOnly) {
  CMPIArgs* in = broker->newArgs({{"Pool", SimBroker::reference(byInstanceId("QEL_ConcreteStoragePool", "0_2"))}});
  const size_t before = deletions();
  EXPECT_EQ(classResult([&] { return invoke(servicePath(1), "DeleteStoragePool", in); }), 4u);
  // Not a pool, or no pool at all.
  for (CMPIArgs* bad : {broker->newArgs({{"Pool", SimBroker::reference(servicePath(0))}}), broker->newArgs()}) {
    EXPECT_EQ(classResult([&] { return invoke(servicePath(0), "DeleteStoragePool", bad); }), 4u);
  }
  EXPECT_EQ(deletions(), before);

  simulator->fileSystem().addFile("/etc/mtab", "/dev/root / ext4 rw 0 0\n");
  EXPECT_EQ(classResult([&] { return invoke(servicePath(0), "DeleteStoragePool", in); }), 0u);
  EXPECT_EQ(deletions(), before + 1);
  const char* const gone[] = {"QEL_ConcreteStoragePool", "QEL_ConcreteStoragePoolCapabilities",
                              "QEL_ConcreteFixedStorageSettings", "QEL_VolumeStorageSetting"};
  const auto deletedEverywhere = [&] {
    for (const char* className : gone) {
      if (!instanceOf(className, "0_2").empty()) return false;
    }
    for (const std::string& volume : names("QEL_StorageVolume")) {
      if (volume.find("DeviceID:string=\"0_2\"") != std::string::npos) return false;
    }
    return true;
  };
  // The deletion queues no refresh of its own: once the provider's
  // configuration (read again by its monitor) has lost the drive, a rescan
  // refreshes the cache from it.
  EXPECT_TRUE(eventually([] { return returned(invoke(poolPath("0_2"), "GetVDPartition", broker->newArgs())) != 0; }));
  EXPECT_EQ(returned(invoke(controllerPath(), "Rescan", broker->newArgs())), 0u);
  EXPECT_TRUE(eventually(deletedEverywhere));
  EXPECT_NE(instanceOf("QEL_ConcreteStoragePool", "0_1"), "");
  EXPECT_NE(instanceOf("QEL_ConcreteGeneratedStorageSettings", "ConcretePool_GeneratedSetting_0_1"), "");
  EXPECT_NE(instanceOf("QEL_PrimordialGeneratedStorageSettings", "StorageSetting_Generated_0"), "");
}

}  // namespace
}  // namespace kalvorintest
