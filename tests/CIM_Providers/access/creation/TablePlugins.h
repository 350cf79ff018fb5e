#pragma once
// Stand-ins for the providers of the classes that the pool, spare and
// parity methods read (the services, settings, extents, pools and drive
// views of later subsystems): each answers from a table of instances that
// the test fills, a get by equal keys, an enumeration with all of them.
// Registered once per test program, before the registry is filled.

#include <map>
#include <string>
#include <vector>

#include "tests/support/PropertyListPlugin.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/framework/PluginsManager.h"

namespace accesstest {

using namespace CIM_NS::fwf;

// Instances by lower-case class name.
inline std::map<std::string, std::vector<CIMInstance>>& tableInstances() {
  static std::map<std::string, std::vector<CIMInstance>> table;
  return table;
}

struct TablePlugin : testsupport::PropertyListPlugin {
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override {
    for (CIMInstance& instance : tableInstances()[CommonFunctions::toLower(path.getClassName())]) {
      bool matches = true;
      for (const CIMProperty& key : path.getKeyBindings()) {
        CIMProperty* mine = instance.getPropertyByName(key.getName());
        matches = matches && mine != nullptr && !mine->stringValue().m_data.empty() &&
                  !key.stringValue().m_data.empty() &&
                  mine->stringValue().m_data.front() == key.stringValue().m_data.front();
      }
      if (matches) objects.push_back(instance);
    }
  }
};

// The table plug-ins on these classes, in a registry filled once.
inline void registerTablePlugins(const std::vector<std::string>& keys) {
  static bool filled = false;
  if (filled) return;
  for (const std::string& key : keys) PluginRegistrationTable::setFactory(key, createPlugin<TablePlugin>);
  PluginsManager::getInstance()->initialize(false);
  filled = true;
}

// An instance of the class with string properties (the first `keys` of them
// keys).
inline CIMInstance tableInstance(const std::string& className,
                                 const std::vector<std::pair<std::string, std::string>>& properties, size_t keys) {
  CIMInstance instance(className);
  for (size_t i = 0; i < properties.size(); ++i)
    instance.addProperty(CIMProperty(properties[i].first, CIMValue<std::string>(properties[i].second, false, false),
                                     i < keys, PDT_STRING, false));
  std::vector<CIMProperty> keyList;
  for (size_t i = 0; i < keys && i < properties.size(); ++i)
    keyList.push_back(CIMProperty(properties[i].first, CIMValue<std::string>(properties[i].second, false, false),
                                  true, PDT_STRING, false));
  instance.setPath(CIMObjectPath("host1", "root/kyv/qel/smi_15", className, keyList));
  return instance;
}

}  // namespace accesstest
