/*
 * Routes CIM operations to the plug-in registered for a class name, hands indications to one
 * registered callback and ends the storage side at shutdown. Instance, association and method
 * calls go through route(), which asks PluginsManager for the plug-in, runs a small lambda on it
 * and logs a CIMException before throwing it on. Indications take their own path: registerForEvent
 * stores the callback, notify checks the subscription flag before using it, and deRegisterForEvent
 * clears it and waits for running deliveries. The destructor withdraws the instance, stops the
 * storage side and only then deletes the registry.
 */
#include "CIM_Providers/framework/FrameworkFacade.h"

#include <new>

#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/IndicationCallback.h"
#include "CIM_Providers/framework/PluginsManager.h"
#include "CIM_Providers/framework/SingletonCreation.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/Subscription.h"
#include "CIM_Providers/framework/os/KyvStaticMutex.h"

CIM_FWF_NAMESPACE_BEGIN

std::atomic<FrameworkFacade*> FrameworkFacade::m_ins{nullptr};
namespace {
KyvStaticMutexStorage facadeMutexStorage;
}  // namespace
// The mutex is built inside facadeMutexStorage, so the storage has to stay defined above this
// line: statics of one unit initialise in the order they are written.
KyvMutexHandle FrameworkFacade::m_mutexObject = KyvMutexInitIn(&facadeMutexStorage);
// Null means that no storage gateway is attached. stopStorageSide sets it back to null after
// terminate, whether or not that succeeded.
StorageGateway* FrameworkFacade::m_pREZInterface = nullptr;

namespace {

// Lives as long as the module: event threads may notify at any time. Its
// destructor is trivial, so the process may end while it is in use.
IndicationCallback& indicationCallback() {
  static IndicationCallback slot;
  return slot;
}

// What an operation reports when the registry is missing: a log line first
// or not, and the message of its CIMException 1.
enum class MissingRegistry {
  NamedMessage,        // "<op> :: Failed to retrieve PluginManager handle."
  LoggedNamedMessage,  // the same, logged first
  LoggedInternalError, // logged first, then "Internal Error."
  LoggedPlainMessage,  // logged first, then the message without the name
};

constexpr const char* kHandleFailure = "Failed to retrieve PluginManager handle.";

[[noreturn]] void throwMissingRegistry(const char* operation, MissingRegistry kind) {
  // NamedMessage skips this line, yet the failure still reaches the log: the exception is thrown
  // inside route's try block, whose handler logs the message. For getCIMInstance the message
  // already starts with the operation, so that line carries the name twice.
  if (kind != MissingRegistry::NamedMessage) KyvLogMsg(KYV_LOG_ERROR, "%s :: %s", operation, kHandleFailure);
  switch (kind) {
    case MissingRegistry::NamedMessage:
    case MissingRegistry::LoggedNamedMessage:
      throw CIMException(CIM_ERR_FAILED, "%s :: %s", operation, kHandleFailure);
    case MissingRegistry::LoggedInternalError:
      throw CIMException(CIM_ERR_FAILED, std::string("Internal Error."));
    case MissingRegistry::LoggedPlainMessage:
      throw CIMException(CIM_ERR_FAILED, std::string(kHandleFailure));
  }
  // Reached only if `kind` holds a value outside the enumerators. A [[noreturn]] function must not
  // run off its end, so this throw closes that path.
  throw CIMException(CIM_ERR_FAILED, std::string(kHandleFailure));
}

// Finds the plug-in for `routingName` and runs `call` on it; a CIMException
// is logged under the operation's name and thrown on unchanged.
template <typename Call>
uint32_t route(const char* operation, const std::string& routingName, MissingRegistry missing, Call call) {
  try {
    PluginsManager* registry = PluginsManager::getInstance();
    if (registry == nullptr) throwMissingRegistry(operation, missing);
    AbstractProviderPlugin* plugin = registry->getPlugin(routingName);
    // A name without a plug-in is no error here: `call` does not run, the caller's output
    // containers keep what they held, and the result is 0, the same value the lambdas of the void
    // operations return.
    if (plugin == nullptr) return 0;
    return call(*plugin);
  } catch (const CIMException& e) {
    // Only CIMException is handled; another exception type passes through without a log line. The
    // throw below builds a new exception from the code and the message, so those two are what the
    // caller gets.
    KyvLogMsg(KYV_LOG_ERROR, "%s :: %s", operation, e.getErrMessage().c_str());
    throw CIMException(e.getErrCode(), e.getErrMessage());
  }
}

}  // namespace

FrameworkFacade::FrameworkFacade() { KyvTrace("Entering FrameworkFacade::FrameworkFacade()"); }

FrameworkFacade* FrameworkFacade::getInstance() {
  // With std::nothrow a failed allocation reaches createSingleton as a null pointer instead of
  // std::bad_alloc.
  return createSingleton(m_ins, m_mutexObject, "FrameworkFacade", false,
                         [] { return new (std::nothrow) FrameworkFacade(); });
}

// Creates nothing, so the result can be null: before an instance is published, and again once the
// destructor has withdrawn it. Callers must check it.
FrameworkFacade* FrameworkFacade::existingInstance() { return m_ins.load(std::memory_order_acquire); }

bool FrameworkFacade::registerForEvent(DeliverIndication callback) {
  KyvTrace("Entering FrameworkFacade registerForEvent()");
  bool registered = false;
  // A null callback is refused and leaves one registered earlier in place; removing it is the work
  // of deRegisterForEvent.
  if (callback == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "_deliverIndication is NULL.");
  } else {
    indicationCallback().set(callback);
    KyvLogMsg(KYV_LOG_DEBUG, "CALLBACK REGISTRATION Successful.");
    registered = true;
  }
  KyvTrace("Exiting FrameworkFacade registerForEvent()");
  return registered;
}

bool FrameworkFacade::deRegisterForEvent() {
  KyvTrace("Entering FrameworkFacade deRegisterForEvent()");
  // The seconds are widened to 64 bits before the multiplication; a drain of 2 seconds becomes
  // 2000 ms. A false result means that a delivery was still inside the callback when the wait
  // ended, so whatever that delivery uses has to stay alive.
  const bool idle = indicationCallback().clear(static_cast<uint64_t>(kDeliveryDrainSeconds) * 1000u);
  if (!idle) {
    KyvLogMsg(KYV_LOG_ERROR,
              "FrameworkFacade::deRegisterForEvent -> Indication deliveries still held by the CIM server after %u "
              "seconds",
              static_cast<unsigned>(kDeliveryDrainSeconds));
  }
  KyvTrace("Exiting FrameworkFacade deRegisterForEvent()");
  return idle;
}

// joinEventThread reads 0 as "not inside a delivery" and measures other values against
// clockMonotonicMs() to decide when to give a held thread up.
uint64_t FrameworkFacade::deliveringSinceMs(uint64_t thread) { return indicationCallback().deliveringSinceMs(thread); }

bool FrameworkFacade::notify(CIMInstance indication) {
  KyvTrace("Entering FrameworkFacade notify()");
  // Checked before the callback is touched: without a subscription the indication is dropped, not
  // queued, and the caller gets false.
  if (!m_subscription.load()) {
    KyvLogMsg(KYV_LOG_ERROR, "*###* Unable to deliver indication since no client subscription present");
    return false;
  }
  // Tells two kinds of failure apart. When it stays false no callback ran, and the method leaves
  // with a trace only; when it is true and `delivered` is false, the callback ran and failed,
  // which is logged as an error.
  bool called = false;
  const bool delivered = indicationCallback().deliver(indication, called);
  if (!called) {
    KyvTrace("Exiting FrameworkFacade notify()");
    return false;
  }
  if (delivered) {
    KyvLogMsg(KYV_LOG_INFO, "FrameworkFacade::notify -> Successfully Delivered Indication");
    return true;
  }
  KyvLogMsg(KYV_LOG_ERROR, "FrameworkFacade::notify -> Failed To Deliver Indication");
  return false;
}

void FrameworkFacade::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  route("getCIMInstance", path.getClassName(), MissingRegistry::NamedMessage, [&](AbstractProviderPlugin& plugin) {
    plugin.getCIMInstance(path, out);
    return 0u;
  });
}

void FrameworkFacade::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  route("enumerateInstances", path.getClassName(), MissingRegistry::NamedMessage,
        [&](AbstractProviderPlugin& plugin) {
          plugin.enumerateInstances(path, out, false);
          return 0u;
        });
}

void FrameworkFacade::enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) {
  // With no registry the client sees just "Internal Error."; the missing handle is named in the
  // log alone.
  route("enumerateInstanceNames", path.getClassName(), MissingRegistry::LoggedInternalError,
        [&](AbstractProviderPlugin& plugin) {
          plugin.enumerateInstanceNames(path, out);
          return 0u;
        });
}

void FrameworkFacade::modifyInstance(CIMObjectPath& path, CIMInstance& instance,
                                     std::vector<std::string>& propertyList) {
  route("modifyInstance", path.getClassName(), MissingRegistry::LoggedNamedMessage,
        [&](AbstractProviderPlugin& plugin) {
          plugin.modifyInstance(path, instance, propertyList);
          return 0u;
        });
}

void FrameworkFacade::createInstance(CIMObjectPath& path, CIMInstance& instance) {
  route("createInstance", path.getClassName(), MissingRegistry::LoggedNamedMessage,
        [&](AbstractProviderPlugin& plugin) {
          plugin.createInstance(path, instance);
          return 0u;
        });
}

void FrameworkFacade::deleteInstance(const CIMObjectPath& path) {
  route("deleteInstance", path.getClassName(), MissingRegistry::LoggedNamedMessage,
        [&](AbstractProviderPlugin& plugin) {
          plugin.deleteInstance(path);
          return 0u;
        });
}

void FrameworkFacade::associators(CIMObjectPath& path, std::string& assocClass, std::vector<CIMInstance>& out,
                                  std::string& role, std::string& resultRole, std::string& resultClass,
                                  const char** propertyList) {
  // The association class picks the plug-in, not the class in `path`, which names the object whose
  // partners are wanted. One call therefore reaches one association plug-in at most.
  route("associators", assocClass, MissingRegistry::LoggedPlainMessage, [&](AbstractProviderPlugin& plugin) {
    plugin.associators(path, assocClass, out, role, resultRole, resultClass, propertyList);
    return 0u;
  });
}

void FrameworkFacade::associatorsNames(CIMObjectPath& path, std::string& assocClass,
                                       std::vector<CIMObjectPath>& out, std::string& role, std::string& resultRole,
                                       std::string& resultClass) {
  route("associatorsNames", assocClass, MissingRegistry::LoggedNamedMessage, [&](AbstractProviderPlugin& plugin) {
    plugin.associatorNames(path, assocClass, out, role, resultRole, resultClass);
    return 0u;
  });
}

void FrameworkFacade::references(CIMObjectPath& path, const std::string& resultClass, const std::string& role,
                                 std::vector<CIMInstance>& out) {
  // For references the result class is the association class itself, so it is the routing name
  // here and in referencesNames.
  route("references", resultClass, MissingRegistry::LoggedNamedMessage, [&](AbstractProviderPlugin& plugin) {
    plugin.references(path, resultClass, out, role);
    return 0u;
  });
}

void FrameworkFacade::referencesNames(CIMObjectPath& path, const std::string& resultClass, const std::string& role,
                                      std::vector<CIMObjectPath>& out) {
  route("referencesNames", resultClass, MissingRegistry::LoggedNamedMessage, [&](AbstractProviderPlugin& plugin) {
    // `role` comes before `out` here, the reverse of plugin.references above.
    plugin.referencesNames(path, resultClass, role, out);
    return 0u;
  });
}

uint32_t FrameworkFacade::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                       const CIMMethodParam& in, CIMMethodParam& out) {
  KyvTrace("Entering FrameworkFacade invokeMethod()");
  // The one routed call whose number matters: the plug-in's return value comes back through route
  // unchanged. If route throws, the exit trace below is skipped.
  uint32_t result = route("invokeMethod", path.getClassName(), MissingRegistry::LoggedNamedMessage,
                          [&](AbstractProviderPlugin& plugin) { return plugin.invokeMethod(path, methodName, in, out); });
  KyvTrace("Exiting FrameworkFacade invokeMethod()");
  return result;
}

AbstractProviderPlugin* FrameworkFacade::getPlugIn(const std::string& className) {
  try {
    PluginsManager* registry = PluginsManager::getInstance();
    if (registry == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "Failed to get PlugManager Object");
      // Thrown inside this method's own try block, so the handler below catches it, adds a second
      // log line and throws it on with the same code and message.
      throw CIMException(CIM_ERR_FAILED, std::string("Failed to get PlugManager Object"));
    }
    // The name is lowered before the lookup, "CIM_Foo" becoming "cim_foo", whereas route passes
    // its name on as given.
    return registry->getPlugin(CommonFunctions::toLower(className));
  } catch (const CIMException& e) {
    KyvLogMsg(KYV_LOG_ERROR, "Got exception while getting PlugManager Object");
    KyvTrace("Exiting FrameworkFacade getPlugIn()");
    throw CIMException(e.getErrCode(), e.getErrMessage());
  }
}

void FrameworkFacade::getAntecedentAndDependentNames(std::string className, std::string& antecedent,
                                                     std::string& dependent) {
  PluginsManager* registry = PluginsManager::getInstance();
  if (registry == nullptr) return;
  // dynamic_cast of a null pointer gives null, so an unknown class and a plug-in that is no
  // association end the same way: both output strings keep their old values.
  auto* association = dynamic_cast<AbstractAssociationProviderPlugin*>(registry->getPlugin(className));
  if (association == nullptr) return;
  try {
    // Set before getDependent runs; if that call throws, `antecedent` already holds the new value
    // while `dependent` is unchanged.
    antecedent = association->getAntecedent();
    dependent = association->getDependent();
  } catch (const CIMException& e) {
    throw CIMException(e.getErrCode(), e.getErrMessage());
  }
}

void FrameworkFacade::getAllPluginNames(std::vector<std::string>& names, std::string nameSpace) {
  PluginsManager* registry = PluginsManager::getInstance();
  if (registry == nullptr) return;
  // Replaces the list instead of adding to it; without a registry the caller's list is left as it
  // was.
  names = registry->getPluginNames(nameSpace);
}

void FrameworkFacade::stopStorageSide() {
  // The exchange lets just the first caller go on, so an explicit stop followed by the destructor
  // terminates the gateway once. The flag is raised before the work starts: a second caller
  // returning here cannot take it that the stop has finished.
  if (m_storageStopped.exchange(true)) return;
  if (m_pREZInterface == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "FrameworkFacade :: Failed to retrieve REZIF instance.");
    return;
  }
  // A failed terminate is logged and not tried again, since the flag is already raised and the
  // pointer is cleared next.
  if (m_pREZInterface->terminate() != 0) KyvLogMsg(KYV_LOG_ERROR, "FrameworkFacade :: Failed to terminate REZIF");
  m_pREZInterface = nullptr;
}

FrameworkFacade::~FrameworkFacade() {
  KyvTrace("Entering FrameworkFacade::~FrameworkFacade()");
  // A later getInstance makes a new facade instead of reaching this one.
  if (KyvMutexLock(m_mutexObject) == KYV_SUCCESS) {
    FrameworkFacade* expected = this;
    // Clears the pointer only while it still names this object, so an instance published in its
    // place would not be withdrawn.
    m_ins.compare_exchange_strong(expected, nullptr);
    KyvMutexUnlock(m_mutexObject);
  }
  // Does nothing if the stop was already made. It must come before the registry is deleted,
  // because event threads still running could reach its plug-ins.
  stopStorageSide();
  // The event threads are stopped: no one reaches a plug-in any more.
  if (PluginsManager* registry = PluginsManager::getInstance()) {
    delete registry;
  } else {
    KyvLogMsg(KYV_LOG_ERROR, "~FrameworkFacade :: Failed to get PluginsManager instance");
  }
  KyvTrace("Exiting ~FrameworkFacade()");
}

CIM_FWF_NAMESPACE_END
