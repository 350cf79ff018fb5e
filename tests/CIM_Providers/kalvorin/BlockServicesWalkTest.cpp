// The block-services and job classes walked through the strict test object
// manager over the real storage side of two simulated rich controllers:
// every class lists, names and gets back its instances, which match their
// reviewed texts; each association
// relates exactly the scenario's pairs, seen from both ends and through the
// role and result filters; settings made from capabilities join their
// capabilities; and a setting that outlives its pool's capabilities is
// passed over while every other pair stays.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "sim/cmpi/BlockServicesClassList.h"
#include "tests/CIM_Providers/kalvorin/ClassWalk.h"
#include "tests/CIM_Providers/kalvorin/PortWalkTexts.h"

namespace kalvorintest {
namespace {

using namespace cmpisim;

// The identifying value of a rendered path: its InstanceID, DeviceID or
// Name key, in that order.
std::string identityOf(const std::string& path) {
  for (const char* key : {"InstanceID", "DeviceID", "Name"}) {
    for (const char separator : {'.', ','}) {
      const std::string start = separator + std::string(key) + ":string=\"";
      const size_t at = path.find(start);
      if (at == std::string::npos) continue;
      const size_t from = at + start.size();
      return path.substr(from, path.find('"', from) - from);
    }
  }
  return std::string();
}

class BlockServicesWalk : public ClassWalk<KalvorinProvider> {
 protected:
  static void SetUpTestSuite() {
    ClassWalk::SetUpTestSuite();
    addBlockServicesClasses(*broker);
    std::ofstream(root->file("var/log/SMIS.txt")).flush();
  }
  static const SimClassRow& rowOf(const std::string& className) {
    const auto& rows = blockServicesClassRows();
    return *std::find_if(rows.begin(), rows.end(), [&](const SimClassRow& row) { return row.className == className; });
  }
  // The two ends of a rendered association path, first the one its row
  // names first, whatever order the path gives them in.
  static std::pair<std::string, std::string> endsOf(const SimClassRow& row, const std::string& pair) {
    const auto end = [&](const std::string& role, const std::string& other) {
      const size_t from = pair.find(role + ":ref=") + role.size() + 5;
      const size_t next = pair.find("," + other + ":ref=", from);
      return pair.substr(from, next == std::string::npos ? std::string::npos : next - from);
    };
    return {end(row.keys[0], row.keys[1]), end(row.keys[1], row.keys[0])};
  }
  // "<first end's identity>|<second end's identity>" for each pair the
  // association lists, sorted.
  static std::vector<std::string> pairsOf(const std::string& association) {
    const SimClassRow& row = rowOf(association);
    std::vector<std::string> pairs;
    for (const std::string& pair : pairNames(row)) {
      const auto ends = endsOf(row, pair);
      pairs.push_back(identityOf(ends.first) + "|" + identityOf(ends.second));
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }
  static CMPIObjectPath* controller(const std::string& number) {
    return broker->newPath(kNs, "QEL_ControllerComputerSystem",
                           {{"CreationClassName", broker->text("QEL_ControllerComputerSystem")},
                            {"Name", broker->text("qelController_" + number)}});
  }
  // The association instance a GetInstance of these two ends answers.
  static std::vector<std::string> associationGot(const char* association, const char* firstClass,
                                                 const std::string& firstId, const char* secondClass,
                                                 const std::string& secondId) {
    const SimClassRow& row = rowOf(association);
    CMPIObjectPath* path =
        broker->newPath(kNs, association,
                        {{row.keys[0], SimBroker::reference(byInstanceId(firstClass, firstId))},
                         {row.keys[1], SimBroker::reference(byInstanceId(secondClass, secondId))}});
    SimResult* result = broker->newResult();
    mis.instance->ft->getInstance(mis.instance, broker->newContext(), &result->face, path, nullptr);
    return result->ofKind("instance");
  }
  static void createSetting(const char* capabilitiesClass, const std::string& id) {
    const Answer made = invoke(byInstanceId(capabilitiesClass, id), "CreateSetting",
                               broker->newArgs({{"SettingType", SimBroker::number(CMPI_uint16, 3)}}));
    EXPECT_EQ(returned(made), 0u) << capabilitiesClass << " " << id;
  }
};

// One per controller, or as many as the scenario's logical drives.
TEST_F(BlockServicesWalk, EveryClassNamesWhatItListsAndGetsItBack) {
  ASSERT_TRUE(storageSideIsUp());
  const std::set<std::string> perController = {"QEL_StorageConfigurationService", "QEL_StorageConfigurationCapabilities",
                                               "QEL_PrimordialStoragePoolCapabilities", "QEL_PrimordialStoragePool"};
  for (const SimClassRow& row : blockServicesClassRows()) {
    if (isAssociation(row)) continue;
    const std::vector<std::string> all = namedAndGotBack(row.className);
    if (perController.count(row.className) == 0) continue;
    EXPECT_EQ(all.size(), 2u) << row.className;
  }
}

// Every instance of every class as a client reads it, before any test
// changes the storage side, against its reviewed text.
TEST_F(BlockServicesWalk, EveryClassesInstancesMatchTheirReviewedTexts) {
  ASSERT_TRUE(storageSideIsUp());
  for (const SimClassRow& row : blockServicesClassRows()) {
    expectGolden(std::string(row.className) + ".txt", hostNormalised(instancesText(row.className)));
  }
}

// The scenario's pairs: each controller holds pools N_0 to N_3 and the SSD
// cache volume N_7 without a pool, and supports the twelve level tokens.
TEST_F(BlockServicesWalk, EachAssociationRelatesTheScenariosPairsSeenFromBothEnds) {
  ASSERT_TRUE(storageSideIsUp());
  std::vector<std::string> same;
  std::vector<std::string> ofController;
  std::vector<std::string> ofPrimordial;
  std::vector<std::string> volumeSettings;
  std::vector<std::string> volumesOfController;
  std::vector<std::string> primordialSettings;
  for (const std::string number : {"0", "1"}) {
    for (const std::string drive : {"0", "1", "2", "3", "7"}) {
      const std::string id = number + "_" + drive;
      volumeSettings.push_back(id + "|" + id);
      volumesOfController.push_back("qelController_" + number + "|" + id);
      if (drive == "7") continue;
      same.push_back(id + "|" + id);
      ofController.push_back("qelController_" + number + "|" + id);
      ofPrimordial.push_back(number + "|" + id);
    }
    for (const std::string& token : richLevelTokens()) primordialSettings.push_back(number + "|" + number + "_" + token);
  }
  std::sort(primordialSettings.begin(), primordialSettings.end());

  const std::pair<const char*, std::vector<std::string>> expected[] = {
      {"QEL_StorageConfigurationServiceHostedService",
       {"qelController_0|StorageConfigurationService_0", "qelController_1|StorageConfigurationService_1"}},
      {"QEL_StorageConfigurationServiceElementCapabilities",
       {"StorageConfigurationService_0|StorageConfigurationCapabilities_0",
        "StorageConfigurationService_1|StorageConfigurationCapabilities_1"}},
      {"QEL_HostedPrimordialStoragePool", {"qelController_0|0", "qelController_1|1"}},
      {"QEL_HostedConcreteStoragePool", ofController},
      {"QEL_PrimordialPoolElementCapabilities", {"0|0", "1|1"}},
      {"QEL_ConcretePoolElementCapabilities", same},
      {"QEL_PrimordialSettingsAssociatedToCapabilities", primordialSettings},
      {"QEL_ConcreteSettingsAssociatedToCapabilities", same},
      {"QEL_PrimordialSettingsGeneratedFromCapabilities", {}},
      {"QEL_ConcreteSettingsGeneratedFromCapabilities", {}},
      {"QEL_ConcretePoolAllocatedFromPrimordialPool", ofPrimordial},
      {"QEL_StorageVolumeAllocatedFromConcretePool", same},
      {"QEL_ControllerVolumeSystemDevice", volumesOfController},
      {"QEL_VolumeElementSettingData", volumeSettings},
      {"QEL_AffectedJobElement", {}},
      {"QEL_OwningJobElement", {}},
  };
  for (const auto& association : expected) {
    SCOPED_TRACE(association.first);
    EXPECT_EQ(pairsOf(association.first), association.second);
    const SimClassRow& row = rowOf(association.first);
    for (const std::string& pair : pairNames(row)) expectSeenFromBothEnds(row, pair);
  }
}

// An allocation from a pool carries the managed space of the concrete pool
// it names.
TEST_F(BlockServicesWalk, AllocationsConsumeTheConcretePoolsManagedSpace) {
  ASSERT_TRUE(storageSideIsUp());
  for (const char* association :
       {"QEL_ConcretePoolAllocatedFromPrimordialPool", "QEL_StorageVolumeAllocatedFromConcretePool"}) {
    const SimClassRow& row = rowOf(association);
    const std::vector<std::string> all = instances(association);
    EXPECT_FALSE(all.empty()) << association;
    for (const std::string& pair : all) {
      const auto ends = endsOf(row, pair.substr(0, pair.find('{')));
      const std::string& concreteEnd = ends.first.find("QEL_ConcreteStoragePool.") != std::string::npos
                                           ? ends.first
                                           : ends.second;
      const std::string pool = got(byInstanceId("QEL_ConcreteStoragePool", identityOf(concreteEnd))).front();
      const std::string space = "TotalManagedSpace:uint64=";
      const size_t at = pool.find(space) + space.size();
      const std::string total = pool.substr(at, pool.find_first_of(",}", at) - at);
      EXPECT_NE(pair.find("SpaceConsumed:uint64=" + total), std::string::npos) << pair << "\n" << pool;
    }
  }
}

// Associators from either end, narrowed by role, result role and result
// class, for a simple and a computed association.
TEST_F(BlockServicesWalk, AssociatorsFromEitherEndThroughTheFilters) {
  ASSERT_TRUE(storageSideIsUp());
  struct Case {
    CMPIObjectPath* source;
    const char* association;
    const char* resultClass;
    const char* role;
    const char* resultRole;
    std::vector<std::string> found;
  };
  const std::vector<std::string> poolsOfZero = {"0_0", "0_1", "0_2", "0_3"};
  const Case cases[] = {
      {byInstanceId("QEL_ConcreteStoragePool", "0_1"), "QEL_ConcretePoolElementCapabilities", nullptr, nullptr,
       nullptr, {"0_1"}},
      {byInstanceId("QEL_ConcreteStoragePool", "0_1"), "QEL_ConcretePoolElementCapabilities",
       "QEL_ConcreteStoragePoolCapabilities", "ManagedElement", "Capabilities", {"0_1"}},
      {byInstanceId("QEL_ConcreteStoragePool", "0_1"), "QEL_ConcretePoolElementCapabilities", nullptr, "Capabilities",
       nullptr, {}},
      {byInstanceId("QEL_ConcreteStoragePool", "0_1"), "QEL_ConcretePoolElementCapabilities", "QEL_StorageVolume",
       nullptr, nullptr, {}},
      {byInstanceId("QEL_ConcreteStoragePoolCapabilities", "0_1"), "QEL_ConcretePoolElementCapabilities", nullptr,
       "Capabilities", "ManagedElement", {"0_1"}},
      {controller("0"), "QEL_HostedConcreteStoragePool", nullptr, nullptr, nullptr, poolsOfZero},
      {controller("0"), "QEL_HostedConcreteStoragePool", "QEL_ConcreteStoragePool", "GroupComponent",
       "PartComponent", poolsOfZero},
      {controller("0"), "QEL_HostedConcreteStoragePool", nullptr, "PartComponent", nullptr, {}},
      // A result role alone names the far end's role: the pools', not the
      // controller's own.
      {controller("0"), "QEL_HostedConcreteStoragePool", nullptr, nullptr, "PartComponent", poolsOfZero},
      {controller("0"), "QEL_HostedConcreteStoragePool", nullptr, nullptr, "GroupComponent", {}},
      {controller("0"), "QEL_HostedConcreteStoragePool", "QEL_ConcreteStoragePool", nullptr, "GroupComponent", {}},
      {controller("0"), "QEL_HostedConcreteStoragePool", "QEL_ControllerComputerSystem", nullptr, "GroupComponent",
       {}},
      {byInstanceId("QEL_ConcreteStoragePool", "1_0"), "QEL_HostedConcreteStoragePool", "QEL_ControllerComputerSystem",
       "PartComponent", "GroupComponent", {"qelController_1"}},
      {byInstanceId("QEL_ConcreteStoragePool", "1_0"), "QEL_HostedConcreteStoragePool", "QEL_StorageVolume", nullptr,
       nullptr, {}},
      {byInstanceId("QEL_PrimordialStoragePool", "1"), "QEL_ConcretePoolAllocatedFromPrimordialPool", nullptr,
       "Antecedent", nullptr, {"1_0", "1_1", "1_2", "1_3"}},
      {byInstanceId("QEL_ConcreteStoragePool", "0_3"), "QEL_ConcretePoolAllocatedFromPrimordialPool", nullptr,
       "Dependent", "Antecedent", {"0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.association) + " role " + (c.role ? c.role : "-") + " result role " +
                 (c.resultRole ? c.resultRole : "-") + " result class " + (c.resultClass ? c.resultClass : "-"));
    std::vector<std::string> found;
    for (const std::string& path : associatorNames(c.source, c.association, c.resultClass, c.role, c.resultRole)) {
      found.push_back(identityOf(path));
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.found);
  }
}

// Settings made from a concrete and a primordial pool's capabilities join
// those capabilities, from both ends.
TEST_F(BlockServicesWalk, MadeSettingsJoinTheirCapabilities) {
  ASSERT_TRUE(storageSideIsUp());
  createSetting("QEL_ConcreteStoragePoolCapabilities", "0_1");
  createSetting("QEL_PrimordialStoragePoolCapabilities", "1");
  const std::pair<const char*, std::string> made[] = {
      {"QEL_ConcreteSettingsGeneratedFromCapabilities", "0_1|ConcretePool_GeneratedSetting_0_1"},
      {"QEL_PrimordialSettingsGeneratedFromCapabilities", "1|StorageSetting_Generated_1"}};
  for (const auto& association : made) {
    SCOPED_TRACE(association.first);
    EXPECT_EQ(pairsOf(association.first), std::vector<std::string>{association.second});
    const SimClassRow& row = rowOf(association.first);
    for (const std::string& pair : pairNames(row)) expectSeenFromBothEnds(row, pair);
    const std::vector<std::string> instance = instances(association.first);
    ASSERT_EQ(instance.size(), 1u);
    EXPECT_NE(instance[0].find("DefaultSetting:boolean=false"), std::string::npos) << instance[0];
  }
  EXPECT_EQ(associationGot("QEL_ConcreteSettingsGeneratedFromCapabilities", "QEL_ConcreteStoragePoolCapabilities", "0_1",
                           "QEL_ConcreteGeneratedStorageSettings", "ConcretePool_GeneratedSetting_0_1")
                .size(),
            1u);
}

// After its pool is deleted, the setting made from 0_2's capabilities
// outlives them: the enumeration passes it over and still lists every other
// pair, and no GetInstance pairs it with capabilities that exist.
TEST_F(BlockServicesWalk, ASettingThatOutlivesItsCapabilitiesIsPassedOver) {
  ASSERT_TRUE(storageSideIsUp());
  createSetting("QEL_ConcreteStoragePoolCapabilities", "0_2");
  const char* const kSettingsOfCapabilities = "QEL_ConcreteSettingsGeneratedFromCapabilities";
  const std::vector<std::string> made = pairsOf(kSettingsOfCapabilities);
  ASSERT_NE(std::find(made.begin(), made.end(), "0_2|ConcretePool_GeneratedSetting_0_2"), made.end());
  std::map<std::string, std::vector<std::string>> before;
  for (const SimClassRow& row : blockServicesClassRows()) {
    if (isAssociation(row)) before[row.className] = pairsOf(row.className);
  }
  const auto volumes = [] {
    std::set<std::string> ids;
    for (const std::string& volume : names("QEL_StorageVolume")) ids.insert(identityOf(volume));
    return ids;
  };
  const std::set<std::string> volumesBefore = volumes();

  simulator->fileSystem().addFile("/etc/mtab", "/dev/root / ext4 rw 0 0\n");
  const Answer deleted = invoke(servicePath(0), "DeleteStoragePool",
                                broker->newArgs({{"Pool", SimBroker::reference(byInstanceId("QEL_ConcreteStoragePool", "0_2"))}}));
  ASSERT_EQ(returned(deleted), 0u);
  // The deletion queues no refresh of its own: once the configuration has
  // lost the drive, a rescan refreshes the cache from it.
  EXPECT_TRUE(eventually([] { return returned(invoke(poolPath("0_2"), "GetVDPartition", broker->newArgs())) != 0; }));
  EXPECT_EQ(returned(invoke(controllerPath(), "Rescan", broker->newArgs())), 0u);
  EXPECT_TRUE(eventually([] { return got(byInstanceId("QEL_ConcreteStoragePoolCapabilities", "0_2")).empty(); }));
  ASSERT_EQ(got(byInstanceId("QEL_ConcreteGeneratedStorageSettings", "ConcretePool_GeneratedSetting_0_2")).size(), 1u);

  // Every pair stays but those naming the pool's drive 0_2, the setting
  // made from its capabilities (still listed itself) or the SSD cache
  // volume 0_7, which the simulated controller drops with the drive. The
  // refresh fills the cache one kind after another: wait until it is whole.
  const std::set<std::string> gone = {"0_2", "0_7", "ConcretePool_GeneratedSetting_0_2"};
  std::set<std::string> volumesKept;
  for (const std::string& volume : volumesBefore) {
    if (gone.count(volume) == 0) volumesKept.insert(volume);
  }
  std::map<std::string, std::vector<std::string>> kept;
  for (const auto& association : before) {
    for (const std::string& pair : association.second) {
      const std::string first = pair.substr(0, pair.find('|'));
      const std::string second = pair.substr(pair.find('|') + 1);
      if (gone.count(first) == 0 && gone.count(second) == 0) kept[association.first].push_back(pair);
    }
  }
  const auto settled = [&] {
    if (volumes() != volumesKept) return false;
    for (const auto& association : before) {
      if (pairsOf(association.first) != kept[association.first]) return false;
    }
    return true;
  };
  EXPECT_TRUE(eventually(settled));
  EXPECT_EQ(volumes(), volumesKept);
  for (const auto& association : before) {
    EXPECT_EQ(pairsOf(association.first), kept[association.first]) << association.first;
  }
  EXPECT_EQ(names("QEL_ConcreteGeneratedStorageSettings").size(), 2u);
  // Two ends that exist but do not belong together: no instance.
  EXPECT_TRUE(associationGot(kSettingsOfCapabilities, "QEL_ConcreteStoragePoolCapabilities", "0_1",
                             "QEL_ConcreteGeneratedStorageSettings", "ConcretePool_GeneratedSetting_0_2")
                  .empty());
  EXPECT_TRUE(associationGot(kSettingsOfCapabilities, "QEL_ConcreteStoragePoolCapabilities", "0_2",
                             "QEL_ConcreteGeneratedStorageSettings", "ConcretePool_GeneratedSetting_0_2")
                  .empty());
  EXPECT_TRUE(associatorNames(byInstanceId("QEL_ConcreteGeneratedStorageSettings", "ConcretePool_GeneratedSetting_0_2"),
                              kSettingsOfCapabilities)
                  .empty());
}

}  // namespace
}  // namespace kalvorintest
