#include "CIM_Providers/monitor/holder/QELRaidEventMonitor.h"

#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "CIM_Providers/monitor/cycle/StorlibGuardLock.h"

CIM_NAMESPACE_BEGIN

std::atomic<bool> continueThread{false};

namespace {

fwf::ModuleOwned<QELRaidEventMonitor> holder;

STORLIB_NS::QelLib* defaultLibrary() { return new STORLIB_NS::QelLib(); }
std::atomic<QELRaidEventMonitor::LibraryFactory> libraryFactory{defaultLibrary};

}  // namespace

QELRaidEventMonitor* QELRaidEventMonitor::getInstance() {
  return &holder.get();
}

void QELRaidEventMonitor::setLibraryFactory(LibraryFactory factory) {
  libraryFactory = factory != nullptr ? factory : defaultLibrary;
}

void QELRaidEventMonitor::createMonitor() {
  m_monitorCreated = true;
  m_pQelLib = libraryFactory.load()();
  m_pMonitor = new RezRaidMonitor(m_pQelLib.load());
}

void QELRaidEventMonitor::start() {
  std::lock_guard<std::mutex> lifecycle(m_lifecycle);
  // One monitor per holder: a second start while it runs changes nothing.
  if (m_pMonitor.load() != nullptr) return;
  createMonitor();
  if (!m_monitorCreated) return;
  continueThread = true;
  m_thread = fwf::startOwnThread(rezThreadFuntion, nullptr, "RAID monitor");
}

void QELRaidEventMonitor::stop() {
  std::lock_guard<std::mutex> lifecycle(m_lifecycle);
  RezRaidMonitor* monitor = m_pMonitor.load();
  if (m_monitorCreated && monitor != nullptr) {
    monitor->stop();
    // Joined rather than spun on: the thread's last act on the monitor
    // comes before it ends. A thread that was never made leaves the
    // monitor stopped as its constructor left it.
    KyvWaitForThreadTerminate(m_thread);
    m_thread = nullptr;
  }
  continueThread = false;
  deleteMonitor();
}

void QELRaidEventMonitor::stop(const fwf::StopDeadline& deadline, bool keepObjects) {
  std::lock_guard<std::mutex> lifecycle(m_lifecycle);
  RezRaidMonitor* monitor = m_pMonitor.load();
  bool ended = true;
  if (m_monitorCreated && monitor != nullptr) {
    monitor->stop();
    ended = fwf::joinEventThread(m_thread, "RAID monitor", deadline);
    m_thread = nullptr;
  }
  continueThread = false;
  if (!ended) {
    this->keepObjects("its thread has not ended (a controller operation in flight)");
    return;
  }
  if (keepObjects) {
    this->keepObjects("a thread of the provider left running may still reach them");
    return;
  }
  // Under the guard, so a user of the library inside a guarded stretch
  // finishes with it first; one that holds it past the deadline keeps it.
  StorlibGuardLock guard(deadline);
  if (!guard.taken()) {
    this->keepObjects("the storage library's guard is held past the stop's bound");
    fwf::noteOwnThreadLeft("a holder of the storage library's guard");
    return;
  }
  if (RezRaidMonitor* kept = m_pMonitor.exchange(nullptr)) delete kept;
  if (STORLIB_NS::QelLib* library = m_pQelLib.exchange(nullptr)) delete library;
}

void QELRaidEventMonitor::askToStop() {
  std::lock_guard<std::mutex> lifecycle(m_lifecycle);
  if (RezRaidMonitor* monitor = m_pMonitor.load()) monitor->stop();
}

void QELRaidEventMonitor::keepObjects(const char* why) {
  RezRaidMonitor* monitor = m_pMonitor.exchange(nullptr);
  STORLIB_NS::QelLib* library = m_pQelLib.exchange(nullptr);
  for (int i = 0; i < kKeptObjects && monitor != nullptr; ++i) {
    RezRaidMonitor* empty = nullptr;
    if (m_keptMonitors[i].compare_exchange_strong(empty, monitor)) monitor = nullptr;
  }
  for (int i = 0; i < kKeptObjects && library != nullptr; ++i) {
    STORLIB_NS::QelLib* empty = nullptr;
    if (m_keptLibraries[i].compare_exchange_strong(empty, library)) library = nullptr;
  }
  KyvLogMsg(KYV_LOG_ERROR, "The RAID monitor and its storage library stay until the process ends: %s", why);
}

void QELRaidEventMonitor::deleteMonitor() {
  // Under the guard, so a user of the library inside a guarded stretch
  // finishes with it first.
  StorlibGuardLock guard;
  if (RezRaidMonitor* monitor = m_pMonitor.exchange(nullptr)) delete monitor;
  if (STORLIB_NS::QelLib* library = m_pQelLib.exchange(nullptr)) delete library;
}

void* rezThreadFuntion(void*) {
  QELRaidEventMonitor* holder = QELRaidEventMonitor::getInstance();
  if (holder == nullptr) return nullptr;
  RezRaidMonitor* monitor = holder->getMonitor();
  if (monitor == nullptr) return nullptr;
  monitor->start();
  return nullptr;
}

CIM_NAMESPACE_END
