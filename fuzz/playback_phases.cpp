// A saved configuration, as users edit it, played back onto a simulated
// controller with four empty drives: the slot-ID mapping and the safety
// check, then per controller its settings, its logical drives and its drive
// settings, which send real commands. Each input meets a controller made
// anew, so what one playback created does not change the next.
//
// Input: a flags byte (bit 0: force every step, bit 1: map drives by their
// slots), then the saved configuration text.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "fuzz/FuzzScratchRoot.h"
#include "sim/ControllerSimulator.h"
#include "tests/support/ScaledClock.h"

using namespace STORLIB_NS;
using namespace STORLIB_NS::rezsim;

namespace {

SimScenario oneControllerWithEmptyDrives() {
  SimScenario scenario = SimScenario::arrayDrives();
  scenario.controllers.resize(1);
  return scenario;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const EnumForceOption force = (data[0] & 1) != 0 ? FORCE_ALL : FORCE_NONE;
  const bool slotIDs = (data[0] & 2) != 0;
  std::vector<char> text(data + 1, data + size);
  text.push_back('\0');

  const char* root = fuzzroot::scratchRoot("playbackfuzz");
  setSystemRoot(root);
  // The write operations open the controller with its event thread, whose
  // start and stop wait on semaphores: a clock that stands still would give
  // those waits up at once and free the channel under the running thread.
  testsupport::ScaledClock clock(50);
  setSystemClock(&clock);
  StorDebugResetRegistry();
  doStorDebugInitialization(STORLIB_QEL);
  {
    ControllerSimulator simulator(oneControllerWithEmptyDrives());
    simulator.install();
    {
      QelLib lib;
      std::string logFile = std::string(root) + "/playback.log";
      char* xml = text.data();
      lib.playConfig(&xml, static_cast<long>(text.size()), force, &logFile[0], slotIDs);
      unlink(logFile.c_str());
    }
    simulator.uninstall();
  }
  StorDebugResetRegistry();
  setSystemClock(nullptr);
  setSystemRoot("");
  return 0;
}
