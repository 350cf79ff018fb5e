// Placing the chunks of a creation request in the free space of the live
// drives: one equal chunk per drive (best fit for a size, or the largest
// extent), a simple volume spread over its drives by their sizes, or one
// JBOD drive taken over whole. Without 64-bit addressing a logical drive
// stays below 2 TiB.

#include <cstdint>
#include <cstring>
#include <vector>

#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackPlanner.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackUnits.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

// Turns the members of a creation request into start sectors and counts on the live drives.
// findChunkSpace leads: it has initHDFreeSpace prepare the members' free-space lists, then hands a
// simple volume to one of two functions of its own, or searches one chunk per drive for the other
// levels. The searches read those lists, so the preparation has to come first. A result of 0 means
// placed, 2 no adequate space, 4 a request or member that cannot be used, and 7 a size over the
// limit without 64-bit addressing.
STOR_NAMESPACE_BEGIN

namespace {

BLOCK_T roundDown(BLOCK_T value, BLOCK_T unit) { return value - value % unit; }
BLOCK_T low32(BLOCK_T value) { return value & 0xFFFFFFFFu; }

// Drive states that take no new chunk: dead, spare, partitioned single drive.
bool isUnusableState(EnumPhysicalDeviceState state) {
  return state == DEVICE_STATE_2 || state == DEVICE_STATE_4 || state == DEVICE_STATE_6;
}

// The request emptied and its settings back to their defaults, keeping its
// level and name.
void resetRequest(LogicalDriveSpec& request, EnumStripeSize stripe) {
  // The name is copied out because reset would otherwise be given a pointer into the very request
  // it rewrites. The forced NUL cuts a name that fills the whole field by one character.
  char name[sizeof request.name];
  std::memcpy(name, request.name, sizeof name);
  name[sizeof name - 1] = '\0';
  request.reset(request.raidLevel, stripe, name);
}

}  // namespace

int QelPlaybackPlanner::initHDFreeSpace(Adapter* adapter) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelSystem::initHDFreeSpace(Adapter *adapter)");
  if (request == nullptr) return 4;
  for (const ChunkSpec& chunk : request->chunks) {
    HardDrive* drive = memberDrive(adapter, chunk);
    if (drive == nullptr || isUnusableState(drive->getState()) || drive->taskInProgress) return 4;
    drive->InitFreeSpace(0);
  }
  return 0;
}

// count goes in as the wanted size and comes back as the length FindAdequate settled on. The start
// is stored even when that length is too short, so the caller must compare it with the size before
// using the chunk.
BLOCK_T QelPlaybackPlanner::findChunk(HardDrive* hardDrive, ChunkSpec& chunk, BLOCK_T size) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "QelSystem::findChunk(HardDrive *hardDrive,ChunkSpec &chunk,BLOCK_T chunkSize)");
  unsigned long long start = 0;
  unsigned long long count = size;
  hardDrive->getFreeSpace().FindAdequate(start, count);
  chunk.start = start;
  return count;
}

BLOCK_T QelPlaybackPlanner::findMaxChunk(HardDrive* hardDrive, ChunkSpec& chunk) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelSystem::findMaxChunk(HardDrive *hardDrive,ChunkSpec &chunk)");
  const FreeSpace& largest = hardDrive->getFreeSpace().getLargest();
  chunk.start = largest.startSector;
  return largest.numSectors;
}

// Outside the simple-volume path, size is input and output: 0 asks for the largest common chunk
// and is replaced by the size found.
int QelPlaybackPlanner::findChunkSpace(Adapter* adapter, BLOCK_T& size, EnumRaidLevel level, int numberDrives) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "QelSystem::findChunkSpace(Adapter *adapter,BLOCK_T &chunkSize,EnumRaidLevel "
                         "raidLevel,int numberDrives)");
  if (adapter == nullptr) return 4;
  if (int code = initHDFreeSpace(adapter); code != 0) return code;
  if (level == SIMPLE_VOLUME)
    return promoteJbod ? findJBODPromoteChunkSpace(adapter, size) : findVolumeChunkSpace(adapter, size);

  const bool wide = adapter->getFeature(feat64BitLBA) != 0;
  const bool largestMode = size == 0;
  BLOCK_T smallest = UINT64_MAX;
  for (ChunkSpec& chunk : request->chunks) {
    HardDrive* drive = memberDrive(adapter, chunk);
    if (drive == nullptr || isCacheAssigned(adapter, drive)) return 4;
    BLOCK_T found = largestMode ? findMaxChunk(drive, chunk) : findChunk(drive, chunk, size);
    if (!wide) found = low32(found);
    found = roundDown(found, kChunkAlignment);
    // Zero is tested on its own because in largest mode size is 0 and the second test can never
    // fire.
    if (found == 0 || found < size) return 2;
    if (found < smallest) smallest = found;
  }
  // The drive with the least room sets the size for all: extents of 900, 1000 and 1100 MiB give
  // three chunks of 900 MiB.
  if (largestMode) size = roundDown(smallest, kSectorsPerMiB);

  if (!wide) {
    // A request without members names no drive count; it has no size to cap.
    if (numberDrives < 1) return 4;
    // Only a size chosen here may be cut to the limit; a requested one is refused with 7. The
    // division rounds down, so the total stays within bounds: a limit of 10 MiB over 3 drives
    // would give 3 MiB each, 9 in all.
    if ((BLOCK_T(numberDrives) * size) / kSectorsPerMiB > kMaxMiBWithout64Bit) {
      if (!largestMode) return 7;
      size = BLOCK_T(int32_t(kMaxMiBWithout64Bit) / numberDrives) * kSectorsPerMiB;
    }
  }
  for (ChunkSpec& chunk : request->chunks) chunk.count = size;
  return 0;
}

int QelPlaybackPlanner::findVolumeChunkSpace(Adapter* adapter, BLOCK_T size) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "QelSystem::findVolumeChunkSpace(Adapter *adapter,BLOCK_T chunksize)");
  if (adapter == nullptr || request == nullptr) return 4;
  // The drives are collected before resetRequest, which empties the chunk list they are looked up
  // from.
  std::vector<HardDrive*> drives;
  for (const ChunkSpec& chunk : request->chunks) {
    HardDrive* drive = memberDrive(adapter, chunk);
    if (drive == nullptr) return 4;
    drives.push_back(drive);
  }
  resetRequest(*request, stripeSize);

  const bool wide = adapter->getFeature(feat64BitLBA) != 0;
  BLOCK_T total = 0;
  for (const HardDrive* drive : drives) total += drive->getSize();
  // Drives without sectors offer no share to spread the size over.
  if (total == 0) return drives.empty() ? 0 : 2;
  // Each drive gives the same fraction of its own size: 150 sectors over drives of 100 and 200
  // make a fraction of 0.5 and shares of 50 and 100, before rounding to the alignment.
  const double fraction = double(size) / double(total);

  size_t placed = 0;
  for (HardDrive* drive : drives) {
    const long double exact = static_cast<long double>(fraction) * static_cast<long double>(drive->getSize());
    const BLOCK_T share = static_cast<BLOCK_T>(exact);
    for (const FreeSpace& extent : drive->getFreeSpace().getExtents()) {
      const BLOCK_T length = roundDown(wide ? extent.numSectors : low32(extent.numSectors), kChunkAlignment);
      if (extent.startSector == 0) continue;
      const BLOCK_T whole = roundDown(length, kSectorsPerMiB);
      // The first extent long enough in whole MiB takes the share. The share is only rounded down
      // afterwards, so the chunk cannot run past the extent.
      if (whole < kSectorsPerMiB || whole < share) continue;
      request->addChunk(drive->getAddr2().getChannelID(), drive->getAddr2().getDeviceID(), extent.startSector,
                        roundDown(wide ? share : low32(share), kChunkAlignment), 0, EnumChunkType(0));
      ++placed;
      break;
    }
  }
  return placed == drives.size() ? 0 : 2;
}

// The size argument is ignored: the drive's largest extent is taken, cut to whole MiB. The drive
// is looked up before the reset, which drops the one chunk that names it.
int QelPlaybackPlanner::findJBODPromoteChunkSpace(Adapter* adapter, BLOCK_T) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "QelSystem::findJBODPromoteChunkSpace(Adapter *adapter,BLOCK_T chunksize)");
  if (request == nullptr || request->chunks.size() != 1) return 4;
  HardDrive* drive = memberDrive(adapter, request->chunks.front());
  if (drive == nullptr) return 4;
  resetRequest(*request, stripeSize);
  const FreeSpace& largest = drive->getFreeSpace().getLargest();
  request->addChunk(drive->getAddr2().getChannelID(), drive->getAddr2().getDeviceID(), largest.startSector,
                    roundDown(largest.numSectors, kSectorsPerMiB), 0, EnumChunkType(0));
  return 0;
}

STOR_NAMESPACE_END
