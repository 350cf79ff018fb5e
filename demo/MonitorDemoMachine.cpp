// Compiled with the storage library's seams: the root and clock set here
// are the library's.
#include "demo/MonitorDemoMachine.h"

#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "sim/ControllerSimulator.h"
#include "sim/clock/ScaledClockOf.h"

namespace demo {

struct MonitorDemoMachine::Parts {
  // The library's waits (event polls, retries) pass ten times faster.
  simclock::ScaledClockOf<qel::ClockSource> clock{10};
  qel::rezsim::ControllerSimulator simulator{qel::rezsim::SimScenario::arrayDrives()};
};

MonitorDemoMachine::MonitorDemoMachine(const std::string& root) {
  qel::setSystemRoot(root);
  parts_ = std::make_unique<Parts>();
  qel::setSystemClock(&parts_->clock);
  parts_->simulator.install();
}

MonitorDemoMachine::~MonitorDemoMachine() {
  parts_->simulator.uninstall();
  qel::setSystemClock(nullptr);
  parts_.reset();
  qel::setSystemRoot("");
}

void MonitorDemoMachine::failDrive(int controller, int drive) { parts_->simulator.failDrive(controller, drive); }

}  // namespace demo
