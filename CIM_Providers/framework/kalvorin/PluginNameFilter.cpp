// The RAID provider's plug-in names: every registered key, whatever the
// namespace.
#include "CIM_Providers/framework/PluginsManager.h"

CIM_FWF_NAMESPACE_BEGIN

std::vector<std::string> PluginsManager::getPluginNames(std::string) {
  std::vector<std::string> names;
  names.reserve(m_pluginMap.size());
  for (const auto& entry : m_pluginMap) names.push_back(entry.first);
  return names;
}

CIM_FWF_NAMESPACE_END
