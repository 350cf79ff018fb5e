#include "bench/SimulatedMachine.h"

#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "bench/ScratchRoot.h"
#include "sim/ControllerSimulator.h"
#include "sim/scenarios/SimBenchScenario.h"

namespace benchsupport {

namespace {
STORLIB_NS::rezsim::SimScenario benchScenario(uint32_t controllers, uint32_t drives) {
  STORLIB_NS::rezsim::SimBenchShape shape;
  shape.controllers = controllers;
  shape.drives = drives;
  return STORLIB_NS::rezsim::simBenchMachine(shape);
}
}  // namespace

struct SimulatedMachine::Parts {
  Parts(uint32_t controllers, uint32_t drives)
      : root("/tmp/benchcachefill.XXXXXX"), simulator(benchScenario(controllers, drives)) {}
  ScratchRoot root;
  STORLIB_NS::rezsim::ControllerSimulator simulator;
  std::unique_ptr<STORLIB_NS::QelLib> library;
};

SimulatedMachine::SimulatedMachine(uint32_t controllers, uint32_t drivesPerController)
    : parts_(std::make_unique<Parts>(controllers, drivesPerController)) {
  parts_->simulator.install();
  parts_->simulator.setFibLogging(false);
  parts_->library = std::make_unique<STORLIB_NS::QelLib>();
  parts_->library->getSystemConfig();
}

SimulatedMachine::~SimulatedMachine() {
  parts_->library.reset();
  parts_->simulator.uninstall();
}

STORLIB_NS::StorLibPlugin& SimulatedMachine::library() { return *parts_->library; }
void SimulatedMachine::rebuildTree() { parts_->library->getSystemConfig(); }
uint64_t SimulatedMachine::commandsSent() const { return parts_->simulator.fibCount(); }
const std::string& SimulatedMachine::root() const { return parts_->root.path(); }

}  // namespace benchsupport
