// Compiled without the framework's seam namespace: the roots and clocks set
// here are the storage library's.
#include "tests/CIM_Providers/access/SimulatedControllers.h"

#include <sys/stat.h>

#include "RaidLib/Util/StorDebug.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "sim/ControllerSimulator.h"
#include "tests/support/FileText.h"
#include "tests/support/ScaledClock.h"
#include "tests/support/StorTestRoot.h"
#include "tests/support/TempDir.h"

namespace accesstest {

struct SimulatedControllers::Parts {
  explicit Parts(const STORLIB_NS::rezsim::SimScenario& scenario) : simulator(scenario) {}
  testsupport::TempDir root;
  testsupport::ScaledClock clock{10};
  STORLIB_NS::rezsim::ControllerSimulator simulator;
  std::unique_ptr<STORLIB_NS::QelLib> library;
};

SimulatedControllers::SimulatedControllers(const STORLIB_NS::rezsim::SimScenario& scenario)
    : parts_(std::make_unique<Parts>(scenario)) {
  for (const char* dir : {"var", "var/log", "var/lock", "tmp", "etc"}) ::mkdir(parts_->root.file(dir).c_str(), 0755);
  STORLIB_NS::setSystemRoot(parts_->root.path());
  STORLIB_NS::setSystemClock(&parts_->clock);
  STORLIB_NS::StorDebugResetRegistry();
  STORLIB_NS::doStorDebugInitialization(STORLIB_NS::STORLIB_QEL);
  parts_->simulator.install();
  parts_->library = std::make_unique<STORLIB_NS::QelLib>();
  parts_->library->getSystemConfig();
}

SimulatedControllers::~SimulatedControllers() {
  parts_->library.reset();
  parts_->simulator.uninstall();
  STORLIB_NS::StorDebugResetRegistry();
  STORLIB_NS::setSystemClock(nullptr);
  STORLIB_NS::setSystemRoot(testsupport::processTestRoot());
}

STORLIB_NS::QelLib& SimulatedControllers::library() { return *parts_->library; }
STORLIB_NS::rezsim::ControllerSimulator& SimulatedControllers::simulator() { return parts_->simulator; }

std::string SimulatedControllers::errorLog() const {
  return testsupport::fileText(parts_->root.file("var/log/qelerror.txt"));
}

}  // namespace accesstest
