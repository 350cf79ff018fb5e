// Re-creating a logical drive of a saved configuration on a live controller:
// the input drive's settings and members become a creation request, the
// members are checked on the live controller, the chunk size follows from
// the requested size and the level (scaled to the live drives when the
// playback is forced), the chunks are numbered by leg and placed in free
// space, and only a complete request is sent.

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackPlanner.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackState.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackUnits.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/AdapterLimit.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr int kRequestFailed = -9;
// A chunk size keeps bits 0 to 54.
constexpr BLOCK_T kChunkSizeBits = (BLOCK_T(1) << 55) - 1;

bool isDedicatedSpare(const HardDrive* drive) { return drive->getSpareType() == SPARE_TYPE_DEDICATED; }

size_t chunkChildren(const HardDrive* drive) {
  size_t n = 0;
  for (const RaidObject* child : drive->getChildren()) n += child->isInstanceOf("Chunk") ? 1 : 0;
  return n;
}

// The settings every re-created logical drive takes from its saved form:
// level, caches, SSD-cache settings and the low 32 bits of the block size.
void copyCommonSettings(LogicalDriveSpec& request, LogicalDrive& saved) {
  request.raidLevel = saved.getRaidLevel();
  request.readCacheSetting = saved.getReadCacheSetting();
  request.writeCacheSetting = saved.getWriteCacheSetting();
  request.vandrellPreferredSetting = saved.vandrellPreferredSetting;
  request.vandrellWriteCachePreferredSetting = saved.vandrellWriteCachePreferredSetting;
  request.vandrellWriteCachePolicySetting = saved.vandrellWriteCachePolicySetting;
  request.blockSize = static_cast<unsigned int>(saved.blockSize);
}

bool isForced(EnumForceOption force) { return force == FORCE_ALL || force == FORCE_LOGICAL_DRIVES; }

// ((chunk x 100) / inputCapacity x liveCapacity) / 100 in 80-bit extended
// precision, truncated toward zero; a result past 64 bits saturates.
BLOCK_T scaledChunk(BLOCK_T chunk, BLOCK_T inputCapacity, BLOCK_T liveCapacity) {
  const BLOCK_T hundredfold = chunk * 100;  // formed in 64 bits
  const long double scaled = static_cast<long double>(hundredfold) / static_cast<long double>(inputCapacity) *
                             static_cast<long double>(liveCapacity) / 100.0L;
  if (!(scaled < 18446744073709551616.0L)) return std::numeric_limits<BLOCK_T>::max();
  return static_cast<BLOCK_T>(scaled);
}

}  // namespace

Ret QelPlaybackPlanner::createLogical(Adapter* curAdapter, LogicalDrive* pLogical) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "QelSystem::createLogical(Adapter *curAdapter, LogicalDrive *pLogical)");
  Ret ret(0);
  if (pLogical == nullptr) {
    ret.setReturn(kRequestFailed);
    return ret;
  }
  // Legs are planned afresh for each logical drive.
  resetSpanPlanning();
  // The request lives for this call only, also when a step throws.
  struct RequestScope {
    explicit RequestScope(LogicalDriveSpec*& target) : field(target) { field = owned.get(); }
    ~RequestScope() { field = nullptr; }
    std::unique_ptr<LogicalDriveSpec> owned{new LogicalDriveSpec()};
    LogicalDriveSpec*& field;
  } scope(request);
  requestName = pLogical->getName();
  stripeSize = pLogical->getStripeSize();
  raidLevel = pLogical->getRaidLevel();
  return createUserSizeLogical(curAdapter, pLogical);
}

Ret QelPlaybackPlanner::createUserSizeLogical(Adapter* curAdapter, LogicalDrive* pLogical) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "QelSystem::createUserSizeLogical(Adapter *curAdapter, LogicalDrive *pLogical)");
  Ret ret(0);
  if (request == nullptr || pLogical == nullptr) {
    ret.setReturn(kRequestFailed);
    return ret;
  }
  if (pLogical->getRaidLevel() == RAID_VOLUME) {
    // Stripe size, init method and task priority keep their defaults.
    copyCommonSettings(*request, *pLogical);
    if (buildRaidVolumeSpec(curAdapter, storLib) != 0) {
      ret.setReturn(kRequestFailed);
      return ret;
    }
  } else {
    std::vector<STORID_T> members;
    for (const HardDrive* drive : pLogical->getHardDriveVector()) {
      if (drive == nullptr || isDedicatedSpare(drive)) continue;
      members.push_back(drive->getAddr2().getChannelID());
      members.push_back(drive->getAddr2().getDeviceID());
    }
    // The member count is the planning field, which the leg numbering reads.
    if (curAdapter == nullptr || !buildChunkSpec(pLogical, members, int(members.size()), driveCount) ||
        buildLogicalDriveSpec(curAdapter, pLogical, driveCount) != 0) {
      ret.setReturn(kRequestFailed);
      return ret;
    }
    request->isVandrell = pLogical->isVandrell;
  }
  return curAdapter->createLogicalDrive(*request, true);
}

bool QelPlaybackPlanner::buildChunkSpec(LogicalDrive*, std::vector<STORID_T> chunkList, int, UINT& count) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "QelSystem::buildChunkSpec(LogicalDrive *pLogical,std::vector<STORID_T> chunkList, int "
                         "count, UINT &driveCount)");
  count = 0;
  if (request == nullptr) return false;
  for (size_t i = 0; i + 1 < chunkList.size(); i += 2) {
    const unsigned long channel = chunkList[i] & 0xFFFFFFFFu;
    const unsigned long device = chunkList[i + 1] & 0xFFFFFFFFu;
    for (const ChunkSpec& chunk : request->chunks) {
      if (chunk.channelID == channel && chunk.deviceID == device) return false;
    }
    ChunkSpec chunk;
    chunk.setHardDriveID(channel, device);
    request->chunks.push_back(chunk);
    ++count;
  }
  return true;
}

int QelPlaybackPlanner::checkMembers(Adapter* curAdapter, bool& holdsJbod) {
  holdsJbod = false;
  const long limit = long(curAdapter->getLimit(LimitMaxArraysPerDrive)) + 1;
  const bool mixedAllowed = curAdapter->getFeature(featMixedArrays) != 0;
  bool first = true;
  EnumChannelType interface = EnumChannelType(0);
  for (const ChunkSpec& chunk : request->chunks) {
    const HardDrive* drive = memberDrive(curAdapter, chunk);
    if (drive == nullptr || drive->VandrellAssigned) return 4;
    if (long(chunkChildren(drive)) > limit) return 8;
    if (first) {
      interface = drive->getInterfaceType();
      first = false;
    } else if (drive->getInterfaceType() != interface && !mixedAllowed) {
      return 6;
    }
    if (drive->jbod) holdsJbod = true;
  }
  return 0;
}

int QelPlaybackPlanner::buildLogicalDriveSpec(Adapter* curAdapter, LogicalDrive* pLogical, UINT& drivecount) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "QelSystem::buildLogicalDriveSpec(Adapter *curAdapter, LogicalDrive *pLogical, UINT "
                         "&drivecount)");
  if (curAdapter == nullptr || pLogical == nullptr || request == nullptr) return 4;
  copyCommonSettings(*request, *pLogical);
  request->taskPriority = EnumPriorityLevel(pLogical->getTaskPriority());
  request->stripeSize = pLogical->getStripeSize();
  request->initMethod = int(pLogical->getInitMethod());
  request->setName(requestName != nullptr ? requestName : buildLogicalDriveName(curAdapter).c_str());

  bool holdsJbod = false;
  if (int code = checkMembers(curAdapter, holdsJbod); code != 0) return code;
  if (requestedSectors >= 1 && requestedSectors < kSmallestRequest) return 3;
  const UINT n = drivecount;
  if (n < getMinimumDriveCount(raidLevel) || pLogical->getRaidLevel() > RAID60RS) return 1;

  // A simple volume over a JBOD drive takes the drive over whole.
  if (raidLevel == SIMPLE_VOLUME && holdsJbod) requestedSectors = 0;
  if (int code = chunkSizeForLevel(n); code != 0) return code;

  promoteJbod = false;
  if (holdsJbod) {
    if (raidLevel != SIMPLE_VOLUME || n != 1) return 4;
    promoteJbod = true;
    chunkSize = 0;
  } else if (requestedSectors == 0) {
    chunkSize = 0;
  } else {
    alignChunkSizeWithStripeSize();
  }
  if (spanned) configEnclRedundancy(curAdapter);
  if (chunkSize != 0 && isForced(qelPlaybackState().force)) {
    if (int code = resizeToLiveDrives(curAdapter, pLogical); code != 0) return code;
  }
  return findChunkSpace(curAdapter, chunkSize, raidLevel, int(n));
}

int QelPlaybackPlanner::resizeToLiveDrives(Adapter* curAdapter, LogicalDrive* pLogical) {
  BLOCK_T inputCapacity = 0;
  bool firstInput = true;
  for (const HardDrive* drive : pLogical->getHardDriveVector()) {
    if (drive == nullptr || isDedicatedSpare(drive)) continue;
    if (firstInput || drive->getMaxUsableBlocks() < inputCapacity) inputCapacity = drive->getMaxUsableBlocks();
    firstInput = false;
  }
  BLOCK_T liveCapacity = 0;
  bool firstLive = true;
  for (const ChunkSpec& chunk : request->chunks) {
    const HardDrive* drive = memberDrive(curAdapter, chunk);
    if (drive == nullptr || isCacheAssigned(curAdapter, drive)) return 4;
    if (firstLive || drive->getMaxUsableBlocks() < liveCapacity) liveCapacity = drive->getMaxUsableBlocks();
    firstLive = false;
  }
  // Without an input capacity there is nothing to scale from.
  if (inputCapacity == 0) return 0;
  const BLOCK_T scaled = scaledChunk(chunkSize, inputCapacity, liveCapacity);
  chunkSize = (scaled - scaled % kChunkAlignment) & kChunkSizeBits;
  return 0;
}

STOR_NAMESPACE_END
