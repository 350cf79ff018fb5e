#pragma once
// The monitor's holder over simulated controllers, with the monitor thread
// polling on a stepping clock: the holder's library is the scripted real
// library, and construction's pause of a second is let pass on start.

#include <thread>

#include "CIM_Providers/framework/EventManagerService.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/monitor/holder/QELRaidEventMonitor.h"
#include "support/GatedClock.h"
#include "tests/CIM_Providers/monitor/cycle/PollCycleFixture.h"

namespace monitortest {

using SteppingClock = testsupport::GatedClockOf<CIM_NS::ClockSource>;

inline STORLIB_NS::QelLib* simulatedLibrary() { return MonitorSimulation::makeLibrary(); }

// The provider's event manager, whose listener and threads are not wanted.
class QuietEvents : public CIM_NS::fwf::EventManagerService {
 public:
  bool initEventListener() override { return true; }
  bool initEventProcessThread() override { return true; }
  void setQelEventBuffer(bool) override {}
};

class HolderTest : public PollCycleTest {
 protected:
  explicit HolderTest(const STORLIB_NS::rezsim::SimScenario& scenario = STORLIB_NS::rezsim::SimScenario::bothProfiles())
      : PollCycleTest(scenario), clock_(MonitorRoot::kStartSeconds) {
    CIM_NS::setSystemClock(&clock_);
    CIM_NS::QELRaidEventMonitor::setLibraryFactory(simulatedLibrary);
  }
  ~HolderTest() override {
    clock_.open();
    holder().stop();
    CIM_NS::QELRaidEventMonitor::setLibraryFactory(nullptr);
    CIM_NS::setSystemClock(&root_.clock());
  }
  static CIM_NS::QELRaidEventMonitor& holder() { return *CIM_NS::QELRaidEventMonitor::getInstance(); }
  static ScriptedLibrary& library() { return *static_cast<ScriptedLibrary*>(holder().getQelLib()); }
  // Construction pauses a second on the clock: let it pass.
  void startHolder() {
    std::thread starting([] { holder().start(); });
    clock_.waitForSleeper();
    clock_.advanceAndSettle(1000);
    starting.join();
  }
  // The provider framework's start with the real monitor installed.
  void startThroughFramework() {
    static QuietEvents events;
    CIM_NS::fwf::StorageSide::Accessors accessors;
    accessors.gateway = [] { return static_cast<CIM_NS::fwf::StorageGateway*>(GuardGateway::installed()); };
    accessors.raidMonitor = [] {
      return static_cast<CIM_NS::fwf::RaidMonitorService*>(CIM_NS::QELRaidEventMonitor::getInstance());
    };
    accessors.eventManager = [] { return static_cast<CIM_NS::fwf::EventManagerService*>(&events); };
    CIM_NS::fwf::StorageSide::install(accessors);

    std::thread starting([] { CIM_NS::fwf::FrameworkFacade::getInstance()->initialize(); });
    clock_.waitForSleeper();
    clock_.advanceAndSettle(1000);
    starting.join();
  }

  SteppingClock clock_;
};

}  // namespace monitortest
