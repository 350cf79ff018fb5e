// The controller family's logical-drive comparison: the general one, then a
// warning when a snapshot logical drive fills past 80 % and an error when it
// is full.
#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "CIM_Providers/monitor/logical/LogicalDriveEventRows.h"
#include "CIM_Providers/monitor/logical/LogicalDrivePair.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

CIM_NAMESPACE_BEGIN

namespace {

constexpr uint64_t kMostlyFull = 80;
constexpr uint64_t kFull = 100;

}  // namespace

void RezRaidMonitor::compareLogicalDrives(NRMEventCollection& events, Adapter* newAdapter, Adapter* oldAdapter,
                                          STORLIB_NS::AddrCollection& addresses, NRM_EVENT_REFRESH_TYPE refreshType) {
  BaseRaidMonitor::compareLogicalDrives(events, newAdapter, oldAdapter, addresses, refreshType);
  if (!startsLogicalDriveComparison(*this, newAdapter, oldAdapter)) return;

  std::vector<STORLIB_NS::RaidObject*> drives;
  newAdapter->getChildren(drives, "LogicalDrive", true, true);
  for (STORLIB_NS::RaidObject* entry : drives) {
    if (entry == nullptr || !entry->isInstanceOf("LogicalDrive")) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: BaseRaidMonitor::compareLogicalDrives newLD is NULL while comparing!!!\n");
      continue;
    }
    LogicalDrive* live = static_cast<LogicalDrive*>(entry);
    if (!isValidLogicalDrive(newAdapter, live)) continue;
    LogicalDrive* previous = findLD(live, oldAdapter);
    // A stored drive from a file without its fill level tells nothing.
    if (previous == nullptr || lacksStoredValue(previous, "snapshotCapacityUsed")) continue;

    const uint64_t before = previous->snapshotCapacityUsed;
    const uint64_t now = live->snapshotCapacityUsed;
    const LogicalDrivePair pair{*this, events, newAdapter, previous, live};
    if (before < kMostlyFull && now >= kMostlyFull)
      pair.raise(logicalrows::kSnapshotMostlyFull, {getEventID(live)}, live);
    if (before < kFull && now >= kFull) pair.raise(logicalrows::kSnapshotFull, {getEventID(live)}, live);
  }
}

CIM_NAMESPACE_END
