#pragma once
// The registry of the provider's plug-ins: one plug-in per CIM class, found
// by the class name in lower case. Filled once at start-up, before any
// request is routed, and only read afterwards.

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "CIM_Providers/framework/AbstractProviderPlugin.h"
#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/framework/os/KyvOs.h"

CIM_FWF_NAMESPACE_BEGIN

class PluginsManager {
 public:
  // The one registry, created on first use; null when the creation lock
  // cannot be taken or memory runs out.
  static PluginsManager* getInstance();

  // Registers the rows of the registration table in order: all of them, or
  // only the reduced set when `selective`. Always true.
  bool initialize(bool selective);
  // The plug-in of a class (any case); null when it has none.
  AbstractProviderPlugin* getPlugin(std::string className);
  // Every registered key, ascending; the namespace is not used.
  std::vector<std::string> getPluginNames(std::string nameSpace);
  // Whether the provider serves the class (any case) in the namespace, as
  // its registration places it: its own classes in its element namespace,
  // its profile classes in the object manager's interop namespace, and the
  // associations between the two in both.
  bool servesClassIn(const std::string& className, const std::string& nameSpace);
  // Lists the keys whose plug-in is an association plug-in.
  void populateAssociationPlugins();

  // Deletes every plug-in once, in key order.
  ~PluginsManager();

  PluginsManager(const PluginsManager&) = delete;
  PluginsManager& operator=(const PluginsManager&) = delete;

  // The association keys, ascending; read by the CMPI entry layer.
  std::vector<std::string> m_associationPlugins;

 private:
  PluginsManager();
  void registerRow(size_t index);

  std::map<std::string, AbstractProviderPlugin*> m_pluginMap;

  static std::atomic<PluginsManager*> m_PluginIns;
  // Made when the module is loaded and kept for its lifetime.
  static KyvMutexHandle m_Mutex;
};

CIM_FWF_NAMESPACE_END
