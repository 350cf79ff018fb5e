#pragma once
// The tiering provider's one gateway to the tiering library: it owns the
// library object, rebuilds its configuration tree on request, starts and
// stops the event manager's thread and runs the method routines by name.
//
// One lock, vandrellProlibGuard, serialises the library's work: every
// configuration refresh together with the reads of the new tree, every
// routine and every event poll (TvxLibraryLock).
//
// terminate stops the interface under that lock: a request holding the lock
// completes with the library it started with, and the library is freed
// after it. From then until the next initialize no request makes a library
// again or reaches the driver: GetConfig and execute refuse (3) with a log
// line, and getVandrellProLib answers null. The lock is waited for within
// the stop's deadline only: a driver call that does not return in it keeps
// the lock, and then the library stays for it, as does everything else the
// stop leaves to a thread still running.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CIM_Providers/framework/EventThreadStop.h"
#include "CIM_Providers/framework/values/CIMMethodParam.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/TvxNamespace.h"

namespace zelt {
class ZeltLib;
class ZeltAdapter;
class ZeltSystem;
}  // namespace zelt

TVX_NAMESPACE_BEGIN

// A routine's result: 0 success, 3 failure, 15 a member query without key;
// execute answers 1 for a name that is not in the table.
typedef uint32_t _TVXIF_Return;
constexpr _TVXIF_Return TVXIF_SUCCESS = 0;
constexpr _TVXIF_Return TVXIF_UNKNOWN_ROUTINE = 1;
constexpr _TVXIF_Return TVXIF_FAILURE = 3;
constexpr _TVXIF_Return TVXIF_NO_KEY = 15;

typedef _TVXIF_Return (*TvxRoutine)(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

struct routineInfo {
  std::string routineName;
  TvxRoutine routine = nullptr;
  bool flag = false;
};

typedef std::map<std::string, routineInfo> TvxRoutineMap;

class TVXInterface {
 public:
  // The one interface object, made on first use; null when the creation
  // lock cannot be taken or construction fails.
  static TVXInterface* getInstance();
  virtual ~TVXInterface();

  // Makes and fills the library object; with startListener, starts the event
  // manager's thread: 3 when it did not start, else 0.
  uint32_t initialize(bool startListener, bool unused);
  // The library object, made when missing; null once the interface is
  // stopped (terminate) until the next initialize.
  zelt::ZeltLib* getVandrellProLib();
  // Rebuilds the library's tree from the driver: 0, or 3 (logged) when the
  // interface is stopped. Call it holding a TvxLibraryLock, and read the tree
  // under the same lock.
  uint32_t GetConfig();
  // Stops the event thread, then, under the library lock, stops the
  // interface and deletes the library object; a later initialize starts
  // over.
  uint32_t terminate();
  // True from initialize (or the first library made) to terminate.
  bool running();

  uint32_t TVXGetSupportedRoutines(std::vector<std::string>& out);
  // Runs the routine of `name` (exact name) under the library lock; 1 for a
  // name not in the table, 3 (logged, no routine run) when the interface is
  // stopped.
  _TVXIF_Return execute(const CIMObjectPath& path, const std::string& name, const CIMMethodParam& in,
                        CIMMethodParam& out);

  static void insertRoutine(TvxRoutineMap& table, const std::string& name, TvxRoutine routine, bool flag);
  static void initializeRoutineList(TvxRoutineMap& table);

  // Made when the module is loaded and kept for its lifetime, so no thread
  // ever locks a freed mutex.
  static KyvMutexHandle s_CreateMutex;
  static KyvMutexHandle vandrellProlibGuard;

  TVXInterface(const TVXInterface&) = delete;
  TVXInterface& operator=(const TVXInterface&) = delete;

 private:
  TVXInterface();

  zelt::ZeltLib* m_library = nullptr;  // guarded by vandrellProlibGuard
  // True from terminate to the next initialize; written under
  // vandrellProlibGuard, but for a stop that could not take it.
  std::atomic<bool> m_stopped{false};
  TvxRoutineMap m_routines;            // filled by the constructor, then only read
};

// Holds vandrellProlibGuard for its lifetime.
class TvxLibraryLock {
 public:
  TvxLibraryLock();
  // Waits for the lock only until the deadline has passed (the provider's
  // stop); held() tells whether it was taken.
  explicit TvxLibraryLock(const StopDeadline& deadline);
  ~TvxLibraryLock();
  TvxLibraryLock(const TvxLibraryLock&) = delete;
  TvxLibraryLock& operator=(const TvxLibraryLock&) = delete;
  bool held() const { return m_locked; }

 private:
  bool m_locked;
};

// The library's current system and its tiering adapter (address 0); null
// when the library holds no tree or the driver is absent. Call under a
// TvxLibraryLock.
zelt::ZeltSystem* tieringSystem();
zelt::ZeltAdapter* tieringAdapter();

TVX_NAMESPACE_END
