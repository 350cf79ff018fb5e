/*
 * Builds the plug-in registry from the registration table and owns what it creates. initialize
 * turns rows into plug-ins through their factories and, on a full start, then lists the
 * association keys; getPlugin looks classes up in the finished map. The map itself has no lock, so
 * registration has to be over before other threads look anything up. The mutex covers only the
 * creation and withdrawal of the single instance.
 */
#include "CIM_Providers/framework/PluginsManager.h"

#include <exception>
#include <memory>
#include <new>

#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/framework/SingletonCreation.h"
#include "CIM_Providers/framework/os/KyvStaticMutex.h"

CIM_FWF_NAMESPACE_BEGIN

std::atomic<PluginsManager*> PluginsManager::m_PluginIns{nullptr};
namespace {
KyvStaticMutexStorage pluginsMutexStorage;
}  // namespace
KyvMutexHandle PluginsManager::m_Mutex = KyvMutexInitIn(&pluginsMutexStorage);

PluginsManager::PluginsManager() {
  KyvTrace("Entering PluginsManager::PluginsManager()");
  KyvTrace("Exiting PluginsManager::PluginsManager()");
}

PluginsManager* PluginsManager::getInstance() {
  // The non-throwing new turns exhausted memory into a null result instead of an exception.
  return createSingleton(m_PluginIns, m_Mutex, "PluginsManager", true,
                         [] { return new (std::nothrow) PluginsManager(); });
}

// A row without a provider class, or whose constructor fails, stays out of
// the map: its class then has no plug-in, and no exception leaves start-up.
void PluginsManager::registerRow(size_t index) {
  const PluginRegistrationRow& row = PluginRegistrationTable::row(index);
  PluginFactory make = PluginRegistrationTable::factory(index);
  if (make == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "PluginsManager :: No provider class %s for %s, not registered.", row.className,
              row.key);
    return;
  }
  try {
    std::unique_ptr<AbstractProviderPlugin> plugin(make());
    if (plugin == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "PluginsManager :: Failed to create %s for %s, not registered.", row.className,
                row.key);
      return;
    }
    m_pluginMap[row.key] = plugin.release();
  } catch (const CIMException& e) {
    KyvLogMsg(KYV_LOG_ERROR, "PluginsManager :: Failed to create %s for %s, not registered: %s", row.className,
              row.key, e.getErrMessage().c_str());
  } catch (const std::exception& e) {
    KyvLogMsg(KYV_LOG_ERROR, "PluginsManager :: Failed to create %s for %s, not registered: %s", row.className,
              row.key, e.what());
  } catch (...) {
    KyvLogMsg(KYV_LOG_ERROR, "PluginsManager :: Failed to create %s for %s, not registered.", row.className,
              row.key);
  }
}

// The reduced set is the leading part of the table, so a full start continues where the first loop
// ended and visits each row once. A selective start returns before the association keys are
// listed.
bool PluginsManager::initialize(bool selective) {
  KyvTrace("Entering PluginsManager::initialize()");
  for (size_t i = 0; i < PluginRegistrationTable::kReducedRowCount; ++i) registerRow(i);
  if (selective) {
    KyvLogMsg(KYV_LOG_DEBUG, "%s :: SELECTIVE INITIALIZATION.", "initialize");
    KyvTrace("Exiting PluginsManager::initialize()");
    return true;
  }
  for (size_t i = PluginRegistrationTable::kReducedRowCount; i < PluginRegistrationTable::kRowCount; ++i) {
    registerRow(i);
  }
  populateAssociationPlugins();
  KyvTrace("Exiting PluginsManager::initialize()");
  return true;
}

// Appends without clearing, so it has to run once, after the last row is registered. The map's
// order makes the list ascending.
void PluginsManager::populateAssociationPlugins() {
  for (const auto& entry : m_pluginMap) {
    if (entry.second == nullptr) continue;
    // The object's actual type decides here, not the kind given in its table row.
    if (dynamic_cast<AbstractAssociationProviderPlugin*>(entry.second) != nullptr) {
      m_associationPlugins.push_back(entry.first);
    }
  }
}

AbstractProviderPlugin* PluginsManager::getPlugin(std::string className) {
  // Uses find rather than the index operator, which would insert an empty entry for an unknown
  // class and change the map while other threads read it. The registry keeps ownership of the
  // plug-in returned.
  auto found = m_pluginMap.find(CommonFunctions::toLower(className));
  if (found == m_pluginMap.end()) {
    KyvLogMsg(KYV_LOG_ERROR, "Plugin not initialized for %s.", className.c_str());
    return nullptr;
  }
  return found->second;
}

PluginsManager::~PluginsManager() {
  KyvTrace("Entering PluginsManager::~PluginsManager()");
  // A later getInstance makes a new registry instead of reaching this one.
  if (KyvMutexLock(m_Mutex) == KYV_SUCCESS) {
    // Clears the shared pointer only if it still names this object, so a newer registry is left
    // alone. The lock is released before the plug-ins are deleted, so their destructors run
    // without it.
    PluginsManager* expected = this;
    m_PluginIns.compare_exchange_strong(expected, nullptr);
    KyvMutexUnlock(m_Mutex);
  }
  // Pointers obtained from getPlugin dangle from here on, so no request may still be using one.
  for (auto& entry : m_pluginMap) {
    if (entry.second == nullptr) continue;
    delete entry.second;
    entry.second = nullptr;
  }
  KyvTrace("Exiting PluginsManager::~PluginsManager()");
}

CIM_FWF_NAMESPACE_END
