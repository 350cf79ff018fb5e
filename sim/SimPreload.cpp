// Loaded with LD_PRELOAD into a program that uses libKELVANE, this library
// installs the controller simulator before the program's main runs. The
// scenario is read from "/etc/rezsim.scenario" (under the path seam's root)
// when that file exists, else one controller with the defaults is simulated;
// each FIB waits as long as "/etc/rezsim.latency" says (SimLatencyFile.h).
// The simulator is never destroyed: the library may reach the OS driver from
// its own exit handlers. A test running an unchanged program points the path
// seam at its own directory with REZSIM_ROOT.

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>

#include "RaidLib/Util/SystemPaths.h"
#include "sim/ControllerSimulator.h"
#include "sim/SimLatencyFile.h"

namespace {

STORLIB_NS::rezsim::SimScenario preloadScenario() {
  using STORLIB_NS::rezsim::SimScenario;
  std::ifstream file(STORLIB_NS::systemPath("/etc/rezsim.scenario"));
  if (!file) return SimScenario::single();
  std::stringstream text;
  text << file.rdbuf();
  SimScenario scenario;
  std::string error;
  if (!SimScenario::parse(text.str(), scenario, error)) {
    fprintf(stderr, "rezsim: /etc/rezsim.scenario: %s; simulating one controller\n", error.c_str());
    return SimScenario::single();
  }
  return scenario;
}

__attribute__((constructor)) void installSimulator() {
  if (const char* root = getenv("REZSIM_ROOT")) STORLIB_NS::setSystemRoot(root);
  auto* simulator = new STORLIB_NS::rezsim::ControllerSimulator(preloadScenario());
  simulator->setFibLatencySource(STORLIB_NS::rezsim::latencyFromFile);
  simulator->install();
}

}  // namespace
