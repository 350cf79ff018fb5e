// The entry functions that the object manager calls through a provider's
// function tables, and the reference-counted start and stop of the provider.
// Each provider's entry unit names them (its entry prefix), puts them in its
// tables and exports its factories. No exception ever leaves an entry.
#include "CIM_Providers/adapter/CmpiEntryPoints.h"

#include <atomic>
#include <exception>
#include <string>

#include "CIM_Providers/adapter/CMPIAdapter.h"
#include "CIM_Providers/adapter/RepeatedStop.h"
#include "CIM_Providers/framework/TeardownGate.h"
#include "CIM_Providers/framework/os/KyvStaticMutex.h"

CIM_ADAPTER_NAMESPACE_BEGIN

namespace {

// Module state; the lock guards the count, the flags and the start and stop.
std::atomic<const CMPIBroker*> g_Broker{nullptr};
std::atomic<const CMPIContext*> g_Context{nullptr};
int32_t refCnt = 0;
bool init = false;
bool cleanup = false;
KyvStaticMutexStorage mutexStorage;
KyvMutexHandle mutexObject = KyvMutexInitIn(&mutexStorage);

constexpr const char* kInvalid = "The input parameters are invalid";

template <typename T>
bool handle(const T* object) {
  return object != nullptr && object->hdl != nullptr;
}
bool text(const char* value) { return value != nullptr && *value != '\0'; }

// "Entering CMPIMI QelCmpiMICleanup()": the provider's prefix names the entry.
void traceLine(const char* prefix, const char* entry) {
  KyvTrace((std::string(prefix) + kEntryPrefix + entry + "()").c_str());
}

// The adapter for a request admitted through the request gate, found through
// its published pointer without a lock; none after the provider's teardown
// began, which the request is told.
CMPIAdapter* adapterFor(const fwf::TeardownGate::Pass& pass, CMPIStatus& status) {
  CMPIAdapter* adapter = nullptr;
  if (pass.admitted()) adapter = CMPIAdapter::published();
  if (adapter == nullptr && pass.admitted()) adapter = CMPIAdapter::getInstance();
  if (adapter == nullptr && CMPIAdapter::requests().isClosed()) {
    KyvLogMsg(KYV_LOG_ERROR, "%s", kStoppedInThisProcess);
    setRequestStatus(&status, g_Broker.load(), CMPI_RC_ERR_FAILED, kStoppedInThisProcess);
    return nullptr;
  }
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
      const fwf::TeardownGate::Pass pass(CMPIAdapter::requests(), operation);
      CMPIAdapter* adapter = adapterFor(pass, status);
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
  // Taken with the decision: the object manager may end the process while
  // this runs on its worker thread, and the module's objects then stay until
  // the teardown leaves. Refused once they are going (the gate closed); a
  // provider still up then was torn down by tearDownAtExit already.
  fwf::TeardownGate::Pass pass(fwf::TeardownGate::ofModule(), "the provider's last cleanup");
  KyvMutexUnlock(mutexObject);
  if (!pass.admitted()) return;
  CMPIAdapter::deleteInstance();
}

// The process ends, or the module is unloaded, with the provider still up
// (its cleanup never called, or not begun): the provider is torn down here,
// on the exiting thread, before the module's objects go. A cleanup begun
// before is waited for by the gate instead.
void tearDownAtExit() {
  if (KyvMutexLock(mutexObject) != KYV_SUCCESS) return;
  const bool up = init && !cleanup;
  cleanup = true;
  fwf::TeardownGate::Pass pass(fwf::TeardownGate::ofModule(), "the teardown at the process's end");
  KyvMutexUnlock(mutexObject);
  if (!up || !pass.admitted()) return;
  KyvLogMsg(KYV_LOG_INFO, "The process ends with the provider up: tearing it down");
  CMPIAdapter::deleteInstance();
}

CMPIStatus cleanupEntry(const char* entry, const void* mi, const CMPIContext* context, CMPIBoolean terminating) {
  CMPIStatus status{CMPI_RC_OK, nullptr};
  try {
    traceLine("Entering CMPIMI ", entry);
    if (terminating) {
      KyvTrace("CleanUp routein called due to cimserver shutdown");
      const RepeatedStop stop;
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

}  // namespace

// --- instance MI --------------------------------------------------------------

CMPIStatus CmpiMICleanup(CMPIInstanceMI* mi, const CMPIContext* ctx, CMPIBoolean terminating) {
  return cleanupEntry("Cleanup", mi, ctx, terminating);
}

CMPIStatus CmpiMIEnumInstanceNames(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                      const CMPIObjectPath* op) {
  return operationEntry(
      "EnumInstanceNames", "EnumInstanceNames", mi != nullptr && handle(ctx) && handle(rslt) && handle(op),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) { a.EnumInstanceNames(mi, ctx, rslt, op, b, s); });
}

CMPIStatus CmpiMIEnumInstances(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                  const CMPIObjectPath* op, const char** properties) {
  return operationEntry("EnumInstances", "EnumInstances",
                        mi != nullptr && handle(ctx) && handle(rslt) && handle(op),
                        [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
                          a.EnumInstances(mi, ctx, rslt, op, properties, b, s);
                        });
}

CMPIStatus CmpiMIGetInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                const CMPIObjectPath* op, const char** properties) {
  return operationEntry(
      "GetInstance", "GetInstance", mi != nullptr && handle(ctx) && handle(rslt) && handle(op),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) { a.GetInstance(mi, ctx, rslt, op, properties, b, s); });
}

CMPIStatus CmpiMICreateInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                   const CMPIObjectPath* op, const CMPIInstance* inst) {
  return operationEntry(
      "CreateInstance", "CreateInstance",
      mi != nullptr && handle(ctx) && handle(rslt) && handle(op) && handle(inst),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) { a.CreateInstance(mi, ctx, rslt, op, inst, b, s); });
}

// Every pointer the modification reads is checked; a null property list means
// every property.
CMPIStatus CmpiMIModifyInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                   const CMPIObjectPath* op, const CMPIInstance* inst, const char** properties) {
  return operationEntry(
      "ModifyInstance", "ModifyInstance",
      mi != nullptr && handle(ctx) && handle(rslt) && handle(op) && handle(inst),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
        a.ModifyInstance(mi, ctx, rslt, op, inst, properties, b, s);
      });
}

CMPIStatus CmpiMIDeleteInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                   const CMPIObjectPath* op) {
  return operationEntry(
      "DeleteInstance", "DeleteInstance", mi != nullptr && handle(ctx) && handle(rslt) && handle(op),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) { a.DeleteInstance(mi, ctx, rslt, op, b, s); });
}

CMPIStatus CmpiMIExecQuery(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                              const CMPIObjectPath* op, const char* query, const char* lang) {
  return operationEntry("ExecQuery", nullptr,
                        mi != nullptr && handle(ctx) && handle(rslt) && handle(op) && text(query) && text(lang),
                        [](CMPIAdapter&, const CMPIBroker*, CMPIStatus*) {});
}

// --- association MI -------------------------------------------------------------

CMPIStatus CmpiMIAssociationCleanup(CMPIAssociationMI* mi, const CMPIContext* ctx, CMPIBoolean terminating) {
  return cleanupEntry("AssociationCleanup", mi, ctx, terminating);
}

CMPIStatus CmpiMIAssociators(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                const CMPIObjectPath* op, const char* assocClass, const char* resultClass,
                                const char* role, const char* resultRole, const char** properties) {
  return operationEntry("Associators", "Associators",
                        mi != nullptr && handle(ctx) && handle(rslt) && handle(op),
                        [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
                          a.Associators(mi, ctx, rslt, op, assocClass, resultClass, role, resultRole, properties, b, s);
                        });
}

CMPIStatus CmpiMIAssociatorNames(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                    const CMPIObjectPath* op, const char* assocClass, const char* resultClass,
                                    const char* role, const char* resultRole) {
  return operationEntry("AssociatorNames", "AssociatorNames",
                        mi != nullptr && handle(ctx) && handle(rslt) && handle(op),
                        [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
                          a.AssociatorNames(mi, ctx, rslt, op, assocClass, resultClass, role, resultRole, b, s);
                        });
}

CMPIStatus CmpiMIReferences(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                               const CMPIObjectPath* op, const char* resultClass, const char* role,
                               const char** properties) {
  return operationEntry("References", "References", mi != nullptr && handle(ctx) && handle(rslt) && handle(op),
                        [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
                          a.References(mi, ctx, rslt, op, resultClass, role, properties, b, s);
                        });
}

CMPIStatus CmpiMIReferenceNames(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                   const CMPIObjectPath* op, const char* resultClass, const char* role) {
  return operationEntry("ReferenceNames", "ReferenceNames",
                        mi != nullptr && handle(ctx) && handle(rslt) && handle(op),
                        [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
                          a.ReferenceNames(mi, ctx, rslt, op, resultClass, role, b, s);
                        });
}

// --- method MI ------------------------------------------------------------------

CMPIStatus CmpiMIMethodCleanup(CMPIMethodMI* mi, const CMPIContext* ctx, CMPIBoolean terminating) {
  return cleanupEntry("MethodCleanup", mi, ctx, terminating);
}

CMPIStatus CmpiMIInvokeMethod(CMPIMethodMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                 const CMPIObjectPath* op, const char* method, const CMPIArgs* in, CMPIArgs* out) {
  return operationEntry(
      "InvokeMethod", "InvokeMethod",
      mi != nullptr && handle(ctx) && handle(rslt) && handle(op) && text(method) && handle(in) && handle(out),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
        a.InvokeMethod(mi, ctx, rslt, op, method, in, out, b, s);
      });
}

// --- indication MI --------------------------------------------------------------

CMPIStatus CmpiMIIndicationCleanup(CMPIIndicationMI* mi, const CMPIContext* ctx, CMPIBoolean terminating) {
  return cleanupEntry("IndicationCleanup", mi, ctx, terminating);
}

CMPIStatus CmpiMIAuthorizeFilter(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                                    const char* className, const CMPIObjectPath* classPath, const char* owner) {
  return operationEntry(
      "AuthorizeFilter", nullptr,
      mi != nullptr && handle(ctx) && handle(filter) && text(className) && handle(classPath) && text(owner),
      [](CMPIAdapter&, const CMPIBroker*, CMPIStatus*) {});
}

CMPIStatus CmpiMIMustPoll(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                             const char* className, const CMPIObjectPath* classPath) {
  return operationEntry("MustPoll", nullptr,
                        mi != nullptr && handle(ctx) && handle(filter) && text(className) && handle(classPath),
                        [](CMPIAdapter&, const CMPIBroker*, CMPIStatus*) {});
}

// The filter entries need the request's context: it becomes the delivery
// context.
CMPIStatus CmpiMIActivateFilter(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                                   const char* className, const CMPIObjectPath* classPath,
                                   CMPIBoolean firstActivation) {
  return operationEntry(
      "ActivateFilter", "ActivateFilter", mi != nullptr && handle(ctx),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
        a.ActivateFilter(mi, ctx, filter, className, classPath, firstActivation, b, s);
      },
      "INVALID : Indication MI");
}

CMPIStatus CmpiMIDeActivateFilter(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                                     const char* className, const CMPIObjectPath* classPath,
                                     CMPIBoolean lastActivation) {
  return operationEntry("DeActivateFilter", "DeActivateFilter", mi != nullptr && handle(ctx),
                        [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) {
                          a.DeActivateFilter(mi, ctx, filter, className, classPath, lastActivation, b, s);
                        });
}

CMPIStatus CmpiMIEnableIndications(CMPIIndicationMI* mi, const CMPIContext* ctx) {
  return operationEntry(
      "EnableIndications", "EnableIndications", mi != nullptr && handle(ctx),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) { a.EnableIndications(mi, ctx, b, s); });
}

CMPIStatus CmpiMIDisableIndications(CMPIIndicationMI* mi, const CMPIContext* ctx) {
  return operationEntry(
      "DisableIndications", "DisableIndications", mi != nullptr && handle(ctx),
      [&](CMPIAdapter& a, const CMPIBroker* b, CMPIStatus* s) { a.DisableIndications(mi, ctx, b, s); });
}

// --- start -----------------------------------------------------------------------

const char kStoppedInThisProcess[] =
    "The provider was stopped in this process: it starts again only when the CIM server loads it afresh";

void refuseStartAfterStop() {
  KyvLogMsg(KYV_LOG_ERROR, "A start after the provider's stop is refused: %s", kStoppedInThisProcess);
}

bool countedStart(const char* startName, const char* firstStartLine, const CMPIBroker* broker,
                  const CMPIContext* context) {
  const std::string name(startName);
  KyvTrace(("Entering CMPIMI " + name + "()").c_str());
  if (KyvMutexLock(mutexObject) != KYV_SUCCESS) {
    KyvTrace(("Leaving CMPIMI " + name + "()").c_str());
    return true;
  }
  // Stored under the lock, so the first start hands the adapter the broker
  // and context of one factory call, never a mix of two.
  g_Broker.store(broker);
  g_Context.store(context);
  if (cleanup) {
    // Torn down: nothing starts again until the library is reloaded.
    KyvMutexUnlock(mutexObject);
    KyvTrace(("Leaving CMPIMI " + name + "()").c_str());
    return false;
  }
  refCnt += 1;
  KyvLogMsg(KYV_LOG_DEBUG, "Ref count = %d", refCnt);
  if (refCnt == 1 && !init) {
    if (firstStartLine != nullptr) KyvLogMsg(KYV_LOG_DEBUG, "%s", firstStartLine);
    KyvLogInit(fwf::kModuleLogName);
    KyvTrace(("Entering CMPIMI " + name + "()").c_str());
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
    // After the start, whose objects are then destroyed after the provider's
    // teardown at the process's end; not once that end has begun (a start
    // held in an up-call until then), when no teardown may follow.
    if (!fwf::TeardownGate::processEnding()) fwf::TeardownGate::armForExit(&tearDownAtExit);
    init = true;
  } else {
    KyvLogMsg(KYV_LOG_INFO, "Provider Initialization already done");
  }
  KyvMutexUnlock(mutexObject);
  KyvTrace(("Exiting CMPIMI " + name + "()").c_str());
  return true;
}

CIM_ADAPTER_NAMESPACE_END
