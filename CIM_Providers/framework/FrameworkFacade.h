#pragma once
// The single entry of the provider framework: starts the storage side and the
// plug-in registry in a fixed order, routes every CIM operation to the plug-in
// registered for one class name, and hands indications to the CMPI entry
// layer's callback while a client subscription is open.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/framework/AbstractProviderPlugin.h"
#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/framework/os/KyvOs.h"

CIM_FWF_NAMESPACE_BEGIN

class StorageGateway;

class FrameworkFacade {
 public:
  using DeliverIndication = bool (*)(CIMInstance&);

  // The one facade, created on first use; null when the creation lock cannot
  // be taken or memory runs out.
  static FrameworkFacade* getInstance();
  // The facade when one exists; never creates one (for teardown paths).
  static FrameworkFacade* existingInstance();

  // Starts the gateway, the RAID monitor and the event threads, fills the
  // instance cache and registers the plug-ins (all of them when controllers
  // were found, else the reduced set). True when plug-ins were registered.
  bool initialize();

  // How long a teardown waits for deliveries inside the callback. An object
  // manager that is shutting down may hold a delivery for as long as it
  // shuts down, and stops the provider soon after asking it to clean up.
  static constexpr uint32_t kDeliveryDrainSeconds = 2;

  // Indication hand-off. These touch no facade object, so the event threads
  // may call them while the facade is being torn down. deRegisterForEvent
  // removes the callback and waits up to kDeliveryDrainSeconds (clock seam)
  // for the deliveries inside it: true when none is inside any more, false
  // when some are still held, in which case nothing they use may be freed.
  static bool registerForEvent(DeliverIndication callback);
  static bool deRegisterForEvent();
  // Calls the callback only while a subscription is open; true when it
  // delivered the indication.
  static bool notify(CIMInstance indication);
  // When the thread (KyvGetCurrentThreadId's identifier) entered the
  // delivery the object manager holds it in (clock seam); 0 when it is
  // inside none.
  static uint64_t deliveringSinceMs(uint64_t thread);

  // Routing by the class of the path (or, for the association operations, by
  // the association class of the request). A class without a plug-in gives
  // an empty result; a missing registry throws CIMException 1.
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out);
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out);
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out);
  void modifyInstance(CIMObjectPath& path, CIMInstance& instance, std::vector<std::string>& propertyList);
  void createInstance(CIMObjectPath& path, CIMInstance& instance);
  void deleteInstance(const CIMObjectPath& path);
  void associators(CIMObjectPath& path, std::string& assocClass, std::vector<CIMInstance>& out, std::string& role,
                   std::string& resultRole, std::string& resultClass, const char** propertyList);
  void associatorsNames(CIMObjectPath& path, std::string& assocClass, std::vector<CIMObjectPath>& out,
                        std::string& role, std::string& resultRole, std::string& resultClass);
  void references(CIMObjectPath& path, const std::string& resultClass, const std::string& role,
                  std::vector<CIMInstance>& out);
  void referencesNames(CIMObjectPath& path, const std::string& resultClass, const std::string& role,
                       std::vector<CIMObjectPath>& out);
  // 0 when the class has no plug-in.
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out);

  AbstractProviderPlugin* getPlugIn(const std::string& className);
  // Fills the two end classes when the class's plug-in is an association.
  void getAntecedentAndDependentNames(std::string className, std::string& antecedent, std::string& dependent);
  void getAllPluginNames(std::vector<std::string>& names, std::string nameSpace);

  // Stops the storage side's threads (the gateway's terminate: the event
  // listener with the RAID monitor, the processor, the housekeeping threads)
  // once. A teardown that leaves requests inside stops them before it
  // returns; the requests then find the storage library given up.
  void stopStorageSide();

  // Stops the storage side (unless stopped before), then destroys the
  // registry and its plug-ins.
  ~FrameworkFacade();

  FrameworkFacade(const FrameworkFacade&) = delete;
  FrameworkFacade& operator=(const FrameworkFacade&) = delete;

 private:
  FrameworkFacade();

  std::atomic<bool> m_storageStopped{false};

  static std::atomic<FrameworkFacade*> m_ins;
  // Made when the module is loaded and kept for its lifetime, so no caller
  // ever locks a freed mutex.
  static KyvMutexHandle m_mutexObject;
  static StorageGateway* m_pREZInterface;
};

CIM_FWF_NAMESPACE_END
