// The tiering provider's start of the framework: it only fills the registry.
// The tiering interface object starts the event thread; the facade owns no
// storage access, cache or thread here.
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/PluginsManager.h"

CIM_FWF_NAMESPACE_BEGIN

bool FrameworkFacade::initialize() {
  KyvTrace("Entering FrameworkFacade initialize()");
  PluginsManager* registry = PluginsManager::getInstance();
  if (registry == nullptr) {
    KyvLogMsg(KYV_LOG_INFO, "Failed to create PluginsManager instance");
    KyvTrace("Exiting FrameworkFacade initialize()");
    return false;
  }
  KyvLogMsg(KYV_LOG_INFO, "SELECTIVE INITIALIZATION ? %d.", 0);
  const bool started = registry->initialize(false);
  if (started) {
    KyvLogMsg(KYV_LOG_INFO, "FrameworkFacade : Provider Initialized successfully");
  } else {
    KyvLogMsg(KYV_LOG_INFO, "Failed to initialize PluginsManager");
  }
  KyvTrace("Exiting FrameworkFacade initialize()");
  return started;
}

CIM_FWF_NAMESPACE_END
