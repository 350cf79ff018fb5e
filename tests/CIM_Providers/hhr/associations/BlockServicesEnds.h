#pragma once
// The ends of the block-services associations behind the framework facade:
// the provider's own controller, storage configuration service and
// controller capabilities over cached controllers, and stand-ins for the
// pools, volumes, pool capabilities and settings that answer from a table of
// instances (a get finds the instances carrying every key of the path, an
// enumeration those carrying the keys it names).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/hhr/HhrRegistration.h"
#include "tests/CIM_Providers/framework/FrameworkTestSupport.h"

namespace hhrtest {

using namespace CIM_NS::hhr;
using fwtest::keyOf;
using fwtest::stringOf;
using fwtest::stringValue;

inline std::map<std::string, std::vector<CIMInstance>>& standInInstances() {
  static std::map<std::string, std::vector<CIMInstance>> byClass;
  return byClass;
}

inline bool carriesBindings(CIMInstance& instance, const std::vector<CIMProperty>& bindings) {
  for (const CIMProperty& binding : bindings) {
    const CIMProperty* own = instance.getPropertyByName(binding.getName());
    if (own == nullptr || stringValue(*own) != stringValue(binding)) return false;
  }
  return true;
}

struct StandInEnd : AbstractInstanceProviderPlugin {
  std::vector<CIMInstance> matching(const CIMObjectPath& path) {
    std::vector<CIMInstance> found;
    for (CIMInstance instance : standInInstances()[CommonFunctions::toLower(path.getClassName())]) {
      if (!carriesBindings(instance, path.getKeyBindings())) continue;
      instance.setPath(CIMObjectPath(path.getHostName(), path.getNameSpace(), instance.getClassName(), {}));
      found.push_back(instance);
    }
    return found;
  }
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override {
    if (path.getKeyBindings().empty()) return;
    for (const CIMInstance& instance : matching(path)) out.push_back(instance);
  }
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) override {
    for (const CIMInstance& instance : matching(path)) out.push_back(instance);
  }
  void getKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>&) override {}
};

// An instance of a stand-in class with string keys and, optionally, its
// managed space.
inline void standIn(const std::string& className, const std::vector<std::pair<std::string, std::string>>& keys,
                    std::vector<unsigned long long> space = {}) {
  CIMInstance instance(className);
  for (const auto& key : keys) instance.addProperty(stringOf(key.first, key.second, true));
  if (!space.empty()) {
    instance.addProperty(CIMProperty("TotalManagedSpace", CIMValue<unsigned long long>(space, false, false), false,
                                     PDT_UINT64, false));
  }
  standInInstances()[CommonFunctions::toLower(className)].push_back(instance);
}

// The classes the association tests stand in for.
inline const std::vector<const char*>& standInClasses() {
  static const std::vector<const char*> classes{
      "qel_primordialstoragepool",          "qel_concretestoragepool",
      "qel_storagevolume",                  "qel_concretestoragepoolcapabilities",
      "qel_concretefixedstoragesettings",   "qel_primordialfixedstoragesettings",
      "qel_volumestoragesetting",           "qel_concretegeneratedstoragesettings",
      "qel_primordialgeneratedstoragesettings"};
  return classes;
}

// A cached controller as the controller view keeps it.
inline CIMInstance cachedController(unsigned n) {
  CIMInstance controller("QEL_ControllerView");
  controller.addProperty(stringOf("CSCreationClassName", "QEL_ControllerComputerSystem", true, true));
  controller.addProperty(stringOf("CSName", "qelController_" + std::to_string(n), true, true));
  return controller;
}

// The scenario of the association tests: controllers 0 and 1, a primordial
// pool each, concrete pools 0_1, 0_2, 1_0 and 1_5 with their capabilities and
// fixed settings, volumes 0_1, 0_2 and 1_5 with their settings, two
// primordial fixed settings and one generated setting of each kind.
class BlockServicesEnds : public fwtest::FrameworkTest {
 protected:
  void SetUp() override {
    standInInstances().clear();
    registerHhrPlugins();
    for (const char* key : standInClasses()) PluginRegistrationTable::setFactory(key, createPlugin<StandInEnd>);
    doubles.cache.objects[QEL_OBJ_CONTROLLER] = {cachedController(0), cachedController(1)};
    for (const char* pool : {"0", "1"}) standIn("QEL_PrimordialStoragePool", {{"InstanceID", pool}});
    const std::vector<std::pair<std::string, unsigned long long>> pools{
        {"0_1", 1000}, {"0_2", 2000}, {"1_0", 3000}, {"1_5", 4000}};
    for (const auto& pool : pools) {
      standIn("QEL_ConcreteStoragePool", {{"InstanceID", pool.first}}, {pool.second});
      standIn("QEL_ConcreteStoragePoolCapabilities", {{"InstanceID", pool.first}});
      standIn("QEL_ConcreteFixedStorageSettings", {{"InstanceID", pool.first}});
    }
    for (const char* volume : {"0_1", "0_2", "1_5"}) {
      standIn("QEL_StorageVolume", {{"DeviceID", volume}});
      standIn("QEL_VolumeStorageSetting", {{"InstanceID", volume}});
    }
    standIn("QEL_PrimordialFixedStorageSettings", {{"InstanceID", "0_RAID5"}});
    standIn("QEL_PrimordialFixedStorageSettings", {{"InstanceID", "01_RAID5"}});
    standIn("QEL_ConcreteGeneratedStorageSettings", {{"InstanceID", "ConcretePool_GeneratedSetting_0_2"}});
    standIn("QEL_PrimordialGeneratedStorageSettings", {{"InstanceID", "StorageSetting_Generated_1"}});
    startFacade();
  }
  void TearDown() override {
    fwtest::FrameworkTest::TearDown();
    standInInstances().clear();
  }

  AbstractProviderPlugin& plugin(const std::string& className) {
    AbstractProviderPlugin* found = PluginsManager::getInstance()->getPlugin(className);
    if (found == nullptr) throw std::runtime_error("no plug-in for " + className);
    return *found;
  }
  static CIMObjectPath requestPath(const std::string& className, std::vector<CIMProperty> keys = {}) {
    return CIMObjectPath("hostA", "root/kyv/qel/smi_15", className, std::move(keys));
  }

  // "<role>=<keys of the referenced path>" for each reference, then
  // "<name>=<values>" for the other properties, in order.
  static std::string describe(const CIMInstance& association) {
    std::string text;
    for (const CIMProperty& property : association.getPropertyList()) {
      if (!text.empty()) text += " ";
      text += property.getName() + "=";
      if (property.getType() == PDT_REFERENCE) {
        const CIMObjectPath end = property.getObjectPathValue().m_data.front();
        std::string keys;
        for (const CIMProperty& key : end.getKeyBindings()) keys += (keys.empty() ? "" : ",") + stringValue(key);
        text += end.getClassName() + "(" + keys + ")";
      } else if (property.getType() == PDT_BOOLEAN) {
        text += property.getBoolValue().m_data.front() ? "true" : "false";
      } else if (property.getType() == PDT_UINT16) {
        text += std::to_string(property.getUint16Value().m_data.front());
      } else {
        std::string values;
        for (unsigned long long v : property.getUint64Value().m_data) values += (values.empty() ? "" : ",") + std::to_string(v);
        text += values;
      }
    }
    return text;
  }
  std::vector<std::string> enumerated(const std::string& associationClass) {
    CIMObjectPath path = requestPath(associationClass);
    std::vector<CIMInstance> out;
    plugin(associationClass).enumerateInstances(path, out, false);
    std::vector<std::string> described;
    for (const CIMInstance& association : out) described.push_back(describe(association));
    return described;
  }
  // The key values of each associated object, joined by ",".
  std::vector<std::string> associated(const std::string& associationClass, CIMObjectPath source,
                                      std::string role = "", std::string resultRole = "",
                                      std::string resultClass = "") {
    std::string assocClass = associationClass;
    std::vector<CIMInstance> out;
    plugin(associationClass).associators(source, assocClass, out, role, resultRole, resultClass, nullptr);
    std::vector<std::string> found;
    for (CIMInstance& instance : out) {
      std::string keys;
      for (const CIMProperty& key : instance.getPath().getKeyBindings()) keys += (keys.empty() ? "" : ",") + stringValue(key);
      found.push_back(keys);
    }
    return found;
  }
};

}  // namespace hhrtest
