#pragma once
// A host for tests of the storage library's users: a root of its own with
// the folders the library writes into, the library's clock scaled ten times,
// a fresh debug registry and the controller simulator installed; all undone
// at destruction (the root back to the process's test root). Compiled where
// the roots and clocks set are the storage library's.
#include <sys/stat.h>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "sim/ControllerSimulator.h"
#include "tests/support/ScaledClock.h"
#include "tests/support/StorTestRoot.h"
#include "tests/support/TempDir.h"

namespace testsupport {

struct SimulatedHost {
  explicit SimulatedHost(const STORLIB_NS::rezsim::SimScenario& scenario) : simulator(scenario) {
    for (const char* dir : {"var", "var/log", "var/lock", "tmp", "etc"}) ::mkdir(root.file(dir).c_str(), 0755);
    STORLIB_NS::setSystemRoot(root.path());
    STORLIB_NS::setSystemClock(&clock);
    STORLIB_NS::StorDebugResetRegistry();
    STORLIB_NS::doStorDebugInitialization(STORLIB_NS::STORLIB_QEL);
    simulator.install();
  }
  ~SimulatedHost() {
    simulator.uninstall();
    STORLIB_NS::StorDebugResetRegistry();
    STORLIB_NS::setSystemClock(nullptr);
    STORLIB_NS::setSystemRoot(processTestRoot());
  }
  SimulatedHost(const SimulatedHost&) = delete;
  SimulatedHost& operator=(const SimulatedHost&) = delete;

  TempDir root;
  ScaledClock clock{10};
  STORLIB_NS::rezsim::ControllerSimulator simulator;
};

}  // namespace testsupport
