/*
 * Keeps lists of observers by object type and calls them when an object of their type appears,
 * disappears or changes. Observers enter through pushPluginVec, and listOf picks the list for
 * registering, peeking and delivering alike. The typed deliver methods put together the keys that
 * identify the object, except for jobs, whose keys come from the caller, and pass them on to
 * deliver, which calls the observers one after another on the caller's thread. One mutex covers
 * the creation of the single registry and its lists, but is not held while observers run. The
 * lists hold plain pointers, so an observer must live as long as a delivery can reach it.
 */
#include "CIM_Providers/access/events/RezIfPluginManagr.h"

#include <atomic>
#include <new>

#include "CIM_Providers/access/instances/CacheLookups.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/TeardownGate.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// The pointer getInstance reads without the mutex; the one that release deletes is kept apart in
// `owned`.
std::atomic<RezIfPluginManagr*> sRezPluginManager{nullptr};

// What the cleanup below owns. Plain data: a release that a teardown holds
// back past static destruction still finds it.
struct RegistryOwnership {
  KyvMutexHandle mutex = nullptr;
  RezIfPluginManagr* registry = nullptr;
};
RegistryOwnership owned;

// Made at load: the registry mutex, and no registry; at unload or the
// process's end, once no provider teardown uses them (TeardownGate), it
// deletes the registry and the mutex.
class RezIfPluginManagrCleanup {
 public:
  RezIfPluginManagrCleanup() { owned.mutex = KyvMutexInit(); }
  ~RezIfPluginManagrCleanup() { TeardownGate::ofModule().releaseWhenIdle(&release, &owned); }
  RezIfPluginManagrCleanup(const RezIfPluginManagrCleanup&) = delete;
  RezIfPluginManagrCleanup& operator=(const RezIfPluginManagrCleanup&) = delete;

  KyvMutexHandle mutex() const { return owned.mutex; }
  void SetObject(RezIfPluginManagr* registry) {
    // Keeps the first registry given. getInstance calls this under the mutex, and only when none
    // is published.
    if (owned.registry == nullptr) owned.registry = registry;
  }

 private:
  static void release(void* ownership) {
    auto* what = static_cast<RegistryOwnership*>(ownership);
    // Withdrawn before the delete, so that getInstance's first look no longer finds a registry
    // that is being destroyed.
    sRezPluginManager.store(nullptr);
    delete what->registry;
    what->registry = nullptr;
    KyvMutexDelete(&what->mutex);
  }
};

RezIfPluginManagrCleanup cleanup;

// Holds the registry mutex for a scope and remembers whether locking worked, so that the
// destructor unlocks only what was really taken.
class RegistryLock {
 public:
  RegistryLock() : m_held(KyvMutexLock(cleanup.mutex()) == KYV_SUCCESS) {}
  ~RegistryLock() {
    if (m_held) KyvMutexUnlock(cleanup.mutex());
  }
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;
  bool held() const { return m_held; }

 private:
  bool m_held;
};

CIMProperty stringKey(const std::string& name, const std::string& value, bool viewKey) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), true, PDT_STRING, viewKey);
}

}  // namespace

RezIfPluginManagr* RezIfPluginManagr::getInstance() {
  RezIfPluginManagr* registry = sRezPluginManager.load();
  if (registry != nullptr) return registry;
  RegistryLock lock;
  if (!lock.held()) return nullptr;
  // A second look under the mutex, since another thread may have made the registry after the first
  // one.
  registry = sRezPluginManager.load();
  if (registry == nullptr) {
    registry = new (std::nothrow) RezIfPluginManagr();
    // Nothing has been stored at this point, so a later call tries the allocation again.
    if (registry == nullptr) return nullptr;
    // Ownership is recorded before the pointer is published, so no caller gets a registry that
    // release would not delete.
    cleanup.SetObject(registry);
    sRezPluginManager.store(registry);
  }
  return registry;
}

// Returns a pointer to the registry's own list, not a copy, so it is to be used only while the
// registry mutex is held. Null stands for a type without a list.
std::vector<EventObserver*>* RezIfPluginManagr::listOf(_eQELObjectType type) {
  switch (static_cast<uint32_t>(type)) {
    case QEL_OBJ_PHYSICAL_DEVICE:
      return &m_diskDrives;
    case QEL_OBJ_CONCRETE_POOL:
      return &m_concretePools;
    case QEL_OBJ_CONTROLLER:
      return &m_controllers;
    case QEL_OBJ_ENCLOSURE:
      return &m_enclosures;
    case QEL_OBJ_SES_ELEMENT:
      return &m_sesElements;
    case QEL_OBJ_JOB:
      return &m_jobs;
    default:
      return nullptr;
  }
}

bool RezIfPluginManagr::pushPluginVec(_eQELObjectType type, EventObserver* observer) {
  KyvLogMsg(KYV_LOG_INFO, "Push Plugin registration of type:%d", static_cast<int>(type));
  RegistryLock lock;
  std::vector<EventObserver*>* list = listOf(type);
  if (list == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Non Supported type of plugin reg received:%d", static_cast<int>(type));
    return false;
  }
  // Duplicates are not looked for: an observer registered twice for a type is called twice for
  // each event. It must not be null, since deliver calls through every pointer in the list.
  list->push_back(observer);
  return true;
}

bool RezIfPluginManagr::peekPluginVec(_eQELObjectType type, const int& index, EventObserver*) {
  RegistryLock lock;
  std::vector<EventObserver*>* list = listOf(type);
  if (list == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Non Supported type of plugin:%d", static_cast<int>(type));
    return false;
  }
  // Only tells whether the position is taken; the observer argument is not used. With two
  // observers registered, 0 and 1 give true, while 2 and -1 give false without a log line.
  return index >= 0 && static_cast<size_t>(index) < list->size();
}

void RezIfPluginManagr::deliver(const char* operation, _eQELObjectType type, _eQELEventType event,
                                std::vector<CIMProperty>& keys, std::vector<CIMProperty>& properties) {
  traceLine(kTraceEnterSmis, operation);
  char stamp[32] = {};
  // Taken once before the loop, so every observer of this event gets the same time.
  KyvGetLocalTime(stamp, 1);
  const std::string timeStamp(stamp);
  // Observers are called from a copy of the list taken under the mutex, so a
  // registration on another thread never moves the list under a delivery.
  std::vector<EventObserver*> observers;
  {
    RegistryLock lock;
    // For a type without a list the copy stays empty, and the delivery ends without calling anyone
    // or logging an error.
    if (const std::vector<EventObserver*>* list = listOf(type)) observers = *list;
  }
  // Calls follow the order of registration. An observer registered during this loop is not in the
  // copy and hears of the next event first.
  for (EventObserver* observer : observers) observer->EventNotify(type, event, timeStamp, keys, properties);
  traceLine(kTraceExitSmis, operation);
}

void RezIfPluginManagr::deliverPdEventToPlugins(_eQELEventType event, const unsigned int& controller,
                                                const unsigned int& channel, const unsigned int& device,
                                                const std::vector<CIMProperty>& properties) {
  std::vector<CIMProperty> keys = {
      stringKey("DDDeviceID",
                deviceKey(static_cast<int>(controller), static_cast<int>(channel), static_cast<int>(device)), true)};
  // Copied because deliver takes a vector it may change, while the caller's is const; the other
  // deliver methods with const properties do the same.
  std::vector<CIMProperty> changes = properties;
  deliver("deliverPdEventToPlugins", QEL_OBJ_PHYSICAL_DEVICE, event, keys, changes);
}

void RezIfPluginManagr::deliverContainerEventToPlugins(_eQELEventType event, const unsigned int& controller,
                                                       const unsigned int& logicalDrive,
                                                       const std::vector<CIMProperty>& properties) {
  // Logical drive events go to the observers of concrete pools, with a single key made from the
  // controller and drive numbers.
  std::vector<CIMProperty> keys = {stringKey(
      "SPInstanceID", logicalDriveKey(static_cast<int>(controller), static_cast<int>(logicalDrive)), false)};
  std::vector<CIMProperty> changes = properties;
  deliver("deliverContainerEventToPlugins", QEL_OBJ_CONCRETE_POOL, event, keys, changes);
}

void RezIfPluginManagr::deliverAdapterEventToPlugins(_eQELEventType event, const unsigned int& controller,
                                                     const std::vector<CIMProperty>& properties) {
  // Controller 0 gives the key value "qelController_0".
  std::vector<CIMProperty> keys = {stringKey("CSName", "qelController_" + std::to_string(static_cast<int>(controller)), false)};
  std::vector<CIMProperty> changes = properties;
  deliver("deliverAdapterEventToPlugins", QEL_OBJ_CONTROLLER, event, keys, changes);
}

void RezIfPluginManagr::deliverEnclEventToPlugins(_eQELEventType event, std::string tag,
                                                  const std::vector<CIMProperty>& properties) {
  std::vector<CIMProperty> keys = {stringKey("Tag", tag, true), stringKey("CreationClassName", "QEL_Enclosure", true)};
  std::vector<CIMProperty> changes = properties;
  deliver("deliverEnclEventToPlugins", QEL_OBJ_ENCLOSURE, event, keys, changes);
}

void RezIfPluginManagr::deliverSESElementEventToPlugins(_eQELEventType event, std::string deviceId,
                                                        const std::vector<CIMProperty>& properties) {
  // The system name is derived from the device id: the parts at positions 1 and 3, as
  // getStringAtPosition counts them between underscores, joined by an underscore. An id built in
  // another way would give observers a wrong SystemName key.
  const std::string systemName = CommonFunctions::getStringAtPosition(deviceId, 1, '_') + "_" +
                                 CommonFunctions::getStringAtPosition(deviceId, 3, '_');
  std::vector<CIMProperty> keys = {stringKey("DeviceID", deviceId, true),
                                   stringKey("CreationClassName", "QEL_SESElement", true),
                                   stringKey("SystemCreationClassName", "QEL_EnclosureChasis", true),
                                   stringKey("SystemName", systemName, true)};
  std::vector<CIMProperty> changes = properties;
  deliver("deliverSESElementEventToPlugins", QEL_OBJ_SES_ELEMENT, event, keys, changes);
}

void RezIfPluginManagr::deliverJobProgressEventToPlugins(_eQELEventType event, std::vector<CIMProperty>& keys,
                                                         std::vector<CIMProperty>& properties) {
  // Both vectors are the caller's own and are passed on without a copy, so the caller has to
  // supply the complete keys of the job.
  deliver("deliverJobProgressEventToPlugins", QEL_OBJ_JOB, event, keys, properties);
}

ACCESS_NAMESPACE_END
