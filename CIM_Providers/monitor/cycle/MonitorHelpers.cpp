// The monitor's small helpers: refresh timers, controller count, SMART
// statistics, forced refresh and the change tests the base reaches through
// its virtual operations.
#include <cstring>
#include <memory>

#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "CIM_Providers/monitor/cycle/StorlibGuardLock.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/System.h"

// The poll pass asks the two timers here whether a controller count or a full configuration read
// is due, and the change tests compare an earlier object with its live counterpart. The remaining
// functions read or mark monitor state: most work on the live controller list, and the SMART text
// is gathered from it under the library guard.
CIM_NAMESPACE_BEGIN

namespace {

constexpr int64_t kControllerCountPeriod = 20;
constexpr unsigned long kSmartStatsBytes = 3145728;

size_t logicalDriveCount(STORLIB_NS::Adapter* adapter) {
  std::vector<STORLIB_NS::RaidObject*> drives;
  adapter->getChildren(drives, "LogicalDrive", true, true);
  return drives.size();
}

}  // namespace

// A true answer also starts the next period, so a caller must act on it: after one at second 100,
// calls answer false until second 120.
bool RezRaidMonitor::isTimeToGetContrCount() {
  const time_t now = clockNow();
  if (now - lastControllerCountTime < kControllerCountPeriod) return false;
  lastControllerCountTime = now;
  return true;
}

// Times here count from the monitor's start, not from the clock's epoch. With an interval of 300
// and a last refresh at 450, the next is due at 750. Asking changes nothing.
bool RezRaidMonitor::isTimeToRefreshConfig() {
  if (lastRefreshTime == 0) return true;
  const int64_t elapsed = static_cast<int64_t>(clockNow() - startTime.load());
  if (elapsed < refreshInterval) return false;
  return elapsed - lastRefreshTime >= refreshInterval;
}

int RezRaidMonitor::getControllerCount() { return static_cast<int>(newAdapterList.size()); }

std::string RezRaidMonitor::getSmartStats() {
  if (isDebugEnabled(kDebugMonitorSteps)) logDebugMsg("Entering RezRaidMonitor::getSmartStats()\n");
  std::string answer;
  if (storLibPlugin == nullptr) return answer;
  // The guard keeps the controller list and the library's tree still while
  // the listener thread reads them.
  StorlibGuardLock guard;
  for (STORLIB_NS::QelAdapter* adapter : newAdapterList) {
    if (adapter == nullptr) continue;
    std::unique_ptr<char[]> buffer(new char[kSmartStatsBytes]);
    buffer[0] = '\0';
    // Set anew for each controller, since the call takes it as a variable it may change.
    unsigned long size = kSmartStatsBytes;
    const int result =
        storLibPlugin->getSmartStats(STORLIB_NS::Addr(adapter->getAddr2().adapterID), buffer.get(), size).getReturn();
    // A failed request leaves the buffer unwritten: it adds nothing.
    if (result != 0) continue;
    // Bounds the text even if the library filled the whole buffer.
    buffer[kSmartStatsBytes - 1] = '\0';
    answer.append(buffer.get(), strnlen(buffer.get(), kSmartStatsBytes));
  }
  return answer;
}

// Only sets a flag; the next compare pass reads it and refreshes, unless a stop was requested.
void RezRaidMonitor::forceCacheUpdate() { configDirty = true; }

// Only the number of logical drives matters: 2 against 3 is a change, 2 against 2 different ones
// is not.
bool RezRaidMonitor::compareRelativeChanges(Adapter* previous, Adapter* live) {
  if (previous == nullptr || live == nullptr) return false;
  return logicalDriveCount(previous) != logicalDriveCount(live);
}

bool RezRaidMonitor::compareRelativeChanges(HardDrive* previous, HardDrive* live) {
  if (previous == nullptr || live == nullptr) return false;
  return previous->getOSPartitionInfo() != live->getOSPartitionInfo();
}

bool RezRaidMonitor::compareRelativeChanges(LogicalDrive* previous, LogicalDrive* live) {
  if (previous == nullptr || live == nullptr) return false;
  if (previous->getWriteCacheMode() != live->getWriteCacheMode()) return true;
  return previous->hasOSPartition() != live->hasOSPartition();
}

// The qualified name is needed: unqualified, the function would call itself.
void RezRaidMonitor::setProgress() { RunningTaskTables::setProgress(); }

STORLIB_NS::RaidObject* RezRaidMonitor::liveSystem() { return newSystem.GetSystem(); }

// Null entries are kept, so callers must test each pointer.
std::vector<RezRaidMonitor::Adapter*> RezRaidMonitor::liveAdapters() {
  return std::vector<Adapter*>(newAdapterList.begin(), newAdapterList.end());
}

CIM_NAMESPACE_END
