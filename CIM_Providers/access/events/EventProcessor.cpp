// The processor thread: each post takes the waiting refresh request and
// rebuilds the instance cache for it through the gateway, as the cache's
// updating thread, then carries the settings to the reading side.
#include <vector>

#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// The processor is the cache's updating thread for one rebuild; it stops
// being it on every way out.
class CacheUpdateScope {
 public:
  CacheUpdateScope() { QelCacheManager::initCacheUpdate(); }
  ~CacheUpdateScope() { QelCacheManager::exitCacheUpdate(); }
  CacheUpdateScope(const CacheUpdateScope&) = delete;
  CacheUpdateScope& operator=(const CacheUpdateScope&) = delete;
};

constexpr _eQELObjectType kSettingTypes[] = {QEL_OBJ_FIXED_SETTINGS, QEL_OBJ_PRIMORDIAL_GENERATED_SETTINGS,
                                             QEL_OBJ_CONCRETE_GENERATED_SETTINGS};

}  // namespace

void* rezEventProcessThread(void* argument) {
  RezIfEventManager* manager = RezIfEventManager::ofThreadArgument(argument);
  if (manager == nullptr) return nullptr;
  // Lives as long as the thread: a post that finds no request (one merged
  // into a waiting request, or a stop) processes the last request again.
  uPollEvent request;
  traceLine(kTraceEnterSmis, "rezEventProcessThread");
  while (true) {
    manager->waitForPost();
    uPollEvent popped;
    while (manager->popEvent(popped) == 0) {
      KyvLogMsg(KYV_LOG_INFO, "[EventProcesr]Received event AdapterID:%d-EventType:%X", popped.adapterId,
                popped.flags);
      request = popped;
    }
    manager->rezProcessEvent(request);
    if (manager->terminating()) break;
  }
  traceLine(kTraceEnterSmis, "rezEventProcessThread");
  return nullptr;
}

void RezIfEventManager::rezProcessEvent(uPollEvent& request) {
  rezMethodTrace trace("rezProcessEvent");
  if (m_eventProcessorMutex == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG,
              "[ORUIF] Event processor mutex is not initialized! can not proceed with processing event");
    return;
  }
  if (flagTermThread.load()) {
    KyvLogMsg(KYV_LOG_DEBUG, "[ORUIF] Event processor thread is terminating");
    return;
  }
  m_lastProcessingTime.store(time(nullptr));
  if ((request.flags & kRefreshWholeCache) != 0 && !eventUpdateCache(false))
    KyvLogMsg(KYV_LOG_ERROR, "Failed to update whole cache for REZ_EM_CONFIG_CHANGE");
  if ((request.flags & kRefreshJobs) != 0 && !eventUpdateCache(true))
    KyvLogMsg(KYV_LOG_ERROR, "Failed to update whole cache for REZ_EM_CONFIG_CHANGE");
  traceLine(kTraceExitSmis, "rezProcessEvent");
}

bool RezIfEventManager::eventUpdateCache(bool jobsOnly) {
  traceLine(kTraceEnterSmis, "eventUpdateCache");
  try {
    uint32_t result = REZIF_CACHE_ACCESS_FAILED;
    {
      CacheUpdateScope updating;
      QelREZInterface* gateway = QelREZInterface::getInstance();
      if (gateway != nullptr) result = gateway->initialize(false, false, true, jobsOnly);
    }
    if (result != REZIF_SUCCESS) {
      KyvLogMsg(KYV_LOG_ERROR, "Failed to update whole cache");
      return false;
    }
    if (!updateSMISsettingsInCache()) KyvLogMsg(KYV_LOG_ERROR, "Failed to update the SMIS cached setting");
  } catch (...) {
    // A failed rebuild is reported as failed, not as done.
    KyvLogMsg(KYV_LOG_ERROR, "Exception........");
    traceLine(kTraceExitSmis, "eventUpdateCache");
    return false;
  }
  traceLine(kTraceExitSmis, "eventUpdateCache");
  return true;
}

bool RezIfEventManager::updateSMISsettingsInCache() {
  QelCacheManager* reading = nullptr;
  QelCacheManager* building = nullptr;
  try {
    reading = QelCacheManager::getInstance(true);
    building = QelCacheManager::getInstance(false);
  } catch (...) {
    KyvLogMsg(KYV_LOG_ERROR, "Exception..Failed to get Cache Handles");
  }
  if (reading == nullptr || building == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to acquire Cache Manager Handles!");
    return false;
  }
  // The new settings are gathered first and put in at once: a client reading
  // them meanwhile finds the old list of each type or the new one.
  std::vector<QelCacheManager::TypeList> settings;
  for (_eQELObjectType type : kSettingTypes) {
    QelCacheManager::TypeList list{type, {}};
    if (building->getRepositoryObject(type, "", {}, false, list.instances) != QEL_CM_SUCCESS)
      KyvLogMsg(KYV_LOG_ERROR, "Failed to get old adapter instances");
    settings.push_back(std::move(list));
  }
  std::vector<_eQELObjectType> refused;
  reading->replaceTypes(settings, refused);
  for (_eQELObjectType type : refused)
    KyvLogMsg(KYV_LOG_ERROR, "Failed to update an setting object:%d", static_cast<int>(type));
  return true;
}

ACCESS_NAMESPACE_END
