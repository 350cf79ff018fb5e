// The members and the name of a RAID volume re-created by a playback: the
// live namesakes of its second-level logical drives, which the playback has
// just created; and the name given to a logical drive that has none.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackPlanner.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackState.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackUnits.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr size_t kMaxGivenNameLength = 15;

std::string driveNameOf(LogicalDrive* drive) {
  const char* name = drive->getName();
  return name != nullptr ? name : "";
}

// Every logical drive below the adapter, nested ones included.
std::vector<LogicalDrive*> allLogicalDrives(Adapter* adapter) {
  std::vector<LogicalDrive*> drives;
  FilterCollection view(adapter);
  view.apply("LogicalDrive", false);
  for (unsigned long i = 0; i < view.size(); ++i) drives.push_back(static_cast<LogicalDrive*>(view.elementAt(int(i))));
  return drives;
}

}  // namespace

int QelPlaybackPlanner::buildRaidVolumeSpec(Adapter* adapter, StorLib*) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "QelSystem::buildRaidVolumeSpec(Adapter *adapter, StorLib *storlib)");
  if (adapter == nullptr) return 9;
  const std::vector<LogicalDrive*>& members = qelPlaybackState().logicalNumVector;
  if (members.size() < 2 || request == nullptr) return 1;

  std::vector<LogicalDrive*> candidates = adapter->logicalDriveList;
  BLOCK_T total = 0;
  for (LogicalDrive* member : members) {
    const std::string wanted = driveNameOf(member);
    auto match = std::find_if(candidates.begin(), candidates.end(),
                              [&](LogicalDrive* live) { return driveNameOf(live) == wanted; });
    // A volume over fewer members than saved is not the saved volume.
    if (match == candidates.end()) return 1;
    total += (*match)->getDataSpace64();
    ChunkSpec chunk;
    chunk.setLogicalID((*match)->getAddr2().getLogicalDriveID());
    request->chunks.push_back(chunk);
    candidates.erase(match);
  }
  if (request->chunks.size() < 2) return 1;
  if (adapter->getFeature(feat64BitLBA) == 0 && total / kSectorsPerMiB > kMaxMiBWithout64Bit) return 7;
  request->setName(requestName != nullptr ? requestName : buildLogicalDriveName(adapter).c_str());
  return 0;
}

std::string QelPlaybackPlanner::buildLogicalDriveName(Adapter* adapter) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelSystem::buildLogicalDriveName(Adapter *adapter)");
  if (adapter == nullptr) return std::string();
  std::set<std::string> names;
  std::set<unsigned long> ids;
  for (LogicalDrive* drive : allLogicalDrives(adapter)) {
    names.insert(driveNameOf(drive));
    ids.insert(drive->getAddr2().getLogicalDriveID());
  }
  if (names.count(std::string()) == 0) return std::string();
  unsigned long number = 0;
  while (ids.count(number) != 0) ++number;
  // One of names.size() + 1 numbered names is free, so the search ends.
  for (size_t tries = 0; tries <= names.size(); ++tries, ++number) {
    std::string candidate = "Device " + std::to_string(number);
    if (candidate.size() > kMaxGivenNameLength) break;
    if (names.count(candidate) == 0) return candidate;
  }
  return std::string();
}

bool QelPlaybackPlanner::containsHardDrive(LogicalDrive* logical, HardDrive* hd) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "QelSystem::containsHardDrive(LogicalDrive *logical, HardDrive *hd)");
  if (logical == nullptr || hd == nullptr) return false;
  std::vector<HardDrive*> drives;
  logical->getHardDrives(drives);
  const STORID_T device = hd->getAddr2().getDeviceID();
  return std::any_of(drives.begin(), drives.end(),
                     [&](HardDrive* d) { return d != nullptr && d->getAddr2().getDeviceID() == device; });
}

bool QelPlaybackPlanner::isMemberOfLogicalDrive(Adapter* adapter, HardDrive* hd) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "QelSystem::isMemberOfLogicalDrive(Adapter *adapter, HardDrive *hd)");
  if (adapter == nullptr) return false;
  for (LogicalDrive* drive : allLogicalDrives(adapter))
    if (containsHardDrive(drive, hd)) return true;
  return false;
}

STOR_NAMESPACE_END
