// A test build of the RAID provider with its real storage gateway and
// instance cache: a monitor double makes the library object over whatever
// controllers the process serves (the test's simulator), the event manager is
// a double, and the controllers' view is served by a cached plug-in.
#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "RaidLib/Util/SystemPaths.h"

using namespace CIM_NS::fwf;
using CIM_NS::access::QelCacheManager;
using CIM_NS::access::QelREZInterface;

namespace {

// Stands for the RAID monitor: its start makes the library object and
// builds the tree, as the monitor's start does; the object lives as long as
// the process.
struct MonitorDouble : RaidMonitorService {
  void start() override {
    if (library != nullptr) return;
    library = new qel::QelLib();
    library->getSystemConfig();
  }
  qel::StorLibPlugin* getQelLib() override { return library; }
  qel::QelLib* library = nullptr;
};

struct EventsDouble : EventManagerService {
  bool initEventListener() override { return true; }
  bool initEventProcessThread() override { return true; }
  void setQelEventBuffer(bool) override {}
};

// The controllers' whole cached instances (type 1, no prefix).
struct ControllerViewPlugin : AbstractCachedInstanceProviderPlugin {
  _eQELObjectType getViewClass() override { return QEL_OBJ_CONTROLLER; }
  std::string getClassPrefix() override { return ""; }
};

RaidMonitorService* monitor() {
  static MonitorDouble the;
  return &the;
}
EventManagerService* events() {
  static EventsDouble the;
  return &the;
}

__attribute__((constructor)) void installStorageTestProvider() {
  PluginRegistrationTable::setFactory("qel_controllerview", createPlugin<ControllerViewPlugin>);
  StorageSide::Accessors accessors;
  accessors.gateway = [] { return static_cast<StorageGateway*>(QelREZInterface::getInstance()); };
  accessors.raidMonitor = monitor;
  accessors.eventManager = events;
  accessors.cacheManager = QelCacheManager::cacheService;
  StorageSide::install(accessors);
}

}  // namespace

// The provider's own root (its module log and fixed paths).
extern "C" __attribute__((visibility("default"))) void cmpiTestSetRoot(const char* root) {
  CIM_NS::setSystemRoot(root);
}
