// Compiled without the framework's seam namespace: the roots and clocks set
// here are the storage library's.
#include "tests/CIM_Providers/access/SimulatedControllers.h"

#include <sys/stat.h>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "sim/ControllerSimulator.h"
#include "tests/support/FileText.h"
#include "tests/support/SimulatedHost.h"

namespace accesstest {

// Declaration order sets the lifetimes: members are destroyed in reverse, so library must stay
// below host.
struct SimulatedControllers::Parts {
  explicit Parts(const STORLIB_NS::rezsim::SimScenario& scenario) : host(scenario) {}
  testsupport::SimulatedHost host;
  // Goes before the host that serves it.
  std::unique_ptr<STORLIB_NS::QelLib> library;
};

SimulatedControllers::SimulatedControllers(const STORLIB_NS::rezsim::SimScenario& scenario)
    : parts_(std::make_unique<Parts>(scenario)) {
  // Parts has already set up the host by now, so the library finds the simulated controllers when
  // it is created and reads its configuration.
  parts_->library = std::make_unique<STORLIB_NS::QelLib>();
  parts_->library->getSystemConfig();
}

// Defined here because the header only declares Parts, and unique_ptr needs the complete type to
// delete it.
SimulatedControllers::~SimulatedControllers() = default;

STORLIB_NS::QelLib& SimulatedControllers::library() { return *parts_->library; }

STORLIB_NS::rezsim::ControllerSimulator& SimulatedControllers::simulator() { return parts_->host.simulator; }

// Resolved in this source file so that the storage library's root applies, not the framework's.
std::string SimulatedControllers::libraryPath(const std::string& fixedPath) const {
  return STORLIB_NS::systemPath(fixedPath);
}

std::string SimulatedControllers::errorLog() const {
  return testsupport::fileText(parts_->host.root.file("var/log/qelerror.txt"));
}

}  // namespace accesstest
