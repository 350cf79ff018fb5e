#include "CIM_Providers/access/gateway/QelREZInterface.h"

#include <new>
#include <utility>

#include "CIM_Providers/access/builders/ControllerBuilders.h"
#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/events/RezIfPluginManagr.h"
#include "CIM_Providers/access/gateway/MutexLock.h"
#include "CIM_Providers/access/gateway/StorlibGuardLock.h"
#include "CIM_Providers/access/instances/RezCIMInstanceWrapper.h"
#include "CIM_Providers/access/staging/StagingDirectory.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/TeardownGate.h"
#include "RaidLib/Util/StorLibPlugin.h"

ACCESS_NAMESPACE_BEGIN

std::atomic<QelREZInterface*> QelREZInterface::pQelREZInterface{nullptr};
KyvMutexHandle QelREZInterface::s_CreateMutex = nullptr;
KyvMutexHandle QelREZInterface::storlibGuard = nullptr;
std::atomic<bool> QelREZInterface::notInitialized{true};
QelREZInterfaceCleanUp QelREZInterface::_cleanup(nullptr);

QelREZInterfaceCleanUp::QelREZInterfaceCleanUp(QelREZInterface* instance) : m_instance(instance) {
  QelREZInterface::s_CreateMutex = KyvMutexInit();
  QelREZInterface::storlibGuard = KyvMutexInit();
}

// A teardown still running when the process ends keeps the gateway and both
// mutexes until it leaves (TeardownGate).
QelREZInterfaceCleanUp::~QelREZInterfaceCleanUp() {
  TeardownGate::ofModule().releaseWhenIdle(&QelREZInterfaceCleanUp::release, m_instance);
  m_instance = nullptr;
}

void QelREZInterfaceCleanUp::release(void* instance) {
  if (instance != nullptr) {
    delete static_cast<QelREZInterface*>(instance);
    QelREZInterface::pQelREZInterface.store(nullptr);
  }
  KyvMutexDelete(&QelREZInterface::storlibGuard);
  KyvMutexDelete(&QelREZInterface::s_CreateMutex);
}

void QelREZInterfaceCleanUp::SetInstance(QelREZInterface* instance) {
  if (m_instance == nullptr) m_instance = instance;
}

QelREZInterface::QelREZInterface() {
  KyvLogInit("rezIf");
  rezMethodTrace trace("QelREZInterface");
  initializeRoutineList(m_routines);
}

QelREZInterface::~QelREZInterface() = default;

QelREZInterface* QelREZInterface::getInstance() {
  QelREZInterface* existing = pQelREZInterface.load();
  if (existing != nullptr) return existing;
  MutexLock lock(s_CreateMutex);
  if (!lock.held()) return pQelREZInterface.load();
  existing = pQelREZInterface.load();
  if (existing != nullptr) return existing;
  try {
    QelREZInterface* made = new QelREZInterface();
    pQelREZInterface.store(made);
    _cleanup.SetInstance(made);
    return made;
  } catch (...) {
    return pQelREZInterface.load();
  }
}

void QelREZInterface::loadControllers(bool update, bool jobsOnly, bool refreshDeviceProperties) {
  QelCacheManager* cache = QelCacheManager::getInstance(true);
  unsigned long count = m_controllerCount.load();
  if (m_library.load()->getControllerCount(count).getReturn() == 0) m_controllerCount.store(count);
  count = m_controllerCount.load();

  // The SMART refresh reads the Pallex flag of the last load and keeps it.
  if (!refreshDeviceProperties) m_pallex.store(false);
  rezCIMInstanceWrapper controller;
  for (unsigned long i = 0; i < count; ++i) {
    controller.removeAllProperties();
    updateAdapterinfo(i, controller, update, jobsOnly, refreshDeviceProperties);
    if (!refreshDeviceProperties) m_pallex.store(getFeatPallex(i));
    if (jobsOnly) continue;
    CIMInstance copy = controller;
    if (i == 0) {
      std::vector<CIMInstance> only(1, copy);
      cache->swapObjectInstance(QEL_OBJ_CONTROLLER, only);
    } else {
      cache->addObjInstance(QEL_OBJ_CONTROLLER, std::move(copy));
    }
  }
  QelCacheManager::copyNewCachetoOldCache();
  QelCacheManager::reverseCacheSwapFlag();
}

namespace {

// Empties the types a refresh rebuilds; the settings (15, 16, 17) stay.
void clearForRefresh(QelCacheManager* cache, bool jobsOnly) {
  std::vector<CIMProperty> allKeys;
  if (!jobsOnly) {
    static const uint32_t kRebuiltTypes[] = {0, 2, 1, 3, 4, 6, 7, 8, 9, 10, 11, 13, 5};
    for (uint32_t type : kRebuiltTypes) cache->deleteObjectInstance(static_cast<_eQELObjectType>(type), allKeys);
    std::vector<CIMInstance> none;
    cache->swapObjectInstance(QEL_OBJ_PHYSICAL_DEVICE, none);
  }
  cache->deleteObjectInstance(QEL_OBJ_JOB, allKeys);
}

}  // namespace

uint32_t QelREZInterface::initialize(bool getLib, bool copyAgain, bool update, bool jobsOnly) {
  rezMethodTrace trace("initialize");
  {
    StorlibGuardLock guard;
    QelCacheManager* cache = QelCacheManager::getInstance(true);
    if (cache == nullptr) return REZIF_CACHE_ACCESS_FAILED;
    QelCacheManager::markLatest(cache);
    REZIF_PutSignature();
    if (!update) {
      cache->flushCache();
    } else {
      clearForRefresh(cache, jobsOnly);
    }
    if (getLib) {
      RaidMonitorService* monitor = StorageSide::raidMonitor();
      m_library.store(monitor != nullptr ? monitor->getQelLib() : nullptr);
    }
    // Without a library (never taken, or given up by terminate) nothing can
    // be counted or built.
    if (m_library.load() == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] No storage library: the cache is not loaded");
      return REZIF_NO_LIBRARY;
    }
    loadControllers(update, jobsOnly, false);
  }

  if (copyAgain) {
    try {
      QelCacheManager* cache = QelCacheManager::getInstance(true);
      if (cache == nullptr) {
        KyvLogMsg(KYV_LOG_ERROR, "Failed to acquire Cache Manager Handle!");
        return REZIF_CACHE_ACCESS_FAILED;
      }
      try {
        QelCacheManager::copyNewCachetoOldCache();
      } catch (...) {
        KyvLogMsg(KYV_LOG_ERROR, "Exception..Copy old cache to new failed");
      }
    } catch (...) {
      KyvLogMsg(KYV_LOG_ERROR, "Exception..Failed to get Cache Handles");
    }
  }

  if (m_controllerCount.load() == 0) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] No Controllers Found!");
    return StorageGateway::kNoControllers;
  }
  if (notInitialized.load()) {
    KyvLogMsg(KYV_LOG_DEBUG, "QelREZInterface::initialize() - Setting the Not Initialized to FALSE");
    notInitialized.store(false);
  }
  return REZIF_SUCCESS;
}

uint32_t QelREZInterface::terminate() {
  rezMethodTrace trace("terminate");
  // One deadline for the whole stop: each wait below draws on it, so the
  // stop returns within its bound however long a controller takes.
  const fwf::StopDeadline deadline;
  // The RAID monitor is told first to end after its pass under way: polling
  // on, it would take the guard again pass after pass, both against the
  // listener's and the processor's last passes and against the stop's own
  // wait for the guard (a look every few milliseconds), which could miss
  // every moment it is free until the deadline. The listener, the processor
  // and the housekeeping threads are then stopped, without the guard: a
  // rebuild or reload they run needs the guard to finish. The library is
  // then given up under storlibGuard, so a rebuild or method in progress
  // finishes with it and no later one starts with it. Only then is the RAID
  // monitor's thread waited for and the monitor freed, and that library
  // with it. A thread that does not end within the deadline (held in a
  // delivery, or in a long controller operation) is left to end on its own;
  // the monitor and library stay while an operation still uses them.
  RezIfEventManager* manager = RezIfEventManager::getInstance();
  if (manager != nullptr) {
    RezIfEventManager::askRaidMonitorToStop();
    manager->endEventListener(deadline);
    manager->terminateEventProcessThread(deadline);
    // Whatever the Pallex flag: a housekeeping thread left running would
    // reach the library and the cache after the provider has gone.
    if (manager->smartPropertiesRunning()) manager->terminateSmartPropertiesProcessThread(deadline);
    if (manager->jobRemoverRunning()) manager->terminateJobRemoverThread(deadline);
  }
  // A listener left inside a held delivery touches neither the library nor
  // the monitor when it comes back (its pass ends at the stop): they go
  // unless an operation still holds the guard.
  bool libraryInUse = false;
  {
    StorlibGuardLock guard(deadline);
    if (guard.held()) {
      m_library.store(nullptr);
    } else {
      libraryInUse = true;
      // A method or a re-read holds the guard past the bound (a rescan or a
      // firmware flash on a slow controller): it ends on its own thread
      // with the library, which then stays.
      KyvLogMsg(KYV_LOG_ERROR,
                "[ORUIF] The storage library's guard is still held %llu ms into the stop: the operation under way "
                "ends on its own thread, and the library stays for it",
                static_cast<unsigned long long>(deadline.elapsedMs()));
      fwf::noteOwnThreadLeft("a controller operation holding the storage library's guard");
    }
  }
  if (manager != nullptr) RezIfEventManager::stopRaidMonitor(deadline, libraryInUse);
  removeStagingDirectory();
  return REZIF_SUCCESS;
}

uint32_t QelREZInterface::registerForNotification(_eQELObjectType type, EventObserver* observer) {
  KyvLogMsg(KYV_LOG_INFO, "Plugin registration of type:%d", static_cast<int>(type));
  RezIfPluginManagr* registry = RezIfPluginManagr::getInstance();
  if (registry != nullptr) registry->pushPluginVec(type, observer);
  return REZIF_SUCCESS;
}

uint32_t QelREZInterface::REZGetSupportedRoutines(std::vector<std::string>& names) {
  names.clear();
  for (const auto& entry : m_routines) names.push_back(entry.first);
  return REZIF_SUCCESS;
}

uint32_t QelREZInterface::refreshSmartProperties() {
  StorlibGuardLock guard;
  rezMethodTrace trace("refreshSmartProperties");
  QelCacheManager* cache = QelCacheManager::getInstance(true);
  if (cache == nullptr) return REZIF_CACHE_ACCESS_FAILED;
  QelCacheManager::markLatest(cache);
  cache->flushCache();
  if (m_library.load() == nullptr) throw REZIF_NO_LIBRARY;
  loadControllers(false, false, true);
  return REZIF_SUCCESS;
}

ACCESS_NAMESPACE_END
