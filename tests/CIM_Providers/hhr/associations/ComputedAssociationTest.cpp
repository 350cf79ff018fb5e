// The computed block-services associations over the scenario's ends: the
// pairs each enumeration finds (passing over dependents without a partner),
// GetInstance only for two existing ends that belong together, Associators
// both ways with the role and result filters, keyed lookups and scans, and
// References through the association base.
#include <gtest/gtest.h>

#include "tests/CIM_Providers/hhr/associations/BlockServicesEnds.h"

namespace hhrtest {
namespace {

using fwtest::LogCapture;
using ComputedAssociations = BlockServicesEnds;

// The name comes before the creation class here because describe() joins key values in the order
// the path holds them. Paths built by hand in the tests below put the class first, so the two
// spellings are not interchangeable.
const std::string kController0 = "QEL_ControllerComputerSystem(qelController_0,QEL_ControllerComputerSystem)";
const std::string kController1 = "QEL_ControllerComputerSystem(qelController_1,QEL_ControllerComputerSystem)";

// Both enumeration tests share this table, once over the plain scenario and once with unmatched
// dependents mixed in. It maps an association class to its described pairs in the order expected.
// The partner follows from the dependent's identifier: "ConcretePool_GeneratedSetting_0_2" leads
// to capabilities 0_2, "StorageSetting_Generated_1" to primordial capabilities 1, and pool 1_5 to
// controller 1 and to primordial pool 1.
std::map<std::string, std::vector<std::string>> expectedPairs() {
  return {
      {"QEL_ConcreteSettingsGeneratedFromCapabilities",
       {"Antecedent=QEL_ConcreteStoragePoolCapabilities(0_2) "
        "Dependent=QEL_ConcreteGeneratedStorageSettings(ConcretePool_GeneratedSetting_0_2) DefaultSetting=false"}},
      {"QEL_PrimordialSettingsGeneratedFromCapabilities",
       {"Antecedent=QEL_PrimordialStoragePoolCapabilities(1) "
        "Dependent=QEL_PrimordialGeneratedStorageSettings(StorageSetting_Generated_1) DefaultSetting=false"}},
      {"QEL_HostedPrimordialStoragePool",
       {"GroupComponent=" + kController0 + " PartComponent=QEL_PrimordialStoragePool(0)",
        "GroupComponent=" + kController1 + " PartComponent=QEL_PrimordialStoragePool(1)"}},
      {"QEL_HostedConcreteStoragePool",
       {"GroupComponent=" + kController0 + " PartComponent=QEL_ConcreteStoragePool(0_1)",
        "GroupComponent=" + kController0 + " PartComponent=QEL_ConcreteStoragePool(0_2)",
        "GroupComponent=" + kController1 + " PartComponent=QEL_ConcreteStoragePool(1_0)",
        "GroupComponent=" + kController1 + " PartComponent=QEL_ConcreteStoragePool(1_5)"}},
      // The service's reference is built from the number, keys in this order.
      {"QEL_StorageConfigurationServiceHostedService",
       {"Antecedent=" + kController0 +
            " Dependent=QEL_StorageConfigurationService(StorageConfigurationService_0,QEL_ControllerComputerSystem,"
            "QEL_StorageConfigurationService,qelController_0)",
        "Antecedent=" + kController1 +
            " Dependent=QEL_StorageConfigurationService(StorageConfigurationService_1,QEL_ControllerComputerSystem,"
            "QEL_StorageConfigurationService,qelController_1)"}},
      {"QEL_StorageConfigurationServiceElementCapabilities",
       {"ManagedElement=QEL_StorageConfigurationService(StorageConfigurationService_0,qelController_0,"
        "QEL_StorageConfigurationService,QEL_ControllerComputerSystem) "
        "Capabilities=QEL_StorageConfigurationCapabilities(StorageConfigurationCapabilities_0)",
        "ManagedElement=QEL_StorageConfigurationService(StorageConfigurationService_1,qelController_1,"
        "QEL_StorageConfigurationService,QEL_ControllerComputerSystem) "
        "Capabilities=QEL_StorageConfigurationCapabilities(StorageConfigurationCapabilities_1)"}},
      {"QEL_ConcretePoolAllocatedFromPrimordialPool",
       {"Antecedent=QEL_PrimordialStoragePool(0) Dependent=QEL_ConcreteStoragePool(0_1) SpaceConsumed=1000",
        "Antecedent=QEL_PrimordialStoragePool(0) Dependent=QEL_ConcreteStoragePool(0_2) SpaceConsumed=2000",
        "Antecedent=QEL_PrimordialStoragePool(1) Dependent=QEL_ConcreteStoragePool(1_0) SpaceConsumed=3000",
        "Antecedent=QEL_PrimordialStoragePool(1) Dependent=QEL_ConcreteStoragePool(1_5) SpaceConsumed=4000"}},
  };
}

// The second half checks the names-only enumeration, which must give paths that take host and
// namespace from the request and are keyed by the two references alone.
TEST_F(ComputedAssociations, EachDependentIsPairedWithItsComputedPartner) {
  for (const auto& expected : expectedPairs()) EXPECT_EQ(enumerated(expected.first), expected.second) << expected.first;

  CIMObjectPath request = requestPath("QEL_HostedConcreteStoragePool");
  std::vector<CIMObjectPath> names;
  plugin("QEL_HostedConcreteStoragePool").enumerateInstanceNames(request, names);
  // ASSERT stops the test here, since names[0] is read next. Four is one name for each concrete
  // pool of the scenario: 0_1, 0_2, 1_0 and 1_5.
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0].getClassName(), "QEL_HostedConcreteStoragePool");
  EXPECT_EQ(names[0].getHostName(), "hostA");
  EXPECT_EQ(names[0].getNameSpace(), "root/kyv/qel/smi_15");
  // Only the key names are collected, in path order, so an extra key or swapped roles would fail
  // the comparison.
  std::vector<std::string> keyNames;
  for (const CIMProperty& key : names[0].getKeyBindings()) keyNames.push_back(key.getName());
  EXPECT_EQ(keyNames, (std::vector<std::string>{"GroupComponent", "PartComponent"}));
}

// Dependents whose partner is gone or cannot be named (a setting that
// outlived its capabilities, a key with too few fields, a foreign prefix, a
// pool of an absent controller) are passed over, each where it stands, and
// every other pair is still found.
TEST_F(ComputedAssociations, ADependentWithoutPartnerIsPassedOver) {
  // The reference stays good while standIn() appends, because it names the vector inside the map
  // and not an element. Iterators are taken afresh for each rotate, after any growth.
  auto& settings = standInInstances()["qel_concretegeneratedstoragesettings"];
  // Well formed, but there are no capabilities 0_9 for it to lead to.
  standIn("QEL_ConcreteGeneratedStorageSettings", {{"InstanceID", "ConcretePool_GeneratedSetting_0_9"}});
  // Moves the setting just added to the front, turning 0_2, 0_9 into 0_9, 0_2. An enumeration that
  // gave up at the first dependent without a partner would then lose the valid pair behind it.
  std::rotate(settings.begin(), settings.end() - 1, settings.end());
  // After the prefix there is a single field, where a pool identifier such as 0_2 has two.
  standIn("QEL_ConcreteGeneratedStorageSettings", {{"InstanceID", "ConcretePool_GeneratedSetting_x"}});
  standIn("QEL_ConcreteGeneratedStorageSettings", {{"Name", "no id"}});
  // The trailing 1 would name existing primordial capabilities, so only the prefix, which belongs
  // to the concrete settings, keeps this one from pairing.
  standIn("QEL_PrimordialGeneratedStorageSettings", {{"InstanceID", "ConcretePool_GeneratedSetting_1"}});
  // The right prefix with nothing after it, so no capabilities can be named.
  standIn("QEL_PrimordialGeneratedStorageSettings", {{"InstanceID", "StorageSetting_Generated_"}});
  auto& pools = standInInstances()["qel_concretestoragepool"];
  // Neither controller 7 nor primordial pool 7 exists, so this one pool tests both the hosting and
  // the allocation association.
  standIn("QEL_ConcreteStoragePool", {{"InstanceID", "7_1"}}, {500});
  // Puts the new pool second: 0_1, 0_2, 1_0, 1_5, 7_1 becomes 0_1, 7_1, 0_2, 1_0, 1_5. The valid
  // pools keep their relative order, which the comparison below relies on.
  std::rotate(pools.begin() + 1, pools.end() - 1, pools.end());
  // This one stays last, so pools without a partner are met both in the middle and at the end of
  // the list.
  standIn("QEL_ConcreteStoragePool", {{"InstanceID", "9_"}}, {600});
  // The same table as for the plain scenario must still hold, with no pair lost, added or moved.
  for (const auto& expected : expectedPairs()) EXPECT_EQ(enumerated(expected.first), expected.second) << expected.first;
}

// A found association has to pass several conditions: both references present and typed as
// references, both ends delivered by their providers, and the ends related to each other. The
// failing rows each break one of them.
TEST_F(ComputedAssociations, GetInstanceNeedsTwoExistingEndsThatBelongTogether) {
  // The class key precedes the name here, the reverse of what enumeration yields. That makes it
  // visible in the result whether the request's own path was returned.
  const auto controller = [](const std::string& n) {
    return CIMObjectPath("", "root/kyv/qel/smi_15", "QEL_ControllerComputerSystem",
                         {keyOf("CreationClassName", "QEL_ControllerComputerSystem"), keyOf("Name", "qelController_" + n)});
  };
  const auto pool = [](const std::string& id) {
    return CIMObjectPath("", "root/kyv/qel/smi_15", "QEL_ConcreteStoragePool", {keyOf("InstanceID", id)});
  };
  // Wraps a path as a PDT_REFERENCE value. The last row uses keyOf() instead, giving the same path
  // as plain text, which must not be accepted as a reference.
  const auto reference = [](const char* role, const CIMObjectPath& end) {
    return CIMProperty(role, CIMValue<CIMObjectPath>(end, false, false), true, PDT_REFERENCE, false);
  };
  struct Case {
    const char* what;
    std::vector<CIMProperty> bindings;
    bool found;
  };
  // In the unrelated row both ends exist, but pool 1_5 belongs to controller 1 and not 0. In the
  // absent controller row the numbers agree, 7 and 7_1, so a check of identifiers alone would
  // wrongly find a pair.
  const Case cases[] = {
      {"related", {reference("GroupComponent", controller("1")), reference("PartComponent", pool("1_5"))}, true},
      {"unrelated", {reference("GroupComponent", controller("0")), reference("PartComponent", pool("1_5"))}, false},
      {"absent pool", {reference("GroupComponent", controller("1")), reference("PartComponent", pool("1_9"))}, false},
      {"absent controller", {reference("GroupComponent", controller("7")), reference("PartComponent", pool("7_1"))},
       false},
      {"one reference", {reference("PartComponent", pool("1_5"))}, false},
      {"text for a reference", {keyOf("GroupComponent", controller("1").toString()), reference("PartComponent", pool("1_5"))},
       false},
  };
  // Pool 7_1 has to exist, otherwise the absent controller row would fail because of its pool and
  // prove nothing about the controller.
  standIn("QEL_ConcreteStoragePool", {{"InstanceID", "7_1"}});
  for (const Case& c : cases) {
    CIMObjectPath path = requestPath("QEL_HostedConcreteStoragePool", c.bindings);
    // A fresh list for each row, because the plug-in appends to it and the count below must cover
    // this call alone.
    std::vector<CIMInstance> out;
    plugin("QEL_HostedConcreteStoragePool").getCIMInstance(path, out);
    // ASSERT guards the access to out[0] below; rows expecting nothing are done once the count is
    // zero.
    ASSERT_EQ(out.size(), c.found ? 1u : 0u) << c.what;
    if (!c.found) continue;
    // The references stay as the request carried them.
    EXPECT_EQ(describe(out[0]), "GroupComponent=QEL_ControllerComputerSystem(QEL_ControllerComputerSystem,qelController_1) "
                                "PartComponent=QEL_ConcreteStoragePool(1_5)");
  }

  // The request carries only the two references, so the SpaceConsumed of 4000 expected below has
  // to come from pool 1_5 itself. The antecedent's path leaves host and namespace empty and must
  // still be resolved.
  CIMObjectPath allocation = requestPath(
      "QEL_ConcretePoolAllocatedFromPrimordialPool",
      {reference("Antecedent", CIMObjectPath("", "", "QEL_PrimordialStoragePool", {keyOf("InstanceID", "1")})),
       reference("Dependent", pool("1_5"))});
  std::vector<CIMInstance> out;
  plugin("QEL_ConcretePoolAllocatedFromPrimordialPool").getCIMInstance(allocation, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(describe(out[0]),
            "Antecedent=QEL_PrimordialStoragePool(1) Dependent=QEL_ConcreteStoragePool(1_5) SpaceConsumed=4000");
}

// associated() reduces each returned object to the key values of its path, so the rows compare
// which far ends are found and in what order. Most rows start from one association to try the
// filters; the others walk the remaining associations from one side or the other.
TEST_F(ComputedAssociations, AssociatorsBothWaysThroughTheFilters) {
  // Bindings keep the order given, and the request's host and namespace are filled in by
  // requestPath().
  const auto path = [](const std::string& className, const std::vector<std::pair<std::string, std::string>>& keys) {
    std::vector<CIMProperty> bindings;
    for (const auto& key : keys) bindings.push_back(keyOf(key.first, key.second));
    return requestPath(className, bindings);
  };
  const CIMObjectPath capabilities = path("QEL_ConcreteStoragePoolCapabilities", {{"InstanceID", "0_2"}});
  const CIMObjectPath controller1 =
      path("QEL_ControllerComputerSystem", {{"CreationClassName", "QEL_ControllerComputerSystem"}, {"Name", "qelController_1"}});
  // Class first and then name, as the controller's own path lists its keys when it is returned as
  // an associated object. In the references of an enumeration the same two values stand the other
  // way round.
  const std::string controllerKeys = "QEL_ControllerComputerSystem,qelController_1";
  // An empty role, result role or result class means that filter is not applied.
  struct Case {
    const char* association;
    CIMObjectPath source;
    std::string role, resultRole, resultClass;
    std::vector<std::string> found;
  };
  const std::vector<std::string> setting{"ConcretePool_GeneratedSetting_0_2"};
  // The capabilities are the antecedent, so role "Antecedent" keeps the setting and "Dependent"
  // drops it. The oddly cased class names show that the result class is matched without regard to
  // case. Going from the one side can give several objects, as primordial pool 0 leads to 0_1 and
  // 0_2, while going from the many side gives one, as pool 1_5 leads back to 1.
  const Case cases[] = {
      {"QEL_ConcreteSettingsGeneratedFromCapabilities", capabilities, "", "", "", setting},
      {"QEL_ConcreteSettingsGeneratedFromCapabilities", capabilities, "Antecedent", "", "", setting},
      {"QEL_ConcreteSettingsGeneratedFromCapabilities", capabilities, "Dependent", "", "", {}},
      // The result role and class name the far end (the setting), each alone
      // or together; those of the source's own end find nothing.
      {"QEL_ConcreteSettingsGeneratedFromCapabilities", capabilities, "", "Dependent",
       "qel_CONCRETEgeneratedstoragesettings", setting},
      {"QEL_ConcreteSettingsGeneratedFromCapabilities", capabilities, "", "Dependent", "", setting},
      {"QEL_ConcreteSettingsGeneratedFromCapabilities", capabilities, "", "", "QEL_ConcreteGeneratedStorageSettings",
       setting},
      {"QEL_ConcreteSettingsGeneratedFromCapabilities", capabilities, "Antecedent", "Dependent",
       "QEL_ConcreteGeneratedStorageSettings", setting},
      {"QEL_ConcreteSettingsGeneratedFromCapabilities", capabilities, "", "Antecedent",
       "qel_CONCRETEstoragepoolcapabilities", {}},
      {"QEL_ConcreteSettingsGeneratedFromCapabilities", capabilities, "", "Antecedent", "", {}},
      {"QEL_ConcreteSettingsGeneratedFromCapabilities", capabilities, "", "", "QEL_ConcreteStoragePoolCapabilities", {}},
      {"QEL_ConcreteSettingsGeneratedFromCapabilities", capabilities, "", "Dependent",
       "QEL_ConcreteStoragePoolCapabilities", {}},
      {"QEL_ConcreteSettingsGeneratedFromCapabilities", capabilities, "Dependent", "Dependent",
       "QEL_ConcreteGeneratedStorageSettings", {}},
      {"QEL_ConcreteSettingsGeneratedFromCapabilities",
       path("QEL_ConcreteGeneratedStorageSettings", {{"InstanceID", "ConcretePool_GeneratedSetting_0_2"}}), "", "", "",
       {"0_2"}},
      {"QEL_PrimordialSettingsGeneratedFromCapabilities", path("QEL_PrimordialStoragePoolCapabilities", {{"InstanceID", "1"}}),
       "", "", "", {"StorageSetting_Generated_1"}},
      {"QEL_PrimordialSettingsGeneratedFromCapabilities",
       path("QEL_PrimordialGeneratedStorageSettings", {{"InstanceID", "StorageSetting_Generated_1"}}), "", "", "", {"1"}},
      {"QEL_HostedPrimordialStoragePool", controller1, "", "", "", {"1"}},
      {"QEL_HostedPrimordialStoragePool", path("QEL_PrimordialStoragePool", {{"InstanceID", "0"}}), "", "", "",
       {"QEL_ControllerComputerSystem,qelController_0"}},
      {"QEL_HostedConcreteStoragePool", controller1, "", "", "", {"1_0", "1_5"}},
      {"QEL_HostedConcreteStoragePool", path("QEL_ConcreteStoragePool", {{"InstanceID", "1_5"}}), "PartComponent", "",
       "", {controllerKeys}},
      {"QEL_StorageConfigurationServiceHostedService", controller1, "", "", "",
       {"StorageConfigurationService_1,qelController_1,QEL_StorageConfigurationService,QEL_ControllerComputerSystem"}},
      {"QEL_StorageConfigurationServiceHostedService",
       path("QEL_StorageConfigurationService", {{"Name", "StorageConfigurationService_1"},
                                                 {"SystemName", "qelController_1"},
                                                 {"CreationClassName", "QEL_StorageConfigurationService"},
                                                 {"SystemCreationClassName", "QEL_ControllerComputerSystem"}}),
       "", "", "", {controllerKeys}},
      {"QEL_StorageConfigurationServiceElementCapabilities",
       path("QEL_StorageConfigurationCapabilities", {{"InstanceID", "StorageConfigurationCapabilities_1"}}), "", "", "",
       {"StorageConfigurationService_1,qelController_1,QEL_StorageConfigurationService,QEL_ControllerComputerSystem"}},
      {"QEL_ConcretePoolAllocatedFromPrimordialPool", path("QEL_PrimordialStoragePool", {{"InstanceID", "0"}}), "", "",
       "", {"0_1", "0_2"}},
      {"QEL_ConcretePoolAllocatedFromPrimordialPool", path("QEL_ConcreteStoragePool", {{"InstanceID", "1_5"}}), "", "",
       "", {"1"}},
      // A source of neither end finds nothing.
      {"QEL_ConcretePoolAllocatedFromPrimordialPool", path("QEL_StorageVolume", {{"DeviceID", "1_5"}}), "", "", "", {}},
  };
  // associated() takes the source path by value, so a plug-in that changes the path it is handed
  // cannot disturb the table.
  for (const Case& c : cases) {
    // Rows with an empty list also require that the call returns normally: a filter that matches
    // nothing, or a source of a foreign class, is not an error.
    EXPECT_EQ(associated(c.association, c.source, c.role, c.resultRole, c.resultClass), c.found)
        << c.association << " from " << c.source.toString() << " role " << c.role << " result " << c.resultRole;
  }
  // The trace lines must carry the association's own class name, although other associations ran
  // through the same calls in this loop.
  EXPECT_TRUE(log.has(LogCapture::debug("Entering QEL_HostedConcreteStoragePool::associators")));
  EXPECT_TRUE(log.has(LogCapture::debug("Exiting QEL_HostedConcreteStoragePool::associators")));
}

// A source that cannot be fetched is an error, unlike a source that merely has no partner, which
// gives an empty result. The test holds both cases side by side.
TEST_F(ComputedAssociations, ASourceItsProviderDoesNotDeliverFailsTheCall) {
  // SetUp creates no pool 3_3, so the get on the source comes back empty.
  CIMObjectPath gone = requestPath("QEL_ConcreteStoragePool", {keyOf("InstanceID", "3_3")});
  // Written out instead of using EXPECT_THROW so that the code and message of the exception can be
  // checked as well.
  try {
    associated("QEL_HostedConcreteStoragePool", gone);
    // Reached only when the call returned normally. The failure is not fatal, so the checks after
    // the try block still run.
    ADD_FAILURE() << "no exception";
  } catch (const CIMException& error) {
    EXPECT_EQ(error.getErrCode(), 1u);
    EXPECT_EQ(error.getErrMessage(), "Mehtod call failed");
  }
  // The pool is the dependent end of this association, hence the side named in the log line.
  EXPECT_TRUE(log.has(LogCapture::debug("Dependent ObjectPath Corrupted")));
  // A source without the key the lookup reads finds nothing.
  standIn("QEL_ConcreteStoragePool", {{"Name", "3_3"}});
  // The instance added just above carries this Name, so fetching the source succeeds and the call
  // gets past the point that threw before. With no InstanceID there is no controller number to
  // compute, and the result is empty instead of an exception.
  CIMObjectPath unnamed = requestPath("QEL_ConcreteStoragePool", {keyOf("Name", "3_3")});
  EXPECT_TRUE(associated("QEL_HostedConcreteStoragePool", unnamed).empty());
}

// Pool 1_5 takes part in one of the four hosting pairs, so the single result shows that the other
// three were filtered out.
TEST_F(ComputedAssociations, ReferencesComeFromTheEnumeration) {
  CIMObjectPath pool = requestPath("QEL_ConcreteStoragePool", {keyOf("InstanceID", "1_5")});
  std::vector<CIMInstance> out;
  // The empty last argument leaves the role open.
  plugin("QEL_HostedConcreteStoragePool").references(pool, "QEL_HostedConcreteStoragePool", out, "");
  ASSERT_EQ(out.size(), 1u);
  // The controller's keys appear name first, as in the enumeration, and not in the order
  // GetInstance echoes from a request.
  EXPECT_EQ(describe(out[0]), "GroupComponent=" + kController1 + " PartComponent=QEL_ConcreteStoragePool(1_5)");
}

}  // namespace
}  // namespace hhrtest
