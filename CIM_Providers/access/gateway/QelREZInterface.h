#pragma once
// QelREZInterface: the one object through which the RAID provider reaches the
// storage library. It holds the library object that the RAID monitor made,
// the controller count and the Pallex flag, and (re)loads every controller
// into the instance cache under storlibGuard, the recursive mutex that
// serialises every use of the library in the provider.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/routines/RoutineTable.h"
#include "CIM_Providers/framework/EventObserver.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/StorageGateway.h"
#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezAdapterEnumInfo.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN
class StorLibPlugin;
STOR_NAMESPACE_END

ACCESS_NAMESPACE_BEGIN

class QelREZInterface;

// Created with the provider's load; creates the two mutexes, and at unload
// or the process's end deletes the gateway (when one was made) and then both
// mutexes, once no provider teardown uses them.
class QelREZInterfaceCleanUp {
 public:
  explicit QelREZInterfaceCleanUp(QelREZInterface* instance);
  ~QelREZInterfaceCleanUp();
  QelREZInterfaceCleanUp(const QelREZInterfaceCleanUp&) = delete;
  QelREZInterfaceCleanUp& operator=(const QelREZInterfaceCleanUp&) = delete;
  // Stores the instance only when none is stored yet.
  void SetInstance(QelREZInterface* instance);

 private:
  static void release(void* instance);
  QelREZInterface* m_instance;
};

class QelREZInterface : public StorageGateway {
 public:
  virtual ~QelREZInterface();
  QelREZInterface(const QelREZInterface&) = delete;
  QelREZInterface& operator=(const QelREZInterface&) = delete;

  // The instance, made on first use; null when the creation mutex cannot be
  // locked or the construction fails.
  static QelREZInterface* getInstance();
  static KyvMutexHandle storlibGuardHandle() { return storlibGuard; }
  // Whether no initialize has found a controller yet (read by the listener).
  static bool isNotInitialized() { return notInitialized.load(); }

  KyvMutexHandle getStorlibGuard() override { return storlibGuard; }
  // getLib: take the monitor's library first; copyAgain: copy the cache side
  // once more after the guard is released; update: a refresh (clears the
  // affected types only); jobsOnly: the jobs alone. 0 controllers found, 9
  // none, 12 no cache, 21 no library (the guard released). An exception of
  // a builder passes to the caller with the guard released.
  uint32_t initialize(bool getLib, bool copyAgain, bool update, bool jobsOnly) override;
  // Stops every thread of the event manager that runs (listener, processor,
  // smart-properties thread, job remover), then stops using the library:
  // after it, no rebuild reaches the library until a start-up initialize
  // takes one again. Always 0.
  uint32_t terminate() override;
  // The routine of that method name under the event-processor mutex and
  // storlibGuard, then a whole-cache refresh when its row asks for one and it
  // answered 0. 1 for a name the table lacks (nothing locked, nothing
  // touched); 8 when the routine throws.
  uint32_t execute(const CIMObjectPath& path, const std::string& routine, const CIMMethodParam& in,
                   CIMMethodParam& out) override;
  // Client modifications come with their own issue: 1 (not done) for now.
  uint32_t modifyInstance(_eQELObjectType type, std::vector<CIMProperty>& keys,
                          std::vector<CIMProperty>& changes) override;

  // Hands the pair to the observer registry; 0 whatever it decides.
  uint32_t registerForNotification(_eQELObjectType type, EventObserver* observer);
  unsigned long controllerCount() const { return m_controllerCount.load(); }
  // The method names of the routine table, in the table's order. 0.
  uint32_t REZGetSupportedRoutines(std::vector<std::string>& names);
  // Rebuilds the controllers alone with the Pallex device properties
  // refreshed (run only by the SMART-properties thread). 0, 12.
  uint32_t refreshSmartProperties();

  STORLIB_NS::StorLibPlugin* library() const { return m_library.load(); }
  bool pallexFlag() const { return m_pallex.load(); }

 private:
  QelREZInterface();
  // The count, the controllers loaded into the side that getInstance(true)
  // gives, the side copy and the flip. The SMART refresh (the last flag)
  // keeps the Pallex flag of the last load and has the builders refresh the
  // Pallex device properties.
  void loadControllers(bool update, bool jobsOnly, bool refreshDeviceProperties);

  std::atomic<STORLIB_NS::StorLibPlugin*> m_library{nullptr};
  std::atomic<unsigned long> m_controllerCount{0};
  std::atomic<bool> m_pallex{false};
  RoutineTable m_routines;

  static std::atomic<QelREZInterface*> pQelREZInterface;
  static KyvMutexHandle s_CreateMutex;
  static KyvMutexHandle storlibGuard;
  static std::atomic<bool> notInitialized;
  static QelREZInterfaceCleanUp _cleanup;
  friend class QelREZInterfaceCleanUp;
};

// Logs the provider's build number (0) and build time at level 1.
void REZIF_PutSignature();
// The library's controller count: 0, or 3 without a library (logged).
uint32_t rezifGetControllerCount(int& count);
// Shaped for the library's controller enumeration (no caller): both go on
// (1) and act for status 1 only, counting into the unsigned long or
// appending the record to the vector that the context points to.
uint32_t rezCountAdapterCallback(REZ_STATUS status, _tagREZ_ADAPTER_ENUM_INFO* record, void* context);
uint32_t rezEnumAdapterCallback(REZ_STATUS status, _tagREZ_ADAPTER_ENUM_INFO* record, void* context);

ACCESS_NAMESPACE_END
