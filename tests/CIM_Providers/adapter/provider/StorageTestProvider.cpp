// A test build of the RAID provider with its real storage gateway and
// instance cache: a monitor double makes the library object over whatever
// controllers the process serves (the test's simulator), the event manager
// runs only its processor, and views of the cached objects are served by cached plug-ins;
// the controller view's methods reach the gateway's dispatch. The provider's
// own profile, host and controller classes answer beside them.
#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/hhr/HhrRegistration.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "RaidLib/Util/SystemPaths.h"

using namespace CIM_NS::fwf;
using CIM_NS::access::QelCacheManager;
using CIM_NS::access::QelREZInterface;
using CIM_NS::access::RezIfEventManager;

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

// No monitor runs, so there is no listener; the provider's own event
// processor runs the cache refreshes that methods queue, as in the provider
// (the gateway's terminate stops it).
struct EventsDouble : EventManagerService {
  bool initEventListener() override { return true; }
  bool initEventProcessThread() override {
    RezIfEventManager* manager = RezIfEventManager::getInstance();
    return manager != nullptr && manager->initEventProcessThread();
  }
  void setQelEventBuffer(bool) override {}
};

// A view of one cached object type under one property prefix.
template <_eQELObjectType Type, const char* Prefix>
struct CachedViewPlugin : AbstractCachedInstanceProviderPlugin {
  _eQELObjectType getViewClass() override { return Type; }
  std::string getClassPrefix() override { return Prefix; }
};

// A view whose methods go to the storage gateway's dispatch unchanged (path,
// name and the received arguments).
template <_eQELObjectType Type, const char* Prefix>
struct MethodViewPlugin : CachedViewPlugin<Type, Prefix> {
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override {
    QelREZInterface* gateway = QelREZInterface::getInstance();
    return gateway != nullptr ? gateway->execute(path, methodName, in, out) : 1;
  }
};

constexpr char kWhole[] = "";  // the whole cached instance
constexpr char kDiskDrive[] = "DD";
constexpr char kVolume[] = "SV";
constexpr char kPool[] = "SP";

// The classes served, each a view of the cache: the controllers' whole
// instances, and the drives, volumes, pools and fixed settings the first
// fill stores. The enclosures and their elements are the provider's
// own classes.
void registerViews() {
  PluginRegistrationTable::setFactory("qel_controllerview", createPlugin<MethodViewPlugin<QEL_OBJ_CONTROLLER, kWhole>>);
  PluginRegistrationTable::setFactory("qel_diskdriveview",
                                      createPlugin<CachedViewPlugin<QEL_OBJ_PHYSICAL_DEVICE, kDiskDrive>>);
  PluginRegistrationTable::setFactory("qel_storagevolumeview",
                                      createPlugin<CachedViewPlugin<QEL_OBJ_STORAGE_VOLUME, kVolume>>);
  PluginRegistrationTable::setFactory("qel_concretestoragepoolview",
                                      createPlugin<CachedViewPlugin<QEL_OBJ_CONCRETE_POOL, kPool>>);
  PluginRegistrationTable::setFactory("qel_primordialfixedstoragesettings",
                                      createPlugin<CachedViewPlugin<QEL_OBJ_FIXED_SETTINGS, kWhole>>);
}

RaidMonitorService* monitor() {
  static MonitorDouble the;
  return &the;
}
EventManagerService* events() {
  static EventsDouble the;
  return &the;
}

__attribute__((constructor)) void installStorageTestProvider() {
  // The test views replace the provider's own where both serve a class.
  CIM_NS::hhr::registerHhrPlugins();
  registerViews();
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
