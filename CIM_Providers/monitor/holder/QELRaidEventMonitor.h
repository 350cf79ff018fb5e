#pragma once
// QELRaidEventMonitor: the process's one holder of the RAID monitor. It owns
// the storage-library object (which the provider's storage gateway shares)
// and the monitor, runs the monitor on a thread of its own, and stops and
// frees both.

#include <atomic>
#include <mutex>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/framework/EventThreadStop.h"
#include "CIM_Providers/framework/ModuleOwned.h"
#include "CIM_Providers/framework/RaidMonitorService.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"

CIM_NAMESPACE_BEGIN

class RezRaidMonitor;

// Set while the monitor runs; the provider's event listener loops on it.
extern std::atomic<bool> continueThread;

// The monitor thread's entry: runs the holder's monitor until it stops.
void* rezThreadFuntion(void* argument);

class QELRaidEventMonitor final : public fwf::RaidMonitorService {
 public:
  // Makes the storage-library object the monitor runs on.
  using LibraryFactory = STORLIB_NS::QelLib* (*)();

  // The holder, made on first use; null when the creation lock fails.
  static QELRaidEventMonitor* getInstance();
  // The library object later starts get (null restores the default).
  static void setLibraryFactory(LibraryFactory factory);

  // Creates library and monitor and starts the monitor thread.
  void start() override;
  // Ends the monitor thread, then frees monitor and library. Callers may
  // come from several threads; each returns once the thread has ended.
  void stop();
  // The provider's stop: ends the monitor thread within the deadline and
  // frees monitor and library, taking the storage library's guard within
  // it too. When the thread does not end in time (a re-read on a slow
  // controller), the guard cannot be had, or `keepObjects` asks it (a
  // thread of the provider left running may still return into the
  // monitor), both stay until the process ends, as the log says; a later
  // start makes new ones.
  void stop(const fwf::StopDeadline& deadline, bool keepObjects);
  // Tells the monitor thread to end after the pass under way, without
  // waiting for it: a stop that must first wait for the storage library's
  // guard asks this before, so that the monitor starts no further pass
  // that would take the guard again.
  void askToStop();
  void createMonitor();
  void deleteMonitor();
  STORLIB_NS::QelLib* getQelLib() override { return m_pQelLib.load(); }
  RezRaidMonitor* getMonitor() { return m_pMonitor.load(); }

 private:
  friend class fwf::ModuleOwned<QELRaidEventMonitor>;
  QELRaidEventMonitor() = default;

  std::atomic<STORLIB_NS::QelLib*> m_pQelLib{nullptr};
  std::atomic<RezRaidMonitor*> m_pMonitor{nullptr};
  bool m_monitorCreated = false;
  KyvThreadHandle m_thread = nullptr;
  // Monitors and libraries a stop left to threads still running: never
  // freed, kept here so that they stay reachable.
  static constexpr int kKeptObjects = 4;
  std::atomic<RezRaidMonitor*> m_keptMonitors[kKeptObjects] = {};
  std::atomic<STORLIB_NS::QelLib*> m_keptLibraries[kKeptObjects] = {};
  // Takes monitor and library out of use and keeps them (see above).
  void keepObjects(const char* why);
  // One start or stop at a time.
  std::mutex m_lifecycle;
};

CIM_NAMESPACE_END
