// The provider's CMPI face: the four exported factories, their static MI
// objects and function tables, the entry functions the object manager calls
// through them, and the reference-counted start and stop of the provider.
// No exception ever leaves an entry.
#include <atomic>
#include <exception>
#include <string>

#include "CIM_Providers/adapter/CMPIAdapter.h"

#define CMPI_PROVIDER_EXPORT extern "C" __attribute__((visibility("default")))

CIM_ADAPTER_NAMESPACE_BEGIN

namespace {

// Module state; the lock guards the count, the flags and the start and stop.
std::atomic<const CMPIBroker*> g_Broker{nullptr};
std::atomic<const CMPIContext*> g_Context{nullptr};
int32_t refCnt = 0;
bool init = false;
bool cleanup = false;
KyvMutexHandle mutexObject = KyvMutexInit();

constexpr const char* kInvalid = "The input parameters are invalid";

template <typename T>
bool handle(const T* object) {
  return object != nullptr && object->hdl != nullptr;
}
bool text(const char* value) { return value != nullptr && *value != '\0'; }

void traceLine(const char* prefix, const char* entry) { KyvTrace((std::string(prefix) + entry + "()").c_str()); }

// The adapter for a request, found through its published pointer without a
// lock; none after the provider has been torn down.
CMPIAdapter* adapterFor(CMPIStatus& status) {
  CMPIAdapter* adapter = CMPIAdapter::published();
  if (adapter == nullptr) adapter = CMPIAdapter::getInstance();
  if (adapter == nullptr) {
    KyvLogMsg(KYV_LOG_FATAL, "Failed to get CMPIAdapter singleton instance");
    setRequestStatus(&status, g_Broker.load(), CMPI_RC_ERR_FAILED, "Failed to get CMPIAdapter singleton instance");
  }
  return adapter;
}

// One operation entry: trace, checks, adapter, forward, failure line, trace.
// `invalidNote` is logged just before the invalid-arguments line.
template <typename Forward>
CMPIStatus operationEntry(const char* entry, const char* operation, bool argumentsValid, Forward forward,
                          const char* invalidNote = nullptr) {
  CMPIStatus status{CMPI_RC_OK, nullptr};
  try {
    traceLine("Entering CMPIMI ", entry);
    if (!argumentsValid) {
      if (invalidNote != nullptr) KyvLogMsg(KYV_LOG_INFO, "%s", invalidNote);
      KyvLogMsg(KYV_LOG_INFO, "%s", kInvalid);
      setRequestStatus(&status, g_Broker.load(), CMPI_RC_ERR_INVALID_PARAMETER, kInvalid);
      traceLine("Exiting CMPIMI ", entry);
      return status;
    }
    if (operation != nullptr) {
      CMPIAdapter* adapter = adapterFor(status);
      if (adapter != nullptr) {
        forward(*adapter, g_Broker.load(), &status);
        if (status.rc != CMPI_RC_OK) {
          KyvLogMsg(KYV_LOG_ERROR, "%s operation failed,                 refer previous log lines for reason",
                    operation);
        }
      }
    }
    traceLine("Exiting CMPIMI ", entry);
  } catch (...) {
    status = CMPIStatus{CMPI_RC_ERR_FAILED, nullptr};
    setRequestStatus(&status, g_Broker.load(), CMPI_RC_ERR_FAILED, "Failed : Unknown Error");
  }
  return status;
}

// The decision is taken under the lock, the teardown after it: the teardown
// waits for deliveries and joins event threads, which must not wait for a
// lock held here.
void CommonCleanup(const void* mi, const CMPIContext* context, CMPIStatus& status) {
  if (KyvMutexLock(mutexObject) != KYV_SUCCESS) return;
  refCnt -= 1;
  KyvLogMsg(KYV_LOG_DEBUG, "Ref count at cleanup = %d", refCnt);
  if (refCnt != 0 || cleanup) {
    KyvMutexUnlock(mutexObject);
    KyvLogMsg(KYV_LOG_INFO, "Provider CleanUp already done");
    return;
  }
  if (mi == nullptr || !handle(context)) {
    KyvLogMsg(KYV_LOG_INFO, "%s", kInvalid);
    setRequestStatus(&status, g_Broker.load(), CMPI_RC_OK, "Warning : The input parameters are invalid");
  }
  // Set first, so a late factory call finds the provider torn down and does
  // nothing. The lock stays for the rest of the module's life.
  cleanup = true;
  KyvMutexUnlock(mutexObject);
  CMPIAdapter::deleteInstance();
}

CMPIStatus cleanupEntry(const char* entry, const void* mi, const CMPIContext* context, CMPIBoolean terminating) {
  CMPIStatus status{CMPI_RC_OK, nullptr};
  try {
    traceLine("Entering CMPIMI ", entry);
    if (terminating) {
      KyvTrace("CleanUp routein called due to cimserver shutdown");
      CommonCleanup(mi, context, status);
    } else {
      KyvTrace("CleanUp routein called due to inactivity of provider and zero indication subscription");
      KyvTrace("Preventing provider from unloading this time");
      status = CMPIStatus{CMPI_RC_NEVER_UNLOAD, nullptr};
    }
    traceLine("Exiting CMPIMI ", entry);
  } catch (...) {
    status = CMPIStatus{CMPI_RC_ERR_FAILED, nullptr};
  }
  return status;
}

// --- instance MI --------------------------------------------------------------

CMPIStatus QelCmpiMICleanup(CMPIInstanceMI* mi, const CMPIContext* ctx, CMPIBoolean terminating) {
  return cleanupEntry("QelCmpiMICleanup", mi, ctx, terminating);
}

CMPIStatus QelCmpiMIEnumInstanceNames(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                      const CMPIObjectPath* op) {
  return operationEntry(
      "QelCmpiMIEnumInstanceNames", "EnumInstanceNames", mi != nullptr && handle(ctx) && handle(rslt) && handle(op),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) { a.EnumInstanceNames(mi, ctx, rslt, op, b, s); });
}

CMPIStatus QelCmpiMIEnumInstances(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                  const CMPIObjectPath* op, const char** properties) {
  return operationEntry("QelCmpiMIEnumInstances", "EnumInstances",
                        mi != nullptr && handle(ctx) && handle(rslt) && handle(op),
                        [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
                          a.EnumInstances(mi, ctx, rslt, op, properties, b, s);
                        });
}

CMPIStatus QelCmpiMIGetInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                const CMPIObjectPath* op, const char** properties) {
  return operationEntry(
      "QelCmpiMIGetInstance", "GetInstance", mi != nullptr && handle(ctx) && handle(rslt) && handle(op),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) { a.GetInstance(mi, ctx, rslt, op, properties, b, s); });
}

CMPIStatus QelCmpiMICreateInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                   const CMPIObjectPath* op, const CMPIInstance* inst) {
  return operationEntry(
      "QelCmpiMICreateInstance", "CreateInstance",
      mi != nullptr && handle(ctx) && handle(rslt) && handle(op) && handle(inst),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) { a.CreateInstance(mi, ctx, rslt, op, inst, b, s); });
}

// Every pointer the modification reads is checked; a null property list means
// every property.
CMPIStatus QelCmpiMIModifyInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                   const CMPIObjectPath* op, const CMPIInstance* inst, const char** properties) {
  return operationEntry(
      "QelCmpiMIModifyInstance", "ModifyInstance",
      mi != nullptr && handle(ctx) && handle(rslt) && handle(op) && handle(inst),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
        a.ModifyInstance(mi, ctx, rslt, op, inst, properties, b, s);
      });
}

CMPIStatus QelCmpiMIDeleteInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                   const CMPIObjectPath* op) {
  return operationEntry(
      "QelCmpiMIDeleteInstance", "DeleteInstance", mi != nullptr && handle(ctx) && handle(rslt) && handle(op),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) { a.DeleteInstance(mi, ctx, rslt, op, b, s); });
}

CMPIStatus QelCmpiMIExecQuery(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                              const CMPIObjectPath* op, const char* query, const char* lang) {
  return operationEntry("QelCmpiMIExecQuery", nullptr,
                        mi != nullptr && handle(ctx) && handle(rslt) && handle(op) && text(query) && text(lang),
                        [](CMPIAdapter&, const CMPIBroker*, CMPIStatus*) {});
}

// --- association MI -------------------------------------------------------------

CMPIStatus QelCmpiMIAssociationCleanup(CMPIAssociationMI* mi, const CMPIContext* ctx, CMPIBoolean terminating) {
  return cleanupEntry("QelCmpiMIAssociationCleanup", mi, ctx, terminating);
}

CMPIStatus QelCmpiMIAssociators(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                const CMPIObjectPath* op, const char* assocClass, const char* resultClass,
                                const char* role, const char* resultRole, const char** properties) {
  return operationEntry("QelCmpiMIAssociators", "Associators",
                        mi != nullptr && handle(ctx) && handle(rslt) && handle(op),
                        [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
                          a.Associators(mi, ctx, rslt, op, assocClass, resultClass, role, resultRole, properties, b, s);
                        });
}

CMPIStatus QelCmpiMIAssociatorNames(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                    const CMPIObjectPath* op, const char* assocClass, const char* resultClass,
                                    const char* role, const char* resultRole) {
  return operationEntry("QelCmpiMIAssociatorNames", "AssociatorNames",
                        mi != nullptr && handle(ctx) && handle(rslt) && handle(op),
                        [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
                          a.AssociatorNames(mi, ctx, rslt, op, assocClass, resultClass, role, resultRole, b, s);
                        });
}

CMPIStatus QelCmpiMIReferences(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                               const CMPIObjectPath* op, const char* resultClass, const char* role,
                               const char** properties) {
  return operationEntry("QelCmpiMIReferences", "References", mi != nullptr && handle(ctx) && handle(rslt) && handle(op),
                        [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
                          a.References(mi, ctx, rslt, op, resultClass, role, properties, b, s);
                        });
}

CMPIStatus QelCmpiMIReferenceNames(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                   const CMPIObjectPath* op, const char* resultClass, const char* role) {
  return operationEntry("QelCmpiMIReferenceNames", "ReferenceNames",
                        mi != nullptr && handle(ctx) && handle(rslt) && handle(op),
                        [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
                          a.ReferenceNames(mi, ctx, rslt, op, resultClass, role, b, s);
                        });
}

// --- method MI ------------------------------------------------------------------

CMPIStatus QelCmpiMIMethodCleanup(CMPIMethodMI* mi, const CMPIContext* ctx, CMPIBoolean terminating) {
  return cleanupEntry("QelCmpiMIMethodCleanup", mi, ctx, terminating);
}

CMPIStatus QelCmpiMIInvokeMethod(CMPIMethodMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                 const CMPIObjectPath* op, const char* method, const CMPIArgs* in, CMPIArgs* out) {
  return operationEntry(
      "QelCmpiMIInvokeMethod", "InvokeMethod",
      mi != nullptr && handle(ctx) && handle(rslt) && handle(op) && text(method) && handle(in) && handle(out),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
        a.InvokeMethod(mi, ctx, rslt, op, method, in, out, b, s);
      });
}

// --- indication MI --------------------------------------------------------------

CMPIStatus QelCmpiMIIndicationCleanup(CMPIIndicationMI* mi, const CMPIContext* ctx, CMPIBoolean terminating) {
  return cleanupEntry("QelCmpiMIIndicationCleanup", mi, ctx, terminating);
}

CMPIStatus QelCmpiMIAuthorizeFilter(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                                    const char* className, const CMPIObjectPath* classPath, const char* owner) {
  return operationEntry(
      "QelCmpiMIAuthorizeFilter", nullptr,
      mi != nullptr && handle(ctx) && handle(filter) && text(className) && handle(classPath) && text(owner),
      [](CMPIAdapter&, const CMPIBroker*, CMPIStatus*) {});
}

CMPIStatus QelCmpiMIMustPoll(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                             const char* className, const CMPIObjectPath* classPath) {
  return operationEntry("QelCmpiMIMustPoll", nullptr,
                        mi != nullptr && handle(ctx) && handle(filter) && text(className) && handle(classPath),
                        [](CMPIAdapter&, const CMPIBroker*, CMPIStatus*) {});
}

// The filter entries need the request's context: it becomes the delivery
// context.
CMPIStatus QelCmpiMIActivateFilter(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                                   const char* className, const CMPIObjectPath* classPath,
                                   CMPIBoolean firstActivation) {
  return operationEntry(
      "QelCmpiMIActivateFilter", "ActivateFilter", mi != nullptr && handle(ctx),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
        a.ActivateFilter(mi, ctx, filter, className, classPath, firstActivation, b, s);
      },
      "INVALID : Indication MI");
}

CMPIStatus QelCmpiMIDeActivateFilter(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                                     const char* className, const CMPIObjectPath* classPath,
                                     CMPIBoolean lastActivation) {
  return operationEntry("QelCmpiMIDeActivateFilter", "DeActivateFilter", mi != nullptr && handle(ctx),
                        [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
                          a.DeActivateFilter(mi, ctx, filter, className, classPath, lastActivation, b, s);
                        });
}

CMPIStatus QelCmpiMIEnableIndications(CMPIIndicationMI* mi, const CMPIContext* ctx) {
  return operationEntry(
      "QelCmpiMIEnableIndications", "EnableIndications", mi != nullptr && handle(ctx),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) { a.EnableIndications(mi, ctx, b, s); });
}

CMPIStatus QelCmpiMIDisableIndications(CMPIIndicationMI* mi, const CMPIContext* ctx) {
  return operationEntry(
      "QelCmpiMIDisableIndications", "DisableIndications", mi != nullptr && handle(ctx),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) { a.DisableIndications(mi, ctx, b, s); });
}

// --- tables and MI objects --------------------------------------------------------

const CMPIMethodMIFT methMIFT__ = {CMPICurrentVersion, CMPICurrentVersion, "methodKalvorin", QelCmpiMIMethodCleanup,
                                   QelCmpiMIInvokeMethod};
const CMPIIndicationMIFT indMIFT__ = {CMPICurrentVersion,         CMPICurrentVersion,        "IndicationKalvorin",
                                      QelCmpiMIIndicationCleanup, QelCmpiMIAuthorizeFilter,  QelCmpiMIMustPoll,
                                      QelCmpiMIActivateFilter,    QelCmpiMIDeActivateFilter, QelCmpiMIEnableIndications,
                                      QelCmpiMIDisableIndications};
const CMPIAssociationMIFT assocMIFT__ = {CMPICurrentVersion,          CMPICurrentVersion,     "associationKalvorin",
                                         QelCmpiMIAssociationCleanup, QelCmpiMIAssociators,   QelCmpiMIAssociatorNames,
                                         QelCmpiMIReferences,         QelCmpiMIReferenceNames};
const CMPIInstanceMIFT instMIFT__ = {CMPICurrentVersion,      CMPICurrentVersion,         "instanceKalvorin",
                                     QelCmpiMICleanup,        QelCmpiMIEnumInstanceNames, QelCmpiMIEnumInstances,
                                     QelCmpiMIGetInstance,    QelCmpiMICreateInstance,    QelCmpiMIModifyInstance,
                                     QelCmpiMIDeleteInstance, QelCmpiMIExecQuery};

CMPIMethodMI methodMI = {nullptr, &methMIFT__};
CMPIIndicationMI indicationMI = {nullptr, &indMIFT__};
CMPIAssociationMI associationMI = {nullptr, &assocMIFT__};
CMPIInstanceMI instanceMI = {nullptr, &instMIFT__};

}  // namespace

void QelInitialize() {
  KyvTrace("Entering CMPIMI QelInitialize()");
  if (KyvMutexLock(mutexObject) != KYV_SUCCESS) {
    KyvTrace("Leaving CMPIMI QelInitialize()");
    return;
  }
  if (cleanup) {
    // Torn down: nothing starts again until the library is reloaded.
    KyvMutexUnlock(mutexObject);
    KyvTrace("Leaving CMPIMI QelInitialize()");
    return;
  }
  refCnt += 1;
  KyvLogMsg(KYV_LOG_DEBUG, "Ref count = %d", refCnt);
  if (refCnt == 1 && !init) {
    KyvLogInit(fwf::kModuleLogName);
    KyvTrace("Entering CMPIMI QelInitialize()");
    // A failure of the framework start is contained here, so the lock is
    // always released and the factory still returns its MI.
    try {
      CMPIAdapter* adapter = CMPIAdapter::getInstance();
      if (adapter == nullptr) {
        KyvLogMsg(KYV_LOG_ERROR, "Failed to create CMPIAdapter instance");
      } else {
        adapter->setBroker(g_Broker.load());
        adapter->setContext(g_Context.load());
        if (adapter->initialize()) {
          KyvLogMsg(KYV_LOG_INFO, "CMPIMI : Provider Initialized successfully");
        } else {
          KyvLogMsg(KYV_LOG_ERROR, "Failed to initialize CMPIAdapter");
        }
      }
    } catch (...) {
      KyvLogMsg(KYV_LOG_ERROR, "Failed to initialize CMPIAdapter");
    }
    init = true;
  } else {
    KyvLogMsg(KYV_LOG_INFO, "Provider Initialization already done");
  }
  KyvMutexUnlock(mutexObject);
  KyvTrace("Exiting CMPIMI QelInitialize()");
}

namespace {

template <typename MI>
MI* factory(MI* mi, const CMPIBroker* broker, const CMPIContext* context) {
  g_Broker.store(broker);
  g_Context.store(context);
  try {
    QelInitialize();
  } catch (...) {
  }
  return mi;
}

}  // namespace

CIM_ADAPTER_NAMESPACE_END

namespace adapter_ns = CIM_NS::adap::cmpi;

CMPI_PROVIDER_EXPORT CMPIMethodMI* Kalvorin_Create_MethodMI(const CMPIBroker* broker, const CMPIContext* context,
                                                            CMPIStatus*) {
  return adapter_ns::factory(&adapter_ns::methodMI, broker, context);
}

CMPI_PROVIDER_EXPORT CMPIIndicationMI* Kalvorin_Create_IndicationMI(const CMPIBroker* broker,
                                                                    const CMPIContext* context, CMPIStatus*) {
  return adapter_ns::factory(&adapter_ns::indicationMI, broker, context);
}

CMPI_PROVIDER_EXPORT CMPIAssociationMI* Kalvorin_Create_AssociationMI(const CMPIBroker* broker,
                                                                      const CMPIContext* context, CMPIStatus*) {
  return adapter_ns::factory(&adapter_ns::associationMI, broker, context);
}

CMPI_PROVIDER_EXPORT CMPIInstanceMI* Kalvorin_Create_InstanceMI(const CMPIBroker* broker, const CMPIContext* context,
                                                                CMPIStatus*) {
  return adapter_ns::factory(&adapter_ns::instanceMI, broker, context);
}
