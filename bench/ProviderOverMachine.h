#pragma once
// A simulated machine with its library's tree built and the RAID provider's
// storage side (gateway, monitor stand-in, instance cache) installed over it
// under the machine's scratch root, as the provider finds it at its start.
// Going, it stops the gateway, empties both sides of the cache and resets
// the root.
#include <cstdint>

#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidLib/Util/SystemPaths.h"
#include "bench/SimulatedMachine.h"

namespace benchsupport {

class ProviderOverMachine {
 public:
  ProviderOverMachine(uint32_t controllers, uint32_t drivesPerController, uint32_t extraFeatures = 0)
      : machine_(controllers, drivesPerController, extraFeatures) {
    using namespace qel::cim::access;
    qel::cim::setSystemRoot(machine_.root());
    monitor_.library = &machine_.library();
    current() = &monitor_;
    qel::cim::fwf::StorageSide::Accessors accessors;
    accessors.gateway = [] { return static_cast<qel::cim::fwf::StorageGateway*>(QelREZInterface::getInstance()); };
    accessors.raidMonitor = [] { return static_cast<qel::cim::fwf::RaidMonitorService*>(current()); };
    accessors.cacheManager = QelCacheManager::cacheService;
    qel::cim::fwf::StorageSide::install(accessors);
  }
  ~ProviderOverMachine() {
    using namespace qel::cim::access;
    QelREZInterface::getInstance()->terminate();
    qel::cim::fwf::StorageSide::install(qel::cim::fwf::StorageSide::Accessors());
    current() = nullptr;
    QelCacheManager::getInstance(true)->flushCache();
    QelCacheManager::getInstance(false)->flushCache();
    qel::cim::setSystemRoot("");
  }
  ProviderOverMachine(const ProviderOverMachine&) = delete;
  ProviderOverMachine& operator=(const ProviderOverMachine&) = delete;

  SimulatedMachine& machine() { return machine_; }

 private:
  // Hands the gateway the machine's library, as the RAID monitor does.
  class MonitorStandIn : public qel::cim::fwf::RaidMonitorService {
   public:
    void start() override {}
    STORLIB_NS::StorLibPlugin* getQelLib() override { return library; }
    STORLIB_NS::StorLibPlugin* library = nullptr;
  };
  // The accessors are plain functions: they find the stand-in here.
  static MonitorStandIn*& current() {
    static MonitorStandIn* installed = nullptr;
    return installed;
  }

  SimulatedMachine machine_;
  MonitorStandIn monitor_;
};

}  // namespace benchsupport
