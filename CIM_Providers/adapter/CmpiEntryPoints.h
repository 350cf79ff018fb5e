#pragma once
// The entry functions of a provider's four function tables and its
// reference-counted start, shared by every provider. A provider's entry unit
// defines kEntryPrefix, fills its tables with these functions, and starts
// through countedStart from each of its exported factories.
#include "CIM_Providers/adapter/AdapterNamespace.h"
#include "CIM_Providers/cmpi/Cmpi.h"

#define CMPI_PROVIDER_EXPORT extern "C" __attribute__((visibility("default")))

CIM_ADAPTER_NAMESPACE_BEGIN

// The provider's entry-function prefix ("QelCmpiMI", "tvxCmpiMI"), which the
// entry traces print before each entry's name.
extern const char kEntryPrefix[];

// Counts a factory call and runs the first start: the broker and context
// become the adapter's, the provider log opens and CMPIAdapter::initialize
// runs. `startName` names the start in its traces; `firstStartLine`, when not
// null, is logged before the first start. Nothing starts after the final
// cleanup: false then (the provider was stopped in this process), and the
// factory logs the refusal.
bool countedStart(const char* startName, const char* firstStartLine, const CMPIBroker* broker,
                  const CMPIContext* context);

// What a factory and a request after the provider's stop in this process
// are told: the object managers in use start a provider again by loading
// it afresh (a new provider process, or an unload and a new load).
extern const char kStoppedInThisProcess[];
// The factory's refusal of a start after the stop, in the log.
void refuseStartAfterStop();

// Instance MI.
CMPIStatus CmpiMICleanup(CMPIInstanceMI* mi, const CMPIContext* ctx, CMPIBoolean terminating);
CMPIStatus CmpiMIEnumInstanceNames(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                   const CMPIObjectPath* op);
CMPIStatus CmpiMIEnumInstances(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                               const CMPIObjectPath* op, const char** properties);
CMPIStatus CmpiMIGetInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                             const CMPIObjectPath* op, const char** properties);
CMPIStatus CmpiMICreateInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                const CMPIObjectPath* op, const CMPIInstance* inst);
CMPIStatus CmpiMIModifyInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                const CMPIObjectPath* op, const CMPIInstance* inst, const char** properties);
CMPIStatus CmpiMIDeleteInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                const CMPIObjectPath* op);
CMPIStatus CmpiMIExecQuery(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                           const CMPIObjectPath* op, const char* query, const char* lang);

// Association MI.
CMPIStatus CmpiMIAssociationCleanup(CMPIAssociationMI* mi, const CMPIContext* ctx, CMPIBoolean terminating);
CMPIStatus CmpiMIAssociators(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                             const CMPIObjectPath* op, const char* assocClass, const char* resultClass,
                             const char* role, const char* resultRole, const char** properties);
CMPIStatus CmpiMIAssociatorNames(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                 const CMPIObjectPath* op, const char* assocClass, const char* resultClass,
                                 const char* role, const char* resultRole);
CMPIStatus CmpiMIReferences(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                            const CMPIObjectPath* op, const char* resultClass, const char* role,
                            const char** properties);
CMPIStatus CmpiMIReferenceNames(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                const CMPIObjectPath* op, const char* resultClass, const char* role);

// Method MI.
CMPIStatus CmpiMIMethodCleanup(CMPIMethodMI* mi, const CMPIContext* ctx, CMPIBoolean terminating);
CMPIStatus CmpiMIInvokeMethod(CMPIMethodMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                              const CMPIObjectPath* op, const char* method, const CMPIArgs* in, CMPIArgs* out);

// Indication MI.
CMPIStatus CmpiMIIndicationCleanup(CMPIIndicationMI* mi, const CMPIContext* ctx, CMPIBoolean terminating);
CMPIStatus CmpiMIAuthorizeFilter(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                                 const char* className, const CMPIObjectPath* classPath, const char* owner);
CMPIStatus CmpiMIMustPoll(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                          const char* className, const CMPIObjectPath* classPath);
CMPIStatus CmpiMIActivateFilter(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                                const char* className, const CMPIObjectPath* classPath, CMPIBoolean firstActivation);
CMPIStatus CmpiMIDeActivateFilter(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                                  const char* className, const CMPIObjectPath* classPath, CMPIBoolean lastActivation);
CMPIStatus CmpiMIEnableIndications(CMPIIndicationMI* mi, const CMPIContext* ctx);
CMPIStatus CmpiMIDisableIndications(CMPIIndicationMI* mi, const CMPIContext* ctx);

// The four function tables of a provider, each under the name the object
// manager shows ("instanceKalvorin", "IndicationOstrimar", ...).
constexpr CMPIInstanceMIFT instanceTable(const char* name) {
  return {CMPICurrentVersion,   CMPICurrentVersion,      name,
          CmpiMICleanup,        CmpiMIEnumInstanceNames, CmpiMIEnumInstances,
          CmpiMIGetInstance,    CmpiMICreateInstance,    CmpiMIModifyInstance,
          CmpiMIDeleteInstance, CmpiMIExecQuery};
}
constexpr CMPIAssociationMIFT associationTable(const char* name) {
  return {CMPICurrentVersion, CMPICurrentVersion,    name, CmpiMIAssociationCleanup, CmpiMIAssociators,
          CmpiMIAssociatorNames, CmpiMIReferences, CmpiMIReferenceNames};
}
constexpr CMPIMethodMIFT methodTable(const char* name) {
  return {CMPICurrentVersion, CMPICurrentVersion, name, CmpiMIMethodCleanup, CmpiMIInvokeMethod};
}
constexpr CMPIIndicationMIFT indicationTable(const char* name) {
  return {CMPICurrentVersion,     CMPICurrentVersion,       name,
          CmpiMIIndicationCleanup, CmpiMIAuthorizeFilter,   CmpiMIMustPoll,
          CmpiMIActivateFilter,   CmpiMIDeActivateFilter,   CmpiMIEnableIndications,
          CmpiMIDisableIndications};
}

// A factory's work: count the call (and start the provider the first time)
// and hand out the MI, also when the start failed. After the provider's
// stop in this process the MI is still handed out (the object managers in
// use keep a provider's MIs however its start went), the refused start is
// logged, and every request through it is refused with the reason.
template <typename MI>
MI* countedFactory(MI* mi, const char* startName, const char* firstStartLine, const CMPIBroker* broker,
                   const CMPIContext* context) {
  try {
    if (!countedStart(startName, firstStartLine, broker, context)) refuseStartAfterStop();
  } catch (...) {
  }
  return mi;
}

CIM_ADAPTER_NAMESPACE_END

// A provider's CMPI face: its four function tables and MI records under its
// name ("instance<Provider>", "association<Provider>", "method<Provider>",
// "Indication<Provider>") and its four exported factories
// <Provider>_Create_<Kind>MI, each starting it through countedStart.
#define CMPI_PROVIDER_FACE(Provider, startName, firstStartLine)                                                   \
  CIM_ADAPTER_NAMESPACE_BEGIN                                                                                      \
  namespace {                                                                                                      \
  const CMPIMethodMIFT methMIFT__ = methodTable("method" #Provider);                                               \
  const CMPIIndicationMIFT indMIFT__ = indicationTable("Indication" #Provider);                                    \
  const CMPIAssociationMIFT assocMIFT__ = associationTable("association" #Provider);                               \
  const CMPIInstanceMIFT instMIFT__ = instanceTable("instance" #Provider);                                          \
  CMPIMethodMI methodMI = {nullptr, &methMIFT__};                                                                  \
  CMPIIndicationMI indicationMI = {nullptr, &indMIFT__};                                                           \
  CMPIAssociationMI associationMI = {nullptr, &assocMIFT__};                                                       \
  CMPIInstanceMI instanceMI = {nullptr, &instMIFT__};                                                              \
  }                                                                                                                \
  CIM_ADAPTER_NAMESPACE_END                                                                                        \
  CMPI_PROVIDER_EXPORT CMPIInstanceMI* Provider##_Create_InstanceMI(const CMPIBroker* broker,                      \
                                                                    const CMPIContext* context, CMPIStatus*) {     \
    return CIM_NS::adap::cmpi::countedFactory(&CIM_NS::adap::cmpi::instanceMI, startName, firstStartLine, broker,  \
                                              context);                                                            \
  }                                                                                                                \
  CMPI_PROVIDER_EXPORT CMPIAssociationMI* Provider##_Create_AssociationMI(const CMPIBroker* broker,                \
                                                                          const CMPIContext* context, CMPIStatus*) { \
    return CIM_NS::adap::cmpi::countedFactory(&CIM_NS::adap::cmpi::associationMI, startName, firstStartLine,       \
                                              broker, context);                                                    \
  }                                                                                                                \
  CMPI_PROVIDER_EXPORT CMPIMethodMI* Provider##_Create_MethodMI(const CMPIBroker* broker, const CMPIContext* context, \
                                                                CMPIStatus*) {                                     \
    return CIM_NS::adap::cmpi::countedFactory(&CIM_NS::adap::cmpi::methodMI, startName, firstStartLine, broker,    \
                                              context);                                                            \
  }                                                                                                                \
  CMPI_PROVIDER_EXPORT CMPIIndicationMI* Provider##_Create_IndicationMI(const CMPIBroker* broker,                  \
                                                                        const CMPIContext* context, CMPIStatus*) { \
    return CIM_NS::adap::cmpi::countedFactory(&CIM_NS::adap::cmpi::indicationMI, startName, firstStartLine,        \
                                              broker, context);                                                    \
  }
