// Compiled without the framework's seam namespace: the root set here is the
// storage library's.
#include "bench/MonitorMachine.h"

#include "bench/ScratchRoot.h"
#include "sim/ControllerSimulator.h"
#include "sim/scenarios/SimBenchScenario.h"

namespace benchsupport {

// Keeps a simulated controller machine installed for the life of its owner, which can read the
// running FIB count meanwhile. Members are destroyed in reverse order, so the scratch root
// outlives the simulator.
struct MonitorMachine::Parts {
  ScratchRoot root{"/tmp/benchmonitor.XXXXXX"};
  std::unique_ptr<STORLIB_NS::rezsim::ControllerSimulator> sim;
};

// Making Parts creates the scratch root first; sim stays null until the body fills it.
MonitorMachine::MonitorMachine(uint32_t controllers, uint32_t drives) : parts_(std::make_unique<Parts>()) {
  STORLIB_NS::rezsim::SimBenchShape shape;
  shape.controllers = controllers;
  shape.drives = drives;
  parts_->sim = std::make_unique<STORLIB_NS::rezsim::ControllerSimulator>(STORLIB_NS::rezsim::simBenchMachine(shape));
  parts_->sim->install();
  parts_->sim->setFibLogging(false);
}

MonitorMachine::~MonitorMachine() {
  // Uninstalling needs the live simulator, so it precedes the reset.
  parts_->sim->uninstall();
  parts_->sim.reset();
}

uint64_t MonitorMachine::fibs() const { return parts_->sim->fibCount(); }

}  // namespace benchsupport
