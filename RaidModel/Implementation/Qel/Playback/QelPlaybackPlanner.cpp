#include "RaidModel/Implementation/Qel/Playback/QelPlaybackPlanner.h"

#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackState.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

STOR_NAMESPACE_BEGIN

QelPlaybackState& qelPlaybackState() {
  static QelPlaybackState state;
  return state;
}

QelPlaybackPlanner::QelPlaybackPlanner() = default;

QelPlaybackPlanner::~QelPlaybackPlanner() = default;

void QelPlaybackPlanner::resetSpanPlanning() {
  spanCount = 2;
  spanned = false;
}

HardDrive* QelPlaybackPlanner::memberDrive(Adapter* adapter, const ChunkSpec& chunk) {
  if (adapter == nullptr) return nullptr;
  RaidObject* found = adapter->getObject(adapter->getAddr2().getAdapterID(), STORID_UNSET, STORID_UNSET,
                                         chunk.channelID, chunk.deviceID);
  if (found == nullptr || !found->isInstanceOf("HardDrive")) return nullptr;
  return static_cast<HardDrive*>(found);
}

bool QelPlaybackPlanner::isCacheAssigned(Adapter* adapter, const HardDrive* drive) {
  return adapter->getFeature(featVandrellSupport) != 0 && drive->VandrellAssigned;
}

STOR_NAMESPACE_END
