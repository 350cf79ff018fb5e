/*
 * Defines the rules that turn a key of one object into the keys of its partner, and the table that
 * ties them to association classes. The rules split an id at its "_" signs, pick out a number and
 * put a known prefix back on. An empty result means no partner, and ComputedAssociation then skips
 * the element or lookup. Within a row, partnerOfDependent and ownKeysOfDependent serve get and
 * enumerate requests, while the forward and backward rules serve Associators; they have to
 * describe the same pairs, or the two kinds of request would disagree.
 */
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/hhr/associations/ComputedAssociation.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr const char* kController = "QEL_ControllerComputerSystem";
constexpr const char* kService = "QEL_StorageConfigurationService";
constexpr const char* kPrimordialPool = "QEL_PrimordialStoragePool";
constexpr const char* kConcretePool = "QEL_ConcreteStoragePool";
constexpr const char* kConcreteSettingPrefix = "ConcretePool_GeneratedSetting_";
constexpr const char* kPrimordialSettingPrefix = "StorageSetting_Generated_";

// Field k of a key ("_"-separated, from 1); empty past the last field.
std::string field(const std::string& text, unsigned k) { return CommonFunctions::getStringAtPosition(text, k, '_'); }
// The text after the first "_" (the whole text without one).
std::string tail(const std::string& text) { return CommonFunctions::getStringAt(text, 2); }
std::string head(const std::string& text) { return CommonFunctions::getStringAt(text, 1); }

KeyValues instanceId(const std::string& id) {
  if (id.empty()) return {};
  return {{"InstanceID", id}};
}
// Both parts are required: "0" and "3" give "0_3", while a missing part gives no keys instead of a
// half id such as "0_".
KeyValues joinedId(const std::string& first, const std::string& second) {
  if (first.empty() || second.empty()) return {};
  return {{"InstanceID", first + "_" + second}};
}

KeyValues controllerOf(const std::string& number) {
  if (number.empty()) return {};
  return {{"Name", "qelController_" + number}, {"CreationClassName", kController}};
}

// The service of controller N, its keys in the order each association
// lists them.
KeyValues hostedServiceOf(const std::string& number) {
  if (number.empty()) return {};
  return {{"Name", "StorageConfigurationService_" + number},
          {"SystemCreationClassName", kController},
          {"CreationClassName", kService},
          {"SystemName", "qelController_" + number}};
}
// Holds the same four pairs as hostedServiceOf but in another order, which pathOf carries into the
// key bindings.
KeyValues describedServiceOf(const std::string& number) {
  if (number.empty()) return {};
  return {{"Name", "StorageConfigurationService_" + number},
          {"SystemName", "qelController_" + number},
          {"CreationClassName", kService},
          {"SystemCreationClassName", kController}};
}

KeyValues ownId(const std::string& id) { return instanceId(id); }

// "ConcretePool_GeneratedSetting_<n>_<l>" and the capabilities "<n>_<l>".
KeyValues capabilitiesOfConcreteSetting(const std::string& setting) {
  // In "ConcretePool_GeneratedSetting_0_2" the prefix fills fields 1 and 2, so fields 3 and 4 give
  // "0_2". The prefix text itself is not checked.
  return joinedId(field(setting, 3), field(setting, 4));
}
KeyValues concreteSettingOfCapabilities(const std::string& capabilities) {
  const std::string controller = field(capabilities, 1);
  const std::string drive = field(capabilities, 2);
  if (controller.empty() || drive.empty()) return {};
  return {{"InstanceID", kConcreteSettingPrefix + controller + "_" + drive}};
}

// "StorageSetting_Generated_<x>" and the capabilities "<x>"; a setting
// without the prefix has no capabilities.
KeyValues capabilitiesOfPrimordialSetting(const std::string& setting) {
  const std::string prefix = kPrimordialSettingPrefix;
  // Comparing from position 0 also works for a text shorter than the prefix, which simply differs.
  // After the test "StorageSetting_Generated_0" leaves "0", and the bare prefix leaves empty text,
  // for which instanceId gives no keys.
  if (setting.compare(0, prefix.size(), prefix) != 0) return {};
  return instanceId(setting.substr(prefix.size()));
}
KeyValues primordialSettingOfCapabilities(const std::string& capabilities) {
  if (capabilities.empty()) return {};
  return {{"InstanceID", kPrimordialSettingPrefix + capabilities}};
}

// A primordial pool's id is used as the controller number as it stands, whereas a concrete pool's
// id such as "0_1" is first cut to "0".
KeyValues controllerOfPool(const std::string& pool) { return controllerOf(pool); }
KeyValues controllerOfConcretePool(const std::string& pool) { return controllerOf(head(pool)); }
// "qelController_0" gives the value "0". Both rows that use this rule run a scan, so only the
// value counts there, not the name InstanceID.
KeyValues poolNumberOfController(const std::string& name) { return instanceId(tail(name)); }
KeyValues controllerOfService(const std::string& service) { return controllerOf(tail(service)); }
KeyValues hostedServiceOfName(const std::string& name) { return hostedServiceOf(tail(name)); }
KeyValues serviceOfCapabilities(const std::string& capabilities) { return describedServiceOf(field(capabilities, 2)); }
KeyValues capabilitiesOfService(const std::string& service) {
  const std::string number = field(service, 2);
  if (number.empty()) return {};
  return {{"InstanceID", "StorageConfigurationCapabilities_" + number}};
}
// Gives the Name alone, unlike serviceOfCapabilities with its four keys, so the backward lookup
// checks a service by its Name only.
KeyValues serviceNameOfCapabilities(const std::string& capabilities) {
  const std::string number = field(capabilities, 2);
  if (number.empty()) return {};
  return {{"Name", "StorageConfigurationService_" + number}};
}
KeyValues primordialOfConcretePool(const std::string& pool) {
  // The second field is demanded although only the first is used: "0_1" gives "0", but "0" alone
  // gives no keys.
  if (field(pool, 2).empty()) return {};
  return instanceId(field(pool, 1));
}
KeyValues concretePoolItself(const std::string& pool) { return joinedId(field(pool, 1), field(pool, 2)); }

// The rows hold the addresses of these rules, and ComputedAssociation copies a row together with
// its pointers, so the rules must outlive the providers; that is why they cannot be local objects.
const ScanRule kPoolsOfNumberEndingAtGap{"InstanceID", false, true};
const ScanRule kConcretePoolsOfNumberEndingAtGap{"InstanceID", true, true};
// Differs from the rule above only in passing over a pool without an InstanceID instead of
// stopping there.
const ScanRule kConcretePoolsOfNumber{"InstanceID", true, false};

}  // namespace

// Tracing the last row: the concrete pool "0_1" has the partner "0" and its own id "0_1". From the
// primordial pool "0" the forward scan keeps "0_1" and "0_2" but not "1_0".
const ComputedAssociationRow kComputedAssociationRows[] = {
    {"qel_concretesettingsgeneratedfromcapabilities", "QEL_ConcreteSettingsGeneratedFromCapabilities",
     "QEL_ConcreteStoragePoolCapabilities", "Antecedent", "QEL_ConcreteGeneratedStorageSettings", "Dependent",
     ThirdProperty::DefaultSetting, "InstanceID", capabilitiesOfConcreteSetting, ownId,
     {"InstanceID", "QEL_ConcreteGeneratedStorageSettings", concreteSettingOfCapabilities, nullptr},
     {"InstanceID", "QEL_ConcreteStoragePoolCapabilities", capabilitiesOfConcreteSetting, nullptr}},
    {"qel_primordialsettingsgeneratedfromcapabilities", "QEL_PrimordialSettingsGeneratedFromCapabilities",
     "QEL_PrimordialStoragePoolCapabilities", "Antecedent", "QEL_PrimordialGeneratedStorageSettings", "Dependent",
     ThirdProperty::DefaultSetting, "InstanceID", capabilitiesOfPrimordialSetting, ownId,
     {"InstanceID", "QEL_PrimordialGeneratedStorageSettings", primordialSettingOfCapabilities, nullptr},
     {"InstanceID", "QEL_PrimordialStoragePoolCapabilities", capabilitiesOfPrimordialSetting, nullptr}},
    {"qel_hostedprimordialstoragepool", "QEL_HostedPrimordialStoragePool", kController, "GroupComponent",
     kPrimordialPool, "PartComponent", ThirdProperty::None, "InstanceID", controllerOfPool, ownId,
     {"Name", kPrimordialPool, poolNumberOfController, &kPoolsOfNumberEndingAtGap},
     {"InstanceID", kController, controllerOfPool, nullptr}},
    {"qel_hostedconcretestoragepool", "QEL_HostedConcreteStoragePool", kController, "GroupComponent", kConcretePool,
     "PartComponent", ThirdProperty::None, "InstanceID", controllerOfConcretePool, ownId,
     {"Name", kConcretePool, poolNumberOfController, &kConcretePoolsOfNumberEndingAtGap},
     {"InstanceID", kController, controllerOfConcretePool, nullptr}},
    {"qel_storageconfigurationservicehostedservice", "QEL_StorageConfigurationServiceHostedService", kController,
     "Antecedent", kService, "Dependent", ThirdProperty::None, "Name", controllerOfService, hostedServiceOfName,
     {"Name", kService, hostedServiceOfName, nullptr}, {"Name", kController, controllerOfService, nullptr}},
    {"qel_storageconfigurationserviceelementcapabilities", "QEL_StorageConfigurationServiceElementCapabilities",
     kService, "ManagedElement", "QEL_StorageConfigurationCapabilities", "Capabilities", ThirdProperty::None,
     "InstanceID", serviceOfCapabilities, ownId,
     {"Name", "QEL_StorageConfigurationCapabilities", capabilitiesOfService, nullptr},
     {"InstanceID", kService, serviceNameOfCapabilities, nullptr}},
    {"qel_concretepoolallocatedfromprimordialpool", "QEL_ConcretePoolAllocatedFromPrimordialPool", kPrimordialPool,
     "Antecedent", kConcretePool, "Dependent", ThirdProperty::SpaceConsumed, "InstanceID", primordialOfConcretePool,
     concretePoolItself, {"InstanceID", kConcretePool, instanceId, &kConcretePoolsOfNumber},
     {"InstanceID", kPrimordialPool, primordialOfConcretePool, nullptr}},
};

// The header declares the array without a size, so users depend on the separate constant, and a
// row added without raising it stops the build here.
static_assert(sizeof(kComputedAssociationRows) / sizeof(kComputedAssociationRows[0]) == kComputedAssociationRowCount,
              "kComputedAssociationRowCount counts the rows");

HHR_NAMESPACE_END
