#pragma once
// The process-wide object between the CMPI entry functions and the
// framework facade: it converts each request, asks the facade, and returns
// the answers through the broker. It also counts indication subscriptions
// and delivers the framework's indications.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "CIM_Providers/adapter/AdapterNamespace.h"
#include "CIM_Providers/adapter/CMPIHelper.h"
#include "CIM_Providers/adapter/IndicationSubscriptions.h"
#include "CIM_Providers/cmpi/Cmpi.h"
#include "CIM_Providers/framework/TeardownGate.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/os/KyvOs.h"

CIM_FWF_NAMESPACE_BEGIN
class FrameworkFacade;
CIM_FWF_NAMESPACE_END

CIM_ADAPTER_NAMESPACE_BEGIN

// What an association request returns: 0 object paths, 1 instances.
enum CIMOutputType : int { CIM_OUTPUT_PATHS = 0, CIM_OUTPUT_INSTANCES = 1 };

// Sets a request status: rc and the broker's string of the text (null
// message without a broker or its string function).
void setRequestStatus(CMPIStatus* status, const CMPIBroker* broker, CMPIrc rc, const std::string& text);
// Sets a request status from a framework error: its code as the CMPI rc and
// its message.
void setRequestStatus(CMPIStatus* status, const CMPIBroker* broker, const fwf::CIMException& error);

// Whether a method return value of this provider's classes reaches the
// client as the method's answer, with its out-arguments, besides the values
// every provider passes (0, 5, 6, 24, 25). Each provider's own unit says.
bool providerMethodReturnValue(uint32_t value);

class CMPIAdapter {
 public:
  // The adapter, created on first use; null once the provider is torn down.
  static CMPIAdapter* getInstance();
  // The adapter as published, without the creation lock and never creating
  // one: what entries and deliveries use.
  static CMPIAdapter* published() { return m_adapins.load(std::memory_order_acquire); }
  // The way requests come in: each request holds a pass for as long as it
  // uses the adapter and what lies behind it. The teardown closes it, so a
  // request that arrives later is refused before it reaches anything, and
  // the last request inside frees the adapter.
  static fwf::TeardownGate& requests();
  // Tears the provider down, every step whatever the one before gave:
  // removes the indication callback and waits for the deliveries inside it
  // (a bounded time), unpublishes the adapter so that nothing creates
  // another, closes the way requests come in (waiting a bounded time for
  // the requests inside), stops the provider's own threads (each bounded)
  // whether requests are still inside or not, and destroys the adapter once
  // no request is inside: at once, or when the last one leaves. So no thread
  // of the provider runs on into the process's end beside a left request.
  // When a thread of the provider was left running (a delivery the object
  // manager still holds, a controller operation past its bound), the
  // adapter and the framework stay for the process's end instead: the
  // thread returns into them. Call it with no lock that a delivery, an
  // event thread or a request may wait for.
  static void deleteInstance();

  void setContext(const CMPIContext* context);
  const CMPIContext* getContext();
  void setBroker(const CMPIBroker* broker);
  const CMPIBroker* getBroker();
  const CMPIContext* getThreadContext();
  void resetThreadContextToContext(const CMPIContext* context);
  void setThreadContext(const CMPIBroker* broker, const CMPIContext* context);

  // Starts the provider (each provider's own unit): its framework, the
  // indication callback and the registered-profile paths.
  bool initialize();

  // Instances.
  void GetInstance(CMPIInstanceMI* mi, const CMPIContext* context, const CMPIResult* result, const CMPIObjectPath* path,
                   const char** properties, const CMPIBroker* broker, CMPIStatus* status);
  void EnumInstances(CMPIInstanceMI* mi, const CMPIContext* context, const CMPIResult* result,
                     const CMPIObjectPath* path, const char** properties, const CMPIBroker* broker, CMPIStatus* status);
  void EnumInstanceNames(CMPIInstanceMI* mi, const CMPIContext* context, const CMPIResult* result,
                         const CMPIObjectPath* path, const CMPIBroker* broker, CMPIStatus* status);
  void CreateInstance(CMPIInstanceMI* mi, const CMPIContext* context, const CMPIResult* result,
                      const CMPIObjectPath* path, const CMPIInstance* instance, const CMPIBroker* broker,
                      CMPIStatus* status);
  // Each provider's own: refused, or handed to the framework.
  void DeleteInstance(CMPIInstanceMI* mi, const CMPIContext* context, const CMPIResult* result,
                      const CMPIObjectPath* path, const CMPIBroker* broker, CMPIStatus* status);
  // Hands a delete request to the framework; its answer or refusal becomes
  // the status.
  void ForwardDeleteInstance(const CMPIObjectPath* path, const CMPIBroker* broker, CMPIStatus* status);
  void ReturnInstances(const CMPIBroker* broker, const CMPIResult* result, const char** properties,
                       std::vector<CIMInstance>& instances, CMPIStatus* status);
  void ReturnObjectPaths(const CMPIBroker* broker, const CMPIResult* result, std::vector<CIMObjectPath>& paths,
                         CMPIStatus* status);
  static std::string ReturnEmptyStringIfNotNull(const char* text);

  // Methods and modifications, for administrators only.
  void InvokeMethod(CMPIMethodMI* mi, const CMPIContext* context, const CMPIResult* result, const CMPIObjectPath* path,
                    const char* methodName, const CMPIArgs* in, CMPIArgs* out, const CMPIBroker* broker,
                    CMPIStatus* status);
  void ModifyInstance(CMPIInstanceMI* mi, const CMPIContext* context, const CMPIResult* result,
                      const CMPIObjectPath* path, const CMPIInstance* instance, const char** properties,
                      const CMPIBroker* broker, CMPIStatus* status);
  static bool VerifyUserRole(std::string user, std::string host);
  void FormArguments(const CMPIBroker* broker, const CMPIResult* result, CIMMethodParam& outParams, CMPIArgs* out,
                     CMPIStatus* status);

  // Associations.
  void Associators(CMPIAssociationMI* mi, const CMPIContext* context, const CMPIResult* result,
                   const CMPIObjectPath* path, const char* assocClass, const char* resultClass, const char* role,
                   const char* resultRole, const char** properties, const CMPIBroker* broker, CMPIStatus* status);
  void AssociatorNames(CMPIAssociationMI* mi, const CMPIContext* context, const CMPIResult* result,
                       const CMPIObjectPath* path, const char* assocClass, const char* resultClass, const char* role,
                       const char* resultRole, const CMPIBroker* broker, CMPIStatus* status);
  void References(CMPIAssociationMI* mi, const CMPIContext* context, const CMPIResult* result,
                  const CMPIObjectPath* path, const char* assocClass, const char* role, const char** properties,
                  const CMPIBroker* broker, CMPIStatus* status);
  void ReferenceNames(CMPIAssociationMI* mi, const CMPIContext* context, const CMPIResult* result,
                      const CMPIObjectPath* path, const char* assocClass, const char* role, const CMPIBroker* broker,
                      CMPIStatus* status);
  void GetAssociationObjects(int outputType, CMPIAssociationMI* mi, const CMPIContext* context,
                             const CMPIResult* result, const CMPIObjectPath* path, const char* assocClass,
                             const char* resultClass, const char* role, const char* resultRole, const char** properties,
                             const CMPIBroker* broker, CMPIStatus* status);
  void GetReferenceObjects(int outputType, CMPIAssociationMI* mi, const CMPIContext* context, const CMPIResult* result,
                           const CMPIObjectPath* path, const char* assocClass, const char* role,
                           const char** properties, const CMPIBroker* broker, CMPIStatus* status);
  bool isCIMClassesRelated(const CMPIBroker* broker, CIMObjectPath path, std::string className);
  bool FindResultClass(const CMPIBroker* broker, CIMObjectPath source, std::string farEnd, std::string& target);
  static std::string ToLower(std::string text);
  bool isAssociatedWithObjPath(const CMPIBroker* broker, CIMObjectPath source, std::string assocClass);

  // Indications.
  void EnableIndications(CMPIIndicationMI* mi, const CMPIContext* context, const CMPIBroker* broker,
                         CMPIStatus* status);
  void DisableIndications(CMPIIndicationMI* mi, const CMPIContext* context, const CMPIBroker* broker,
                          CMPIStatus* status);
  void ActivateFilter(CMPIIndicationMI* mi, const CMPIContext* context, const CMPISelectExp* filter,
                      const char* className, const CMPIObjectPath* classPath, CMPIBoolean firstActivation,
                      const CMPIBroker* broker, CMPIStatus* status);
  void DeActivateFilter(CMPIIndicationMI* mi, const CMPIContext* context, const CMPISelectExp* filter,
                        const char* className, const CMPIObjectPath* classPath, CMPIBoolean lastActivation,
                        const CMPIBroker* broker, CMPIStatus* status);
  void MustPoll(CMPIIndicationMI* mi, const CMPIContext* context, const CMPISelectExp* filter, const char* className,
                const CMPIObjectPath* classPath, const CMPIBroker* broker, CMPIStatus* status);
  void AuthorizeFilter(CMPIIndicationMI* mi, const CMPIContext* context, const CMPISelectExp* filter,
                       const char* className, const CMPIObjectPath* classPath, const char* owner,
                       const CMPIBroker* broker, CMPIStatus* status);
  static bool DeliverIndication(CIMInstance& indication);
  // The registered-profile paths: the RAID provider asks its own framework,
  // the tiering provider the object manager.
  bool initializeSMISProfileRegObjPaths();
  void getPegasusSMISProfRegObjPaths();

  // The subscription count (for diagnostics and tests).
  static int32_t subscriptionCount() { return m_subscriptions.count(); }

  CMPIAdapter(const CMPIAdapter&) = delete;
  CMPIAdapter& operator=(const CMPIAdapter&) = delete;

 private:
  CMPIAdapter();
  // Each provider's own: it tears down what its start brought up.
  ~CMPIAdapter();
  // Stops the provider's own threads once (stopOwnThreads); requests still
  // inside use none of them.
  static void stopThreads();
  // Each provider's own: stops the threads its start began (event
  // listener, processor, RAID monitor, pollers), leaving the objects that
  // requests use.
  static void stopOwnThreads();
  // The teardown's release of the adapter (see deleteInstance), run by the
  // teardown or by the last request inside; as a teardown it holds the
  // module's pass, so the process's end waits for it, and when the process
  // is ending already the adapter is left to it.
  static void deleteAdapter(void* adapter);
  // Registers the indication callback with the facade and starts it; false
  // when either fails.
  static bool startFacade(fwf::FrameworkFacade& facade);
  // True, and logged, when the process's end has reached the module while
  // the start waited for the object manager: the start then goes no
  // further, since what it would make or start uses objects the end frees.
  static bool startOverTakenByTheEnd();
  // Forgets the indication callback and deletes the facade, when one exists.
  static void tearDownFacade();

  // The administrator check shared by InvokeMethod and ModifyInstance; false
  // when the status now refuses the request.
  bool admitted(const char* operation, const CMPIContext* context, const CMPIBroker* broker, CMPIStatus* status,
                bool logUser);

  // The three fields are written on request threads and read on event
  // threads, so they are read and written under one lock.
  std::mutex m_fieldsLock;
  const CMPIContext* m_context = nullptr;
  const CMPIBroker* m_broker = nullptr;
  const CMPIContext* m_threadContext = nullptr;
  // Set only when the broker prepared m_threadContext for other threads.
  bool m_threadContextPrepared = false;

  static std::atomic<CMPIAdapter*> m_adapins;
  // The adapter that a teardown left to a thread of the provider still held
  // (a delivery in the object manager, a controller operation); never
  // freed, and kept here so that it stays reachable.
  static std::atomic<CMPIAdapter*> m_leftToHeldDelivery;
  // Set once by the teardown, under m_mutexObject; no adapter is made after.
  static std::atomic<bool> m_tornDown;
  // Set by the first stopThreads.
  static std::atomic<bool> m_threadsStopped;
  static KyvMutexHandle m_mutexObject;
  static IndicationSubscriptions m_subscriptions;
};

// The registered-profile paths, filled at the first start (defined by each
// provider's start unit).
extern __attribute__((visibility("default"))) CIMObjectPath g_cimPGSMIS5RegProfObjPath;
extern __attribute__((visibility("default"))) CIMObjectPath g_cimPGServer5RegProfObjPath;

CIM_ADAPTER_NAMESPACE_END
