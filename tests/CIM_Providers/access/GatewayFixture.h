#pragma once
// The storage gateway over the simulated controllers: a RAID library object
// whose tree is built, a monitor double that hands it over, the storage side
// installed with the real gateway and cache, both cache sides emptied and
// the module log read back.

#include <vector>

#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "tests/CIM_Providers/access/AccessTestSupport.h"
#include "tests/CIM_Providers/access/SimulatedControllers.h"

namespace accesstest {

// Stands for the RAID monitor: holds a library object with a built tree.
class MonitorDouble : public RaidMonitorService {
 public:
  void start() override {}
  STORLIB_NS::StorLibPlugin* getQelLib() override { return library; }
  STORLIB_NS::StorLibPlugin* library = nullptr;
};

inline MonitorDouble*& installedMonitor() {
  static MonitorDouble* monitor = nullptr;
  return monitor;
}

class GatewayTest : public ::testing::Test {
 protected:
  explicit GatewayTest(const STORLIB_NS::rezsim::SimScenario& scenario = STORLIB_NS::rezsim::SimScenario::bothProfiles())
      : controllers_(scenario) {
    monitor_.library = &controllers_.library();
    installedMonitor() = &monitor_;
    StorageSide::Accessors accessors;
    accessors.gateway = [] { return static_cast<StorageGateway*>(QelREZInterface::getInstance()); };
    accessors.raidMonitor = [] { return static_cast<RaidMonitorService*>(installedMonitor()); };
    accessors.cacheManager = QelCacheManager::cacheService;
    StorageSide::install(accessors);
    buildingSide().flushCache();
    readingSide().flushCache();
    markReadingSideLatest();
    log.reset();
  }
  ~GatewayTest() override {
    gateway().terminate();
    StorageSide::install(StorageSide::Accessors());
    installedMonitor() = nullptr;
    readingSide().flushCache();
    buildingSide().flushCache();
  }

  static QelREZInterface& gateway() { return *QelREZInterface::getInstance(); }
  // As at the provider's start, the side that readers get is the one a copy
  // starts from (asking for the building side marks that one instead).
  static void markReadingSideLatest() {
    QelCacheManager::reverseCacheSwapFlag();
    buildingSide();
    QelCacheManager::reverseCacheSwapFlag();
  }
  // A refresh as the event processor runs it, on the cache's updating thread.
  static uint32_t refresh(bool jobsOnly) {
    QelCacheManager::initCacheUpdate();
    const uint32_t result = gateway().initialize(false, false, true, jobsOnly);
    QelCacheManager::exitCacheUpdate();
    return result;
  }
  // The instances of a type on one side, in stored order.
  static std::vector<CIMInstance> instancesOf(QelCacheManager& side, uint32_t type) {
    std::vector<CIMInstance> out;
    side.getRepositoryObject(typeOf(type), "", {}, false, out);
    return out;
  }
  static std::string csName(CIMInstance instance) {
    CIMProperty* name = instance.getPropertyByName("CSName");
    return name != nullptr ? firstString(*name) : std::string();
  }
  // The controller of that index on the library's live tree.
  STORLIB_NS::QelAdapter* controller(unsigned long index) {
    return static_cast<STORLIB_NS::QelAdapter*>(controllers_.library().getAdapter(index));
  }
  std::string errorLog() const { return controllers_.errorLog(); }

  LogCapture log;
  SimulatedControllers controllers_;
  MonitorDouble monitor_;
};

}  // namespace accesstest
