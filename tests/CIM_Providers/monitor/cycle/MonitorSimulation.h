#pragma once
// Simulated controllers under a root and a clock of the storage library's
// own (its seams, which the monitor's framework build does not reach), and
// the RAID library object a monitor runs on: the real library, which can be
// told to answer busy to configuration reads or to hand out scripted event
// lists instead of a controller's own.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "sim/ControllerSimulator.h"

namespace monitortest {

class ScriptedLibrary : public STORLIB_NS::QelLib {
 public:
  // The next n configuration reads answer busy (-6).
  void answerBusy(int n) { busyReads_ = n; }
  // Runs once as the next configuration read begins: a controller that
  // changes while the library reads.
  void duringNextRead(std::function<void()> change) { duringRead_ = std::move(change); }
  // The controller's next event fetch gets this text instead of its events.
  void scriptEvents(uint32_t controller, const std::string& xml);
  // The number of event fetches so far.
  int eventFetches() {
    std::lock_guard<std::mutex> lock(mutex_);
    return fetches_;
  }
  // While held, event fetches wait inside the library (a pass in progress).
  void holdEventFetches();
  void releaseEventFetches();
  // Waits until a fetch waits in the library.
  void waitForHeldFetch();

  STORLIB_NS::System* newSystem() override;
  STORLIB_NS::Ret getEvents(const STORLIB_NS::Addr& address, unsigned long start, char** xml) override;
  using STORLIB_NS::QelLib::getEvents;

 private:
  int busyReads_ = 0;
  std::function<void()> duringRead_;
  int fetches_ = 0;
  bool held_ = false;
  int waiting_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<uint32_t, std::deque<std::string>> scripts_;
};

class MonitorSimulation {
 public:
  explicit MonitorSimulation(const STORLIB_NS::rezsim::SimScenario& scenario);
  ~MonitorSimulation();
  MonitorSimulation(const MonitorSimulation&) = delete;
  MonitorSimulation& operator=(const MonitorSimulation&) = delete;

  STORLIB_NS::rezsim::ControllerSimulator& simulator();
  // Moves the library's clock (and with it the simulator's paced jobs) on.
  void advanceLibraryMs(uint64_t ms);
  // A library object over the simulated controllers (the caller owns it).
  static ScriptedLibrary* makeLibrary();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace monitortest
