// The tiering provider's plug-in names: in its own namespace every key but
// the profile keys, in any other only the keys of its fixed name list; of
// those other namespaces its registration names the interop one.
#include <algorithm>
#include <iterator>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/ElementNamespace.h"
#include "CIM_Providers/framework/InteropNamespace.h"
#include "CIM_Providers/framework/PluginsManager.h"

// Answers two questions from the keys of m_pluginMap without changing it: which plug-in names
// belong to a namespace, and whether one class is served there. Both sort a key by the two fixed
// lists below. The lists are in lower case and are matched exactly, so a map key in another case
// would count as neither a profile key nor a registration key.
CIM_FWF_NAMESPACE_BEGIN

namespace {

constexpr const char* kOwnNamespace = "root/kyv/tvx/smi_15";
constexpr const char* kProfileKeys[] = {"tvx_registeredprofile",
                                        "tvx_elementconformstoprofile",
                                        "tvx_controllercomputersystemconformstoprofile",
                                        "tvx_hostcomputersystemconformstoprofile",
                                        "tvx_registeredsubprofile",
                                        "tvx_subprofilerequiresprofile"};
constexpr const char* kRegistrationKeys[] = {"tvx_vandrellproidentity", "tvx_logicaldevice",
                                             "tvx_logicaldevices",      "tvx_virtualpoolmember",
                                             "tvx_virtualpool",         "tvx_virtualpools",
                                             "tvx_virtualvolumesource", "tvx_virtualvolume",
                                             "tvx_virtualvolumes",      "tvx_tierservice"};

// Comparing a const char* with a std::string compares the text, not the pointers; N follows the
// array, so a list can grow without a count to update.
template <size_t N>
bool listed(const char* const (&list)[N], const std::string& key) {
  return std::find(std::begin(list), std::end(list), key) != std::end(list);
}

}  // namespace

const char* const kProviderElementNamespace = kOwnNamespace;

std::vector<std::string> PluginsManager::getPluginNames(std::string nameSpace) {
  KyvLogMsg(KYV_LOG_DEBUG, "Entering PluginsManager::getPluginNames()");
  const bool own = nameSpace == kOwnNamespace;
  std::vector<std::string> names;
  for (const auto& entry : m_pluginMap) {
    const bool profile = listed(kProfileKeys, entry.first);
    // For example, "tvx_virtualvolume" is admitted in either case, "tvx_registeredprofile" only
    // outside the own namespace, and a key in neither list only inside it.
    const bool admitted = own ? !profile : (profile || listed(kRegistrationKeys, entry.first));
    if (admitted) names.push_back(entry.first);
  }
  KyvLogMsg(KYV_LOG_DEBUG, "Leaving PluginsManager::getPluginNames()");
  return names;
}

bool PluginsManager::servesClassIn(const std::string& className, const std::string& nameSpace) {
  // Class names may come in any case: "TVX_VirtualVolume" is looked up as "tvx_virtualvolume".
  const std::string key = CommonFunctions::toLower(className);
  if (m_pluginMap.find(key) == m_pluginMap.end()) return false;
  const bool profile = listed(kProfileKeys, key);
  if (sameNamespace(nameSpace, elementNamespace())) return !profile;
  if (isInteropNamespace(nameSpace)) return profile || listed(kRegistrationKeys, key);
  // Stricter than getPluginNames, which applies the fixed lists to every foreign namespace: here
  // one that is neither own nor interop serves nothing.
  return false;
}

CIM_FWF_NAMESPACE_END
