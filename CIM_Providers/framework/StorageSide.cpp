/*
 * Keeps one atomic function pointer per storage-side singleton and forwards each lookup through
 * it. A lookup calls the installed accessor anew and caches no object here, so what it answers is
 * decided by that accessor at that moment. Before an install, lookups answer null.
 */
#include "CIM_Providers/framework/StorageSide.h"

#include <atomic>

CIM_FWF_NAMESPACE_BEGIN

namespace {

// Each accessor is read by request and event threads; installing happens
// before start-up, but atomics keep a late install well defined.
std::atomic<StorageGateway* (*)()> g_gateway{nullptr};
std::atomic<RaidMonitorService* (*)()> g_raidMonitor{nullptr};
std::atomic<EventManagerService* (*)()> g_eventManager{nullptr};
std::atomic<InstanceCacheService* (*)(bool)> g_cacheManager{nullptr};

}  // namespace

void StorageSide::install(const Accessors& accessors) {
  g_gateway.store(accessors.gateway);
  g_raidMonitor.store(accessors.raidMonitor);
  g_eventManager.store(accessors.eventManager);
  g_cacheManager.store(accessors.cacheManager);
}

StorageGateway* StorageSide::gateway() {
  // One load into a local: the null test and the call use the same pointer even if install
  // replaces it in between.
  auto get = g_gateway.load();
  return get != nullptr ? get() : nullptr;
}

RaidMonitorService* StorageSide::raidMonitor() {
  auto get = g_raidMonitor.load();
  return get != nullptr ? get() : nullptr;
}

EventManagerService* StorageSide::eventManager() {
  auto get = g_eventManager.load();
  return get != nullptr ? get() : nullptr;
}

InstanceCacheService* StorageSide::cacheManager(bool readers) {
  auto get = g_cacheManager.load();
  return get != nullptr ? get(readers) : nullptr;
}

CIM_FWF_NAMESPACE_END
