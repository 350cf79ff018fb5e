#include "CIM_Providers/tvx/interface/TVXInterface.h"

#include <atomic>
#include <new>

#include "CIM_Providers/framework/ProviderStop.h"
#include "CIM_Providers/framework/TeardownGate.h"
#include "CIM_Providers/framework/os/KyvStaticMutex.h"
#include "CIM_Providers/tvx/builders/tvxMethodTrace.h"
#include "CIM_Providers/tvx/events/QuvexEventManager.h"
#include "CIM_Providers/tvx/interface/TvxRoutineRows.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltLib.h"
#include "RaidModel/Implementation/Harnoke/ZeltSystem.h"

TVX_NAMESPACE_BEGIN

namespace {
KyvStaticMutexStorage createMutexStorage;
KyvStaticMutexStorage libraryGuardStorage;
}  // namespace
KyvMutexHandle TVXInterface::s_CreateMutex = KyvMutexInitIn(&createMutexStorage);
KyvMutexHandle TVXInterface::vandrellProlibGuard = KyvMutexInitIn(&libraryGuardStorage);

namespace {

std::atomic<TVXInterface*> pTVXInterface{nullptr};

// How often the stop looks at the library's lock again.
constexpr uint64_t kLockLookMs = 10;

// Deletes the interface object when the module is unloaded or the process
// ends, once no provider teardown uses it (TeardownGate). An interface still
// running (its teardown left the provider to a delivery the object manager
// holds) is stopped first, so its library goes too. The mutexes stay: a
// thread that outlives the module's statics may still reach them.
class TVXInterfaceCleanUp {
 public:
  ~TVXInterfaceCleanUp() { TeardownGate::ofModule().releaseWhenIdle(&release, nullptr); }
  void SetInstance(TVXInterface*) {}

 private:
  static void release(void*) {
    TVXInterface* tvx = pTVXInterface.exchange(nullptr);
    if (tvx == nullptr) return;
    if (tvx->running()) tvx->terminate();
    delete tvx;
  }
};
TVXInterfaceCleanUp _cleanup;

}  // namespace

TvxLibraryLock::TvxLibraryLock() : m_locked(KyvMutexLock(TVXInterface::vandrellProlibGuard) == KYV_SUCCESS) {}

TvxLibraryLock::TvxLibraryLock(const StopDeadline& deadline) : m_locked(false) {
  for (;;) {
    if (KyvMutexTryLock(TVXInterface::vandrellProlibGuard) == KYV_SUCCESS) {
      m_locked = true;
      return;
    }
    if (deadline.passed()) return;
    clockSleepMs(kLockLookMs);
  }
}

TvxLibraryLock::~TvxLibraryLock() {
  if (m_locked) KyvMutexUnlock(TVXInterface::vandrellProlibGuard);
}

TVXInterface::TVXInterface() {
  KyvLogInit("tvxIf");
  tvxMethodTrace trace("TVXInterface");
  initializeRoutineList(m_routines);
}

TVXInterface::~TVXInterface() = default;

TVXInterface* TVXInterface::getInstance() {
  TVXInterface* instance = pTVXInterface.load(std::memory_order_acquire);
  if (instance != nullptr) return instance;
  if (KyvMutexLock(s_CreateMutex) != KYV_SUCCESS) return nullptr;
  instance = pTVXInterface.load(std::memory_order_acquire);
  if (instance == nullptr) {
    try {
      instance = new TVXInterface();
      pTVXInterface.store(instance, std::memory_order_release);
      _cleanup.SetInstance(instance);
    } catch (...) {
      KyvTrace("Exception caught in TVXInterface::getInstance()");
      instance = nullptr;
    }
  }
  KyvMutexUnlock(s_CreateMutex);
  return instance;
}

uint32_t TVXInterface::initialize(bool startListener, bool) {
  lowerProviderStop();
  {
    TvxLibraryLock lock;
    m_stopped = false;
    getVandrellProLib()->getSystemConfig();
  }
  if (!startListener) return TVXIF_SUCCESS;
  QuvexEventManager* events = QuvexEventManager::getInstance();
  if (events == nullptr || !events->initEventListener()) {
    KyvLogMsg(KYV_LOG_FATAL, "Somthing went wrong!!! Event Listener didn't start");
    return TVXIF_FAILURE;
  }
  return TVXIF_SUCCESS;
}

zelt::ZeltLib* TVXInterface::getVandrellProLib() {
  TvxLibraryLock lock;
  // A request that was waiting for the lock while terminate ran must not
  // make a library nobody frees, nor use one the stop left to a driver call
  // that outlived it.
  if (m_stopped.load()) return nullptr;
  if (m_library == nullptr) m_library = new zelt::ZeltLib();
  return m_library;
}

uint32_t TVXInterface::GetConfig() {
  zelt::ZeltLib* library = getInstance()->getVandrellProLib();
  if (library == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "TVXInterface::GetConfig - The interface is stopped: the configuration is not read");
    return TVXIF_FAILURE;
  }
  library->getSystemConfig();
  return TVXIF_SUCCESS;
}

uint32_t TVXInterface::terminate() {
  // A service script under way for a request or the poller ends now.
  raiseProviderStop();
  // One deadline for the listener's join and the library's lock: a driver
  // call that does not return holds neither wait past it.
  const StopDeadline deadline;
  QuvexEventManager* events = QuvexEventManager::existingInstance();
  if (events != nullptr) events->terminateEventListener(deadline);
  // Taken after any request inside: it completes with the library first.
  TvxLibraryLock lock(deadline);
  if (!lock.held()) {
    KyvLogMsg(KYV_LOG_ERROR,
              "The tiering library's lock is still held %llu ms into the stop: the driver call under way ends on its "
              "own thread, and the library stays for it",
              static_cast<unsigned long long>(deadline.elapsedMs()));
    noteOwnThreadLeft("a driver call holding the tiering library's lock");
    // Whoever takes the lock after that call finds the interface stopped,
    // and reaches neither the library nor the driver.
    m_stopped.store(true);
    return TVXIF_FAILURE;
  }
  m_stopped = true;
  delete m_library;
  m_library = nullptr;
  return TVXIF_SUCCESS;
}

bool TVXInterface::running() {
  TvxLibraryLock lock;
  return !m_stopped && m_library != nullptr;
}

uint32_t TVXInterface::TVXGetSupportedRoutines(std::vector<std::string>& out) {
  out.clear();
  for (const auto& entry : m_routines) out.push_back(entry.first);
  return TVXIF_SUCCESS;
}

_TVXIF_Return TVXInterface::execute(const CIMObjectPath& path, const std::string& name, const CIMMethodParam& in,
                                    CIMMethodParam& out) {
  auto found = m_routines.find(name);
  if (found == m_routines.end() || found->second.routine == nullptr) return TVXIF_UNKNOWN_ROUTINE;
  TvxLibraryLock lock;
  if (m_stopped) {
    KyvLogMsg(KYV_LOG_ERROR, "TVXInterface::execute - The interface is stopped: %s is refused", name.c_str());
    return TVXIF_FAILURE;
  }
  return found->second.routine(path, in, out);
}

void TVXInterface::insertRoutine(TvxRoutineMap& table, const std::string& name, TvxRoutine routine, bool flag) {
  routineInfo info;
  info.routineName = name;
  info.routine = routine;
  info.flag = flag;
  table.insert(std::make_pair(name, info));
}

void TVXInterface::initializeRoutineList(TvxRoutineMap& table) {
  KyvTrace("Entering initializeRoutineList ");
  table.clear();
  size_t count = 0;
  const TvxRoutineRow* rows = tvxRoutineRows(count);
  for (size_t i = 0; i < count; ++i) insertRoutine(table, rows[i].name, rows[i].routine, rows[i].flag);
  KyvTrace("Exiting initializeRoutineList ");
}

zelt::ZeltSystem* tieringSystem() {
  TVXInterface* tvx = TVXInterface::getInstance();
  if (tvx == nullptr) return nullptr;
  zelt::ZeltLib* library = tvx->getVandrellProLib();
  if (library == nullptr) return nullptr;
  return dynamic_cast<zelt::ZeltSystem*>(library->getSystem());
}

zelt::ZeltAdapter* tieringAdapter() {
  zelt::ZeltSystem* system = tieringSystem();
  if (system == nullptr) return nullptr;
  return dynamic_cast<zelt::ZeltAdapter*>(system->getObject(0UL));
}

TVX_NAMESPACE_END
