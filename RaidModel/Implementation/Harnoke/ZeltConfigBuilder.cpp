/*
 * Detects the tiering driver by opening its device-mapper node and, if that works, adds the
 * adapter built by ZeltAdapter::build to the system. A missing driver or a null adapter leaves the
 * system as it was, with just a trace entry.
 */
#include "RaidModel/Implementation/Harnoke/ZeltConfigBuilder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltSystem.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr const char* kDeviceMapperDir = "/dev/mapper/";

bool directoryOpens(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return false;
  closedir(dir);
  return true;
}

bool opensForReading(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace

int ZeltConfigBuilder::getControllerCount() { return findControllers(false) != 0 ? 1 : 0; }

int ZeltConfigBuilder::findControllers(bool saveResults) { return findDriverOfType("jov_dev", saveResults, 0); }

int ZeltConfigBuilder::findDriverOfType(const char* type, bool, int) {
  if (type == nullptr) return 0;
  std::string directory = systemPath(kDeviceMapperDir);
  if (!directoryOpens(directory)) return 0;
  // The node must open for reading, not merely exist, so a process without that permission gets 0
  // too.
  return opensForReading(systemPath(std::string(kDeviceMapperDir) + type)) ? 1 : 0;
}

void ZeltConfigBuilder::buildSystem(ZeltSystem* system) {
  if (system == nullptr) return;
  if (findControllers(true) == 0) {
    ZeltTracePrintf("ZeltConfigBuilder::buildSystem - Driver not found");
    return;
  }
  ZeltAdapter* adapter = ZeltAdapter::build();
  if (adapter == nullptr) {
    ZeltTracePrintf("ZeltConfigBuilder::buildSystem - Adapter object is null \n");
    return;
  }
  system->addChild(adapter);
}

void ZeltConfigBuilder::threadSleep(unsigned long msec) {
  // Any remainder adds a full second: 1500 gives 1 + 1 = 2, 2000 gives 2, and 0 stays 0.
  unsigned long seconds = msec / 1000 + (msec % 1000 != 0 ? 1 : 0);
  // Widened before multiplying, so the product cannot overflow where unsigned long has 32 bits.
  clockSleepMs(static_cast<uint64_t>(seconds) * 1000);
}

VESK_NODE* ZeltConfigBuilder::getNodeForAdapterID(int, VESK_NODE*) { return nullptr; }

STOR_NAMESPACE_END
