#pragma once
// How the framework reaches the storage side of the provider (gateway, RAID
// monitor, event manager, instance cache): through their singleton accessors,
// which the provider installs once before it starts the framework. An
// accessor that is not installed answers null, as a singleton that cannot be
// created does.

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/framework/EventManagerService.h"
#include "CIM_Providers/framework/InstanceCacheService.h"
#include "CIM_Providers/framework/RaidMonitorService.h"
#include "CIM_Providers/framework/StorageGateway.h"

CIM_FWF_NAMESPACE_BEGIN

class StorageSide {
 public:
  struct Accessors {
    StorageGateway* (*gateway)() = nullptr;
    RaidMonitorService* (*raidMonitor)() = nullptr;
    EventManagerService* (*eventManager)() = nullptr;
    // The argument chooses the repository that readers use (true).
    InstanceCacheService* (*cacheManager)(bool readers) = nullptr;
  };

  // Replaces every accessor; pass an empty set to detach.
  static void install(const Accessors& accessors);

  static StorageGateway* gateway();
  static RaidMonitorService* raidMonitor();
  static EventManagerService* eventManager();
  static InstanceCacheService* cacheManager(bool readers);
};

CIM_FWF_NAMESPACE_END
