// A saved configuration, as users edit it, played back onto a simulated
// controller with four empty drives: the slot-ID mapping and the safety
// check, then per controller its settings, its logical drives and its drive
// settings, which send real commands. Each input meets a controller made
// anew, so what one playback created does not change the next.
//
// Input: a flags byte (bit 0: force every step, bit 1: map drives by their
// slots), then the saved configuration text.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "RaidLib/Util/StorDebug.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "sim/ControllerSimulator.h"

using namespace STORLIB_NS;
using namespace STORLIB_NS::rezsim;

namespace {

// The process's own root for the library's logs and lock files, kept as
// plain characters so that it outlives the destructors that run before the
// exit handler removes it.
char g_root[40];

void removeRoot() {
  std::error_code ignored;
  std::filesystem::remove_all(g_root, ignored);
}

const char* fuzzRoot() {
  if (g_root[0] == '\0') {
    std::snprintf(g_root, sizeof g_root, "/tmp/playbackfuzz.XXXXXX");
    if (mkdtemp(g_root) == nullptr) abort();
    std::atexit(removeRoot);
    for (const char* dir : {"/var/log", "/var/lock", "/tmp", "/etc"}) {
      std::filesystem::create_directories(std::string(g_root) + dir);
    }
  }
  return g_root;
}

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

  setSystemRoot(fuzzRoot());
  ManualClock clock;
  setSystemClock(&clock);
  StorDebugResetRegistry();
  doStorDebugInitialization(STORLIB_QEL);
  {
    ControllerSimulator simulator(oneControllerWithEmptyDrives());
    simulator.install();
    {
      QelLib lib;
      std::string logFile = std::string(fuzzRoot()) + "/playback.log";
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
