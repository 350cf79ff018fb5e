// The RAID provider's start of the framework: the storage gateway, the RAID
// monitor and the event threads, the first fill of the instance cache, and
// the plug-ins (all of them when controllers were found, else the reduced
// set).
#include "CIM_Providers/framework/EventManagerService.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/PluginsManager.h"
#include "CIM_Providers/framework/RaidMonitorService.h"
#include "CIM_Providers/framework/StorageGateway.h"
#include "CIM_Providers/framework/StorageSide.h"

CIM_FWF_NAMESPACE_BEGIN

bool FrameworkFacade::initialize() {
  KyvTrace("Entering FrameworkFacade initialize()");
  // Kept in the member, not a local, and needed again below for the cache fill.
  m_pREZInterface = StorageSide::gateway();
  if (m_pREZInterface == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "FrameworkFacade :: Failed to get REZ instance");
    return false;
  }

  KyvLogMsg(KYV_LOG_DEBUG, "FrameworkFacade::initialize() - Just above where Raid Monitor needs to be created");
  RaidMonitorService* monitor = StorageSide::raidMonitor();
  if (monitor == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "FrameworkFacade :: Failed to get Raid Event Monitor instance");
    return false;
  }
  // The monitor has to start before the gateway's initialize below: start creates the
  // storage-library object, and that call's first argument asks the gateway to take it over.
  monitor->start();
  KyvLogMsg(KYV_LOG_DEBUG,
            "FrameworkFacade::initialize() - qelEventMonitor created and RezRaidMonitor has been started");

  KyvLogMsg(KYV_LOG_DEBUG, "FrameworkFacade::initialize() - Starting Event Listener");
  EventManagerService* events = StorageSide::eventManager();
  if (events == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "FrameworkFacade :: Failed to get Event Manager instance");
    return false;
  }
  // From here on a return of false stops nothing itself: the monitor started above is not halted
  // by this method.
  if (!events->initEventListener()) {
    KyvLogMsg(KYV_LOG_DEBUG, "FrameworkFacade::initialize() - Failed to start Event Listener");
    return false;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "FrameworkFacade::initialize() - Successfully started Event Listener");

  KyvLogMsg(KYV_LOG_DEBUG, "FrameworkFacade::initialize() - Starting Event Processor");
  // The accessor is asked again, so its answer is checked for null again before use.
  events = StorageSide::eventManager();
  if (events == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "FrameworkFacade :: Failed to get Event Manager instance");
    return false;
  }
  if (!events->initEventProcessThread()) {
    KyvLogMsg(KYV_LOG_FATAL, "Somthing went wrong!!! Event Process didn't start");
    return false;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "FrameworkFacade::initialize() - Successfully started Event Processor");

  // Starts as the reduced set, and only status 0 clears it. Status 9 (no controllers) and a
  // failure code therefore both load the reduced plug-ins.
  bool selective = true;
  // Take over the monitor's library object and flush the cache, but neither rebuild every
  // controller nor copy the new side to the old.
  uint32_t status = m_pREZInterface->initialize(true, true, false, false);
  if (status == 0) {
    selective = false;
    KyvLogMsg(KYV_LOG_DEBUG, "FrameworkFacade :: REZIF initialisation suceeded and Controllers found !!. ");
    KyvLogMsg(KYV_LOG_DEBUG, "%s :: REZIF initialized successfully ", "initialize");
  } else if (status == StorageGateway::kNoControllers) {
    KyvLogMsg(KYV_LOG_ERROR, "FrameworkFacade :: REZIF initialisation suceeded but No Controllers found !!. ");
    KyvLogMsg(KYV_LOG_DEBUG, "FrameworkFacade :: Switching to no controller scenario. ");
    KyvLogMsg(KYV_LOG_DEBUG, "%s :: REZIF initialized successfully ", "initialize");
  } else {
    // A failed fill does not end the start. With status 5, say, the error is logged, selective
    // stays true, and the method can still return true.
    KyvLogMsg(KYV_LOG_ERROR, "FrameworkFacade :: REZIF initialisation failed with status = %d",
              static_cast<int>(status));
  }

  // The plug-ins come last because the choice of set depends on the status of the fill.
  PluginsManager* registry = PluginsManager::getInstance();
  if (registry == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to create PluginsManager instance");
    KyvTrace("Exiting FrameworkFacade initialize()");
    return false;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "SELECTIVE INITIALIZATION ? %d.", selective ? 1 : 0);
  if (!registry->initialize(selective)) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to initialize PluginsManager");
    KyvTrace("Exiting FrameworkFacade initialize()");
    return false;
  }
  KyvLogMsg(KYV_LOG_INFO, "FrameworkFacade : Provider Initialized successfully");
  KyvTrace("Exiting FrameworkFacade initialize()");
  // True says the event threads and plug-ins started, not that a controller was found or that the
  // cache was filled.
  return true;
}

CIM_FWF_NAMESPACE_END
