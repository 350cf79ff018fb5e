// The RAID provider's plug-in names: every registered key, whatever the
// namespace; and the namespaces its registration places each class in.
#include <algorithm>
#include <iterator>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/ElementNamespace.h"
#include "CIM_Providers/framework/InteropNamespace.h"
#include "CIM_Providers/framework/PluginsManager.h"

CIM_FWF_NAMESPACE_BEGIN

const char* const kProviderElementNamespace = "root/kyv/qel/smi_15";

namespace {

// The profile classes, registered in the interop namespace only.
constexpr const char* kInteropKeys[] = {"qel_registeredprofile", "qel_registeredsubprofile",
                                        "qel_subprofilerequiresprofile"};
// The conforms-to associations, registered in both namespaces they join.
constexpr const char* kJoiningKeys[] = {
    "qel_hostcomputersystemconformstoprofile", "qel_controllercomputersystemconformstoprofile",
    "qel_portcontrollerconformstoprofile", "qel_softwareidentityconformstoprofile"};

template <size_t N>
bool listed(const char* const (&list)[N], const std::string& key) {
  return std::find(std::begin(list), std::end(list), key) != std::end(list);
}

}  // namespace

std::vector<std::string> PluginsManager::getPluginNames(std::string) {
  std::vector<std::string> names;
  names.reserve(m_pluginMap.size());
  for (const auto& entry : m_pluginMap) names.push_back(entry.first);
  return names;
}

bool PluginsManager::servesClassIn(const std::string& className, const std::string& nameSpace) {
  const std::string key = CommonFunctions::toLower(className);
  if (m_pluginMap.find(key) == m_pluginMap.end()) return false;
  if (sameNamespace(nameSpace, elementNamespace())) return !listed(kInteropKeys, key);
  if (isInteropNamespace(nameSpace)) return listed(kInteropKeys, key) || listed(kJoiningKeys, key);
  return false;
}

CIM_FWF_NAMESPACE_END
