#pragma once
// The simulated controller under a scratch system root, with the library's
// channel to it open on a context of its own and a handle on that context;
// the FIB log is off. The scratch root holds the given directories (at least
// /var and /var/lock, for the channel's lock file); `prepare` shapes the
// controller before the simulator is installed. All of it is removed again
// at the end.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/os/driver/FauxOpenSup.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "sim/ControllerSimulator.h"

namespace benchsupport {

struct SimulatedChannel {
  using Prepare = std::function<void(STORLIB_NS::rezsim::ControllerSimulator&)>;

  SimulatedChannel(std::string rootPattern, std::vector<std::string> directories, const Prepare& prepare = nullptr)
      : dirs(std::move(directories)), sim(STORLIB_NS::rezsim::SimScenario::single()) {
    root = mkdtemp(&rootPattern[0]);
    for (const std::string& dir : dirs) mkdir((root + dir).c_str(), 0755);
    STORLIB_NS::setSystemRoot(root);
    if (prepare) prepare(sim);
    sim.install();
    sim.setFibLogging(false);
    ctx.accessMode = 0;
    ctx.generalInfo.setFibSizes(true);
    STORLIB_NS::faos_OpenChannelToAdapter(&ctx, L"kes0");
    ctx.hApiMutex = STORLIB_NS::faos_CreateMutex("api");
    handle = STORLIB_NS::UtilCreateHandle(&ctx);
  }
  ~SimulatedChannel() {
    STORLIB_NS::UtilDeleteHandle(handle);
    STORLIB_NS::faos_CloseChannelToAdapter(&ctx);
    STORLIB_NS::faos_DestroyMutex(ctx.hApiMutex);
    ctx.hApiMutex = nullptr;
    sim.uninstall();
    STORLIB_NS::setSystemRoot("");
    unlink((root + "/var/lock/.kes0lock").c_str());
    for (auto dir = dirs.rbegin(); dir != dirs.rend(); ++dir) rmdir((root + *dir).c_str());
    rmdir(root.c_str());
  }

  std::vector<std::string> dirs;
  std::string root;
  STORLIB_NS::rezsim::ControllerSimulator sim;
  STORLIB_NS::REZAPI_CONTEXT ctx;
  void* handle = nullptr;
};

}  // namespace benchsupport
