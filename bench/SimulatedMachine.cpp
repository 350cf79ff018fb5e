/*
 * Runs a QelLib over simulated controllers: the simulator is installed first, and only then is the
 * library created and asked for its configuration, which builds the tree. Destruction takes the
 * two down in reverse.
 */
#include "bench/SimulatedMachine.h"

#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "bench/ScratchRoot.h"
#include "sim/ControllerSimulator.h"
#include "sim/scenarios/SimBenchScenario.h"

namespace benchsupport {

namespace {
STORLIB_NS::rezsim::SimScenario benchScenario(uint32_t controllers, uint32_t drives, uint32_t extraFeatures) {
  STORLIB_NS::rezsim::SimBenchShape shape;
  shape.controllers = controllers;
  shape.drives = drives;
  STORLIB_NS::rezsim::SimScenario scenario = STORLIB_NS::rezsim::simBenchMachine(shape);
  // The OR only adds bits, so 0 leaves each controller as the scenario made it.
  for (auto& controller : scenario.controllers) controller.identity.supplementFeatures |= extraFeatures;
  return scenario;
}
}  // namespace

struct SimulatedMachine::Parts {
  Parts(uint32_t controllers, uint32_t drives, uint32_t extraFeatures)
      : root("/tmp/benchcachefill.XXXXXX"), simulator(benchScenario(controllers, drives, extraFeatures)) {}
  // Declared first, so the system root is set before the simulator is constructed and removed
  // after it is destroyed.
  ScratchRoot root;
  STORLIB_NS::rezsim::ControllerSimulator simulator;
  std::unique_ptr<STORLIB_NS::QelLib> library;
};

SimulatedMachine::SimulatedMachine(uint32_t controllers, uint32_t drivesPerController, uint32_t extraFeatures)
    : parts_(std::make_unique<Parts>(controllers, drivesPerController, extraFeatures)) {
  parts_->simulator.install();
  parts_->simulator.setFibLogging(false);
  parts_->library = std::make_unique<STORLIB_NS::QelLib>();
  parts_->library->getSystemConfig();
}

SimulatedMachine::~SimulatedMachine() {
  // Left to member destruction, the library would outlive the simulator's uninstall.
  parts_->library.reset();
  parts_->simulator.uninstall();
}

STORLIB_NS::StorLibPlugin& SimulatedMachine::library() { return *parts_->library; }
// Keeps the same QelLib object, so a reference from library() stays valid.
void SimulatedMachine::rebuildTree() { parts_->library->getSystemConfig(); }
uint64_t SimulatedMachine::commandsSent() const { return parts_->simulator.fibCount(); }
const std::string& SimulatedMachine::root() const { return parts_->root.path(); }

}  // namespace benchsupport
