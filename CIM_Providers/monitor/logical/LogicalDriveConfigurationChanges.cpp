// What changed in the configuration of a logical drive found in both trees:
// RAID level, size, partition state, mount point, cache modes and name. Each
// event is about the previous drive.
#include <cstring>

#include "CIM_Providers/monitor/logical/LogicalDriveEventRows.h"
#include "CIM_Providers/monitor/logical/LogicalDrivePair.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

CIM_NAMESPACE_BEGIN

namespace {

std::string mountPointText(const STORLIB_NS::LogicalDrive& drive) {
  if (!drive.unixmountpoint) return std::string();
  const char* text = drive.unixmountpoint.get();
  return std::string(text, strnlen(text, STORLIB_NS::LogicalDrive::kUnixMountPointSize));
}

// The partition event by the live drive's partition state (0 none, 1 a
// partition, 2 or anything else a partition of unknown kind).
const EventRow& partitionRow(int hasPartition) {
  if (hasPartition == 0) return logicalrows::kPartitionRemoved;
  if (hasPartition == 1) return logicalrows::kHasPartition;
  return logicalrows::kHasUnknownPartition;
}

bool isUnmounted(const std::string& mountPoint) { return mountPoint == "none" || mountPoint == "unknown"; }

}  // namespace

void compareLayout(const LogicalDrivePair& pair) {
  BaseRaidMonitor& monitor = pair.monitor;
  STORLIB_NS::LogicalDrive* previous = pair.previous;
  STORLIB_NS::LogicalDrive* live = pair.live;

  if (previous->getRaidLevel() != live->getRaidLevel())
    pair.raise(logicalrows::kRaidLevelChanged,
               {monitor.getEventID(previous), monitor.getRaidLevel(previous), monitor.getRaidLevel(live)}, previous);

  // Sizes compare as block counts, which every snapshot holds; a stored
  // drive without its block size only names its own size as nothing.
  if (previous->getDataSpace64() != live->getDataSpace64() && !lacksStoredValue(previous, "dataSpace"))
    pair.raise(logicalrows::kSizeChanged,
               {monitor.getEventID(previous), monitor.getSize(previous), monitor.getSize(live)}, previous);

  if (previous->getHasPartition() != live->getHasPartition() && static_cast<int>(live->getState()) != kStateOffline)
    pair.raise(partitionRow(static_cast<int>(live->getHasPartition())), {monitor.getEventID(live)}, previous);

  const std::string liveMountPoint = mountPointText(*live);
  if (mountPointText(*previous) != liveMountPoint && !lacksStoredValue(previous, "unixmountpoint"))
    pair.raise(isUnmounted(liveMountPoint) ? logicalrows::kMountPointRemoved : logicalrows::kMountPointCreated,
               {monitor.getEventID(live)}, previous);
}

void compareCachesAndName(const LogicalDrivePair& pair) {
  BaseRaidMonitor& monitor = pair.monitor;
  STORLIB_NS::LogicalDrive* previous = pair.previous;
  STORLIB_NS::LogicalDrive* live = pair.live;

  if (previous->getWriteCacheMode() != live->getWriteCacheMode())
    pair.raise(logicalrows::kWriteCacheModeChanged,
               {monitor.getEventID(previous), monitor.getLDWriteCacheMode(previous), monitor.getLDWriteCacheMode(live)},
               previous);

  if (previous->getWriteCacheSetting() != live->getWriteCacheSetting())
    pair.raise(
        logicalrows::kWriteCacheSettingChanged,
        {monitor.getEventID(previous), monitor.getLDWriteCacheSetting(previous), monitor.getLDWriteCacheSetting(live)},
        previous);

  if (previous->getReadCacheMode() != live->getReadCacheMode())
    pair.raise(logicalrows::kReadCacheModeChanged,
               {monitor.getEventID(previous), monitor.getLDReadCacheMode(previous), monitor.getLDReadCacheMode(live)},
               previous);

  const std::string previousName = monitor.getLogicalName(previous);
  const std::string liveName = monitor.getLogicalName(live);
  if (previousName != liveName)
    pair.raise(logicalrows::kNameChanged, {monitor.getEventID(previous), previousName, liveName}, previous);
}

CIM_NAMESPACE_END
