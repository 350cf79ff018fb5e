#pragma once
// QELRaidEventMonitor: the process's one holder of the RAID monitor. It owns
// the storage-library object (which the provider's storage gateway shares)
// and the monitor, runs the monitor on a thread of its own, and stops and
// frees both.

#include <atomic>
#include <mutex>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/framework/RaidMonitorService.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"

CIM_NAMESPACE_BEGIN

class RezRaidMonitor;

// Set while the monitor runs; the provider's event listener loops on it.
extern std::atomic<bool> continueThread;

// The monitor thread's entry: runs the holder's monitor until it stops.
void* rezThreadFuntion(void* argument);

class QELRaidEventMonitor : public fwf::RaidMonitorService {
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
  void createMonitor();
  void deleteMonitor();
  STORLIB_NS::QelLib* getQelLib() override { return m_pQelLib.load(); }
  RezRaidMonitor* getMonitor() { return m_pMonitor.load(); }

 private:
  QELRaidEventMonitor() = default;

  std::atomic<STORLIB_NS::QelLib*> m_pQelLib{nullptr};
  std::atomic<RezRaidMonitor*> m_pMonitor{nullptr};
  bool m_monitorCreated = false;
  KyvThreadHandle m_thread = nullptr;
  // One start or stop at a time.
  std::mutex m_lifecycle;
};

CIM_NAMESPACE_END
