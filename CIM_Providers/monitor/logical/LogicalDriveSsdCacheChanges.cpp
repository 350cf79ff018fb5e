// What changed in the SSD-cache settings of a logical drive found in both
// trees: the read-cache preference, reported in the family the controller's
// SSD-cache features choose, and, where the controller caches writes on SSD,
// the write-cache preference and policy.
#include "CIM_Providers/monitor/logical/LogicalDriveEventRows.h"
#include "CIM_Providers/monitor/logical/LogicalDrivePair.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

CIM_NAMESPACE_BEGIN

namespace {

constexpr int kDisabled = 1;
constexpr int kEnabled = 2;
// The default policy: a change away from it is not reported.
constexpr int kDefaultPolicy = 0;

bool cachesWritesOnSsd(STORLIB_NS::Adapter* adapter) {
  return adapter->getFeature(STORLIB_NS::featVandrellWriteCacheSupport) != 0;
}

// The SSD-cache family when the controller caches writes on SSD or runs the
// third generation of the cache; the WEM family otherwise. A setting other
// than disabled or enabled has no row.
const EventRow* readCacheRow(STORLIB_NS::Adapter* adapter, int setting) {
  const bool ssdFamily = cachesWritesOnSsd(adapter) || adapter->getFeature(STORLIB_NS::featQV3Supported) != 0;
  if (setting == kDisabled)
    return ssdFamily ? &logicalrows::kSsdReadCacheDisabled : &logicalrows::kWemReadCacheDisabled;
  if (setting == kEnabled) return ssdFamily ? &logicalrows::kSsdReadCacheEnabled : &logicalrows::kWemReadCacheEnabled;
  return nullptr;
}

const EventRow* policyRow(int policy) {
  switch (policy) {
    case 1: return &logicalrows::kPolicyWriteBack;
    case 2: return &logicalrows::kPolicyInstantWriteBack;
    case 3: return &logicalrows::kPolicyWriteThrough;
    case 4: return &logicalrows::kPolicyWriteBackWithWriteThrough;
    default: return nullptr;
  }
}

}  // namespace

void compareSsdCacheSettings(const LogicalDrivePair& pair) {
  STORLIB_NS::LogicalDrive* previous = pair.previous;
  STORLIB_NS::LogicalDrive* live = pair.live;
  const std::vector<std::string> arguments{pair.monitor.getEventID(previous)};

  if (previous->vandrellPreferredSetting != live->vandrellPreferredSetting) {
    const EventRow* row = readCacheRow(pair.adapter, live->vandrellPreferredSetting);
    if (row != nullptr) pair.raise(*row, arguments, previous);
  }

  if (!cachesWritesOnSsd(pair.adapter)) return;
  if (previous->vandrellWriteCachePreferredSetting != live->vandrellWriteCachePreferredSetting) {
    const int setting = live->vandrellWriteCachePreferredSetting;
    if (setting == kDisabled) pair.raise(logicalrows::kSsdWriteCacheDisabled, arguments, previous);
    if (setting == kEnabled) pair.raise(logicalrows::kSsdWriteCacheEnabled, arguments, previous);
  }
  if (previous->vandrellWriteCachePolicySetting != live->vandrellWriteCachePolicySetting &&
      previous->vandrellWriteCachePolicySetting != kDefaultPolicy) {
    const EventRow* row = policyRow(live->vandrellWriteCachePolicySetting);
    if (row != nullptr) pair.raise(*row, arguments, previous);
  }
}

CIM_NAMESPACE_END
