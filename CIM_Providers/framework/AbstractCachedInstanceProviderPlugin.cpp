/*
 * Serves instance reads from the instance cache, passes property changes to the storage gateway
 * and turns storage events into CIM life-cycle indications. The view class and class prefix tell
 * the cache which objects are meant, and the key bindings of the request narrow them down. Events
 * enter through EventNotify, which drops those that cannot become an indication, and
 * deliverLifeCycleIndication builds and sends the rest. Reads and changes report a missing cache
 * or gateway by throwing, whereas the event path logs and returns. Association requests, creation
 * and deletion are handed to throwNotSupported.
 */
#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"

#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/StorageSide.h"

CIM_FWF_NAMESPACE_BEGIN

namespace {

// Includes the terminating zero, so at most 255 characters of a host name are used.
constexpr size_t kHostNameBytes = 256;
// Sent with each indication, whatever the kind of event.
constexpr uint16_t kPerceivedSeverity = 6;

// Holds a mutex for the length of a scope, so it is released on an early return or an exception as
// well.
class GuardLock {
 public:
  explicit GuardLock(KyvMutexHandle guard) : guard_(guard), locked_(KyvMutexLock(guard) == KYV_SUCCESS) {}
  ~GuardLock() {
    // A mutex that was not obtained must not be unlocked, hence the remembered result of the lock
    // call.
    if (locked_) KyvMutexUnlock(guard_);
  }
  // A copy would unlock the same mutex a second time.
  GuardLock(const GuardLock&) = delete;
  GuardLock& operator=(const GuardLock&) = delete;

 private:
  KyvMutexHandle guard_;
  bool locked_;
};

// Turns a missing cache into CIM_ERR_FAILED with the class name, so callers can use the pointer
// without testing it.
InstanceCacheService* cacheOrThrow(const CIMObjectPath& path) {
  InstanceCacheService* cache = StorageSide::cacheManager(true);
  if (cache == nullptr) {
    throw CIMException(CIM_ERR_FAILED, "Failed to retrieve objects of %s", path.getClassName().c_str());
  }
  return cache;
}

// The indication class of a kind of change; null for a kind it has none for.
const char* indicationClassOf(_eQELEventType event) {
  switch (static_cast<uint32_t>(event)) {
    case QEL_EVENT_CREATED:
      return "CIM_InstCreation";
    case QEL_EVENT_DELETED:
      return "CIM_InstDeletion";
    case QEL_EVENT_MODIFIED:
      return "CIM_InstModification";
    default:
      // Both callers take null as the sign to send nothing.
      return nullptr;
  }
}

CIMProperty stringProperty(const char* name, const std::string& value) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), false, PDT_STRING, false);
}

}  // namespace

// These leave their lists untouched; the reads below take their objects straight from the cache.
void AbstractCachedInstanceProviderPlugin::getKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) {}
void AbstractCachedInstanceProviderPlugin::getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) {}
void AbstractCachedInstanceProviderPlugin::getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>&) {}

// The key bindings must single out one object. One hit is returned, no hit leaves `out` empty
// without an error, and several hits throw CIM_ERR_KEY_NOT_PROPER.
void AbstractCachedInstanceProviderPlugin::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  InstanceCacheService* cache = cacheOrThrow(path);
  cache->getRepositoryObject(getViewClass(), getClassPrefix(), path.getKeyBindings(), false, out);
  const std::string className = path.getClassName();
  if (out.size() == 1) {
    // The instance is answered under the very path the client asked for.
    out.front().setPath(path);
    return;
  }
  if (out.empty()) {
    KyvLogMsg(KYV_LOG_DEBUG, "%s :: Empty list returned for class %s", "getCIMInstance", className.c_str());
    return;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "%s :: more than one instances returned for class %s", "getCIMInstance",
            className.c_str());
  // `out` still holds the several instances when this is thrown, so a caller must not use it after
  // the exception.
  throw CIMException(CIM_ERR_KEY_NOT_PROPER, "Key is not proper for  %s getInstance", className.c_str());
}

void AbstractCachedInstanceProviderPlugin::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out,
                                                              bool) {
  InstanceCacheService* cache = nullptr;
  // The cache is fetched under the storage-library guard; without a gateway
  // there is no guard to take.
  if (StorageGateway* gateway = StorageSide::gateway()) {
    // The guard covers just the fetching of the cache pointer. It is released at the end of this
    // block, before the objects are read.
    GuardLock lock(gateway->getStorlibGuard());
    cache = StorageSide::cacheManager(true);
  } else {
    cache = StorageSide::cacheManager(true);
  }
  // Tested after the block so that both ways of getting the cache share one check, made with the
  // guard already released.
  if (cache == nullptr) {
    throw CIMException(CIM_ERR_FAILED, "Failed to retrieve objects of %s", path.getClassName().c_str());
  }
  // A client reading the job view takes over from the listener's buffer.
  if (getViewClass() == QEL_OBJ_JOB) {
    // Done before the objects are read. A missing event manager is skipped and does not fail the
    // enumeration.
    if (EventManagerService* events = StorageSide::eventManager()) events->setQelEventBuffer(false);
  }
  cache->getRepositoryObject(getViewClass(), getClassPrefix(), path.getKeyBindings(), false, out);
  if (out.empty()) {
    KyvLogMsg(KYV_LOG_DEBUG, "%s :: Empty list returned for class %s", "enumerateInstances",
              path.getClassName().c_str());
    return;
  }
  // Each instance is given the path of the request.
  for (CIMInstance& instance : out) instance.setPath(path);
}

void AbstractCachedInstanceProviderPlugin::enumerateInstanceNames(CIMObjectPath& path,
                                                                  std::vector<CIMObjectPath>& out) {
  InstanceCacheService* cache = cacheOrThrow(path);
  std::vector<CIMInstance> found;
  // Passes true where the instance reads pass false, and collects into a local list because the
  // caller wants paths.
  cache->getRepositoryObject(getViewClass(), getClassPrefix(), path.getKeyBindings(), true, found);
  if (found.empty()) {
    KyvLogMsg(KYV_LOG_DEBUG, "%s :: Empty list returned for class %s", "enumerateInstanceNames",
              path.getClassName().c_str());
    return;
  }
  for (CIMInstance& instance : found) {
    // The path has to be set first, because the name is then read back from the instance. Names
    // are appended to `out`.
    instance.setPath(path);
    out.push_back(instance.getPath());
  }
}

// This and the next three operations do no lookup; they just give their name to throwNotSupported.
void AbstractCachedInstanceProviderPlugin::associators(CIMObjectPath&, std::string&, std::vector<CIMInstance>&,
                                                       std::string&, std::string&, std::string&, const char**) {
  throwNotSupported("associators");
}

void AbstractCachedInstanceProviderPlugin::associatorNames(CIMObjectPath&, std::string&,
                                                           std::vector<CIMObjectPath>&, std::string&, std::string&,
                                                           std::string&) {
  throwNotSupported("associatorNames");
}

void AbstractCachedInstanceProviderPlugin::references(CIMObjectPath&, const std::string&, std::vector<CIMInstance>&,
                                                      const std::string&) {
  throwNotSupported("references");
}

void AbstractCachedInstanceProviderPlugin::referencesNames(CIMObjectPath&, const std::string&, const std::string&,
                                                           std::vector<CIMObjectPath>&) {
  throwNotSupported("referencesNames");
}

// Reports the refusal as a return code and not through throwNotSupported, and leaves the output
// parameters untouched.
uint32_t AbstractCachedInstanceProviderPlugin::invokeMethod(const CIMObjectPath&, const std::string&,
                                                            const CIMMethodParam&, CIMMethodParam&) {
  return CIM_ERR_NOT_SUPPORTED;
}

// With this answer modifyInstance refuses a class that has a prefix, since it has no keys to
// address the object with.
bool AbstractCachedInstanceProviderPlugin::getViewClassKeys(CIMObjectPath&, std::vector<CIMProperty>&) {
  return false;
}

// Works in three steps: find the keys, collect the named properties, then send both to the gateway
// in one call and translate its result into a CIM error. The names are all resolved before the
// gateway is called, so a request with an unknown property changes nothing in the storage.
void AbstractCachedInstanceProviderPlugin::modifyInstance(CIMObjectPath& path, CIMInstance& instance,
                                                          std::vector<std::string>& propertyList) {
  static const char* const operation = "modifyInstance";
  const std::string className = path.getClassName();
  const std::string prefix = getClassPrefix();
  std::vector<CIMProperty> keys;
  std::vector<CIMProperty> changes;
  // Without a prefix the keys of the path are used as they are; with one, getViewClassKeys has to
  // supply the keys of the view.
  if (prefix.empty()) {
    keys = path.getKeyBindings();
  } else if (!getViewClassKeys(path, keys)) {
    KyvLogMsg(KYV_LOG_ERROR, "%s :: %s Modify Not supported", operation, className.c_str());
    throw CIMException(CIM_ERR_NOT_SUPPORTED, "%s", " :: Not supported");
  }
  for (const std::string& name : propertyList) {
    CIMProperty* property = instance.getPropertyByName(name);
    if (property == nullptr) throw CIMException(CIM_ERR_NOT_SUPPORTED, "%s", " :: Not supported");
    // The cache knows the view's properties under their prefixed names; the
    // caller's instance is renamed as well.
    if (!prefix.empty()) property->setName(prefix + name);
    changes.push_back(*property);
  }
  StorageGateway* gateway = StorageSide::gateway();
  if (gateway == nullptr) {
    // A change that never reached the storage is a failure for the client.
    KyvLogMsg(KYV_LOG_ERROR, "%s :: REZ access failed before modifying %s.", operation, className.c_str());
    throw CIMException(CIM_ERR_FAILED, "Modify Instance Failed");
  }
  // Zero means success. kChangeRefused is split below by whether a change was asked for, and other
  // values become CIM_ERR_FAILED.
  uint32_t result = gateway->modifyInstance(getViewClass(), keys, changes);
  // An instance handed back unchanged asks for no change: the storage
  // refuses it only for objects that take no change at all.
  if (result == StorageGateway::kChangeRefused && changes.empty()) {
    KyvLogMsg(KYV_LOG_ERROR, "%s :: %s takes no modification", operation, className.c_str());
    throw CIMException(CIM_ERR_NOT_SUPPORTED, "%s takes no modification", className.c_str());
  }
  // Reached just with a non-empty list of changes, so there is at least one name to report.
  if (result == StorageGateway::kChangeRefused) {
    // The client learns which of its changes were refused.
    std::string refused;
    // The gateway gives one result for the whole request, so all requested names are listed:
    // "Size" and "Name" give "Size, Name". They come from propertyList, which still has the names
    // without the prefix.
    for (const std::string& name : propertyList) refused += (refused.empty() ? "" : ", ") + name;
    KyvLogMsg(KYV_LOG_ERROR, "%s :: %s refuses the change", operation, className.c_str());
    throw CIMException(CIM_ERR_INVALID_PARAMETER, "%s takes no such change: %s", className.c_str(), refused.c_str());
  }
  if (result != 0) {
    KyvLogMsg(KYV_LOG_ERROR, "%s :: modifyInstance failed on %s with error %d", operation, className.c_str(),
              static_cast<int>(result));
    throw CIMException(CIM_ERR_FAILED, "Modify Instance Failed");
  }
}

void AbstractCachedInstanceProviderPlugin::createInstance(CIMObjectPath&, CIMInstance&) {
  throwNotSupported("createInstance");
}

void AbstractCachedInstanceProviderPlugin::deleteInstance(const CIMObjectPath&) {
  throwNotSupported("deleteInstance");
}

// With this answer deliverLifeCycleIndication stops before it builds an indication.
bool AbstractCachedInstanceProviderPlugin::getKeysFromEventKeys(std::vector<CIMProperty>&,
                                                                std::vector<CIMProperty>&) {
  return false;
}

// An empty name makes EventNotify drop the event, so a class that sends indications needs both a
// concrete class name and a key translation.
std::string AbstractCachedInstanceProviderPlugin::getConcreteClassName() { return std::string(); }

// Decides whether an event is worth an indication; the string and the last property list are not
// used.
void AbstractCachedInstanceProviderPlugin::EventNotify(_eQELObjectType type, _eQELEventType event, std::string,
                                                       std::vector<CIMProperty>& eventKeys,
                                                       std::vector<CIMProperty>&) {
  KyvLogMsg(KYV_LOG_DEBUG, "Indication received");
  const std::string concreteClass = getConcreteClassName();
  if (concreteClass.empty()) {
    KyvLogMsg(KYV_LOG_DEBUG, "getConcreteClassName: Method Not Defined");
    return;
  }
  const char* indicationClass = indicationClassOf(event);
  if (indicationClass == nullptr) {
    // An indication without a class means nothing to a client.
    KyvLogMsg(KYV_LOG_ERROR, "EventNotify :: Unknown event type %u, indication dropped",
              static_cast<unsigned>(event));
    return;
  }
  deliverLifeCycleIndication(type, event, concreteClass, eventKeys);
}

// Each missing piece, be it facade, cache, keys or object, ends the delivery with a debug message
// and no exception. Two sets of keys are in play: the event keys find the object in the cache, and
// the view keys made from them identify it to the client.
void AbstractCachedInstanceProviderPlugin::deliverLifeCycleIndication(_eQELObjectType type, _eQELEventType event,
                                                                      const std::string& concreteClass,
                                                                      std::vector<CIMProperty>& eventKeys) {
  // Looked up again because this method needs the class name itself and does not rely on its
  // caller having checked the event.
  const char* indicationClass = indicationClassOf(event);
  if (indicationClass == nullptr) return;
  char hostBuffer[kHostNameBytes] = {};
  KyvGetHostName(hostBuffer, sizeof hostBuffer);
  // The result of KyvGetHostName is not examined. The zeroed buffer gives an empty host if nothing
  // is written, and this line ends a name that fills the whole buffer.
  hostBuffer[kHostNameBytes - 1] = '\0';
  const std::string host = hostBuffer;

  FrameworkFacade* facade = FrameworkFacade::getInstance();
  if (facade == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "Framework Facade not available");
    return;
  }
  InstanceCacheService* cache = StorageSide::cacheManager(true);
  if (cache == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "Cache Manager not available");
    return;
  }
  if (eventKeys.empty()) {
    KyvLogMsg(KYV_LOG_DEBUG, "ViewClass Key corrupted");
    return;
  }
  std::vector<CIMProperty> viewKeys;
  if (!getKeysFromEventKeys(eventKeys, viewKeys)) {
    KyvLogMsg(KYV_LOG_DEBUG, "Failed to extract key Properties");
    return;
  }

  CIMInstance indication;
  indication.setPath(CIMObjectPath(host, kIndicationNamespace, indicationClass, {}));
  // Names the object the event is about, with its view keys, whereas the path of the indication
  // itself has none.
  const CIMObjectPath sourcePath(host, kIndicationNamespace, concreteClass, viewKeys);
  CIMProperty sourceHost = stringProperty("SourceInstanceHost", host);
  CIMProperty severity("PerceivedSeverity", CIMValue<unsigned short>(kPerceivedSeverity, false, false), false,
                       PDT_UINT16, false);
  CIMProperty modelPath = stringProperty("SourceInstanceModelPath", sourcePath.toString());

  // A deletion skips this block, so its indication identifies the object through
  // SourceInstanceModelPath and carries no SourceInstance.
  if (event == QEL_EVENT_CREATED || event == QEL_EVENT_MODIFIED) {
    std::vector<CIMInstance> found;
    // Asks for the object type that came with the event, not for getViewClass().
    cache->getRepositoryObject(type, getClassPrefix(), eventKeys, false, found);
    if (found.empty()) {
      KyvLogMsg(KYV_LOG_DEBUG, "Empty instance vector");
      // A creation or modification is not announced without its object, so the indication is
      // dropped if the cache no longer returns it.
      return;
    }
    // Set before the instance goes into the property below, so that the embedded object carries
    // the same path as SourceInstanceModelPath.
    found.front().setPath(sourcePath);
    indication.addProperty(CIMProperty("SourceInstance", CIMValue<CIMInstance>(found.front(), false, false), false,
                                       PDT_INSTANCE, false));
  }
  indication.addProperty(modelPath);
  indication.addProperty(sourceHost);
  indication.addProperty(severity);

  // A failed delivery is logged and not tried again.
  if (FrameworkFacade::notify(indication)) {
    KyvLogMsg(KYV_LOG_DEBUG, "Successfully Delivered Indication of classname = %s", indicationClass);
  } else {
    KyvLogMsg(KYV_LOG_ERROR, "Failed To Deliver Indication of classname = %s", indicationClass);
  }
}

CIM_FWF_NAMESPACE_END
