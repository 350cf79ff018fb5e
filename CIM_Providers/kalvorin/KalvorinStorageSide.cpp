// The RAID provider library's storage side: when the library is loaded it
// installs the real storage gateway, instance cache, event manager and RAID
// monitor, which the framework's start-up then brings up in its order.
#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/monitor/holder/QELRaidEventMonitor.h"

namespace {

using namespace CIM_NS::fwf;

__attribute__((constructor)) void installKalvorinStorageSide() {
  StorageSide::Accessors accessors;
  accessors.gateway = [] { return static_cast<StorageGateway*>(CIM_NS::access::QelREZInterface::getInstance()); };
  accessors.raidMonitor = [] {
    return static_cast<RaidMonitorService*>(CIM_NS::QELRaidEventMonitor::getInstance());
  };
  accessors.eventManager = [] {
    return static_cast<EventManagerService*>(CIM_NS::access::RezIfEventManager::getInstance());
  };
  accessors.cacheManager = CIM_NS::access::QelCacheManager::cacheService;
  StorageSide::install(accessors);
}

}  // namespace
