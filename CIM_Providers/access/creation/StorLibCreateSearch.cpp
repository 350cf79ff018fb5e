// The creation engine's free-space search: the best-fit or largest extent on
// every member drive, the roundings and the 2-TiB cap, and the two searches
// of a simple volume.
#include <limits>
#include <string>

#include "CIM_Providers/access/creation/EngineTree.h"
#include "CIM_Providers/access/creation/StorLibCreate.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Devices/FreeSpace.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

// Places the chunks of a new logical drive in the free space of its member drives.
// findChunkSpace() is the entry: it has the free-space data set up, sends simple volumes to one of
// two special searches, and for other levels finds an extent on each drive and gives all chunks
// the same length. Sizes are in sectors, and a size of 0 asks for the largest chunk that fits. The
// specification passed in must already carry its chunk list, level and name.
ACCESS_NAMESPACE_BEGIN

using namespace STORLIB_NS;

namespace {
constexpr uint64_t kSearchRounding = 128;
}  // namespace

// chunkSize is input and output: a 0 on entry is replaced by the length found. After a result of 3
// some chunks may already have been changed, so the specification should not be used further.
int StorLibCreate::findChunkSpace(Adapter* adapter, LogicalDriveSpec& spec, uint64_t& chunkSize, EnumRaidLevel level,
                                  uint32_t driveCount) {
  KyvTrace("Entering StorLibCreate::findChunkSpace()");
  auto finish = [](int result) {
    KyvTrace("Exiting StorLibCreate::findChunkSpace()");
    return result;
  };
  if (CommonFunctions::initHDFreeSpace(adapter, spec) != 0) {
    KyvLogMsg(KYV_LOG_ERROR, "initHDFreeSpace returned INVALID DISK");
    return finish(3);
  }
  // Simple volumes part here because their chunks may differ in length from drive to drive.
  // Promotion ignores chunkSize and takes the largest extent of its one drive.
  if (level == SIMPLE_VOLUME) {
    if (promoteJbod_) {
      KyvLogMsg(KYV_LOG_INFO,
                "Attention: Creating a simple volume on a JBOD disk while I/O is in progress may result in loss of "
                "data");
      return finish(findJBODPromoteChunkSpace(adapter, spec));
    }
    return finish(findVolumeChunkSpace(adapter, spec, chunkSize));
  }
  const bool largest = chunkSize == 0;
  // Starts at the highest value so that the first drive replaces it. When the largest fit is
  // wanted, the drive with the least room fixes the length for all.
  uint64_t smallest = std::numeric_limits<uint64_t>::max();
  for (ChunkSpec& chunk : spec.chunks) {
    HardDrive* drive = engine::driveAt(adapter, chunk.channelID, chunk.deviceID);
    if (drive == nullptr || (engine::hasFeature(adapter, featVandrellSupport) && drive->VandrellAssigned)) {
      KyvLogMsg(KYV_LOG_ERROR, "INVALID DISK");
      return finish(3);
    }
    const uint64_t found = largest ? CommonFunctions::findMaxChunk(drive, chunk)
                                   : CommonFunctions::findChunk(drive, chunk, chunkSize);
    // An extent of 1000 sectors counts as 896, which is 7 times 128. The sizes from
    // buildLogicalDriveSpec() are multiples of 128 themselves, so this rounding cannot push a
    // large enough extent below them.
    const uint64_t usable = engine::roundDown(found, kSearchRounding);
    if (usable == 0 || usable < chunkSize) {
      KyvLogMsg(KYV_LOG_ERROR, "NOT ENOUGH SPACE");
      return finish(3);
    }
    smallest = std::min(smallest, usable);
  }
  // With no chunks, smallest still holds its starting value, hence the separate 0.
  if (largest) chunkSize = spec.chunks.empty() ? 0 : engine::roundDown(smallest, engine::kSectorsPerMiB);
  // Without 64-bit LBA the sum over all drives is capped. A size that was asked for is refused
  // when it is too large, while a largest fit is shrunk.
  if (adapter->getFeature(feat64BitLBA) <= 0 && driveCount != 0 &&
      uint64_t{driveCount} * chunkSize / engine::kSectorsPerMiB > engine::kLargestMiBWithout64Bit) {
    if (!largest) {
      KyvLogMsg(KYV_LOG_ERROR, "TOO LARGE");
      return finish(3);
    }
    // Dividing first rounds each part down to whole MiB, so the sum stays within the limit: 1000
    // MiB over 3 drives would give 333 each.
    chunkSize = (engine::kLargestMiBWithout64Bit / driveCount) * engine::kSectorsPerMiB;
  }
  for (ChunkSpec& chunk : spec.chunks) chunk.count = chunkSize;
  return finish(0);
}

// Splits size over the drives by capacity and rebuilds the chunk list. The drives are collected
// first, because the old list is given up by the reset.
int StorLibCreate::findVolumeChunkSpace(Adapter* adapter, LogicalDriveSpec& spec, uint64_t size) {
  std::vector<HardDrive*> drives;
  uint64_t total = 0;
  for (const ChunkSpec& chunk : spec.chunks) {
    HardDrive* drive = engine::driveAt(adapter, chunk.channelID, chunk.deviceID);
    if (drive == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "INVALID DISK");
      return 3;
    }
    drives.push_back(drive);
    total += drive->getSize();
  }
  // The reset drops the initialisation method and the priority set before.
  const std::string name = spec.name;
  // The name was copied so that the pointer handed over does not point into the specification
  // being reset.
  spec.reset(spec.raidLevel, static_cast<EnumStripeSize>(stripeSizeKB_), name.c_str());
  // Writes the cache settings again after the reset. It works on spec_, so spec must be that same
  // object.
  setCacheMode(adapter);
  // Also keeps the share below from being divided by 0.
  if (total == 0) {
    KyvLogMsg(KYV_LOG_ERROR, "NOT ENOUGH SPACE");
    return 3;
  }
  size_t made = 0;
  for (HardDrive* drive : drives) {
    const unsigned long channel = engine::channelOf(*drive);
    const unsigned long device = drive->getDeviceID();
    // A size of 4096 over drives of 1000 and 3000 sectors gives shares of 1024 and 3072.
    const uint64_t share =
        size == 0 ? 0
                  : static_cast<uint64_t>(static_cast<double>(size) *
                                          (static_cast<double>(drive->getSize()) / static_cast<double>(total)));
    for (const FreeSpace& extent : drive->getFreeSpace().getExtents()) {
      const uint64_t whole = engine::roundDown(extent.numSectors, engine::kSectorsPerMiB);
      // Size 0 takes each extent that holds at least one whole MiB, cut down to whole MiB.
      if (size == 0) {
        if (whole == 0) continue;
        spec.addChunk(channel, device, extent.startSector, whole, 0, static_cast<EnumChunkType>(0));
        ++made;
        continue;
      }
      // With a size given, an extent must start after sector 0 and hold both a whole MiB and the
      // drive's share.
      if (extent.startSector == 0 || whole < engine::kSectorsPerMiB || whole < share) continue;
      spec.addChunk(channel, device, extent.startSector, engine::roundDown(share, kSearchRounding), 0,
                    static_cast<EnumChunkType>(0));
      ++made;
    }
  }
  // There must be as many chunks as drives; a lone drive without a fitting extent fails here.
  if (made != drives.size()) {
    KyvLogMsg(KYV_LOG_ERROR, "NOT ENOUGH SPACE");
    return 3;
  }
  return 0;
}

// Replaces the single chunk of the request by one over the drive's largest extent, in whole MiB.
// More or fewer than one chunk is refused.
int StorLibCreate::findJBODPromoteChunkSpace(Adapter* adapter, LogicalDriveSpec& spec) {
  HardDrive* drive = spec.chunks.size() == 1
                         ? engine::driveAt(adapter, spec.chunks.front().channelID, spec.chunks.front().deviceID)
                         : nullptr;
  if (drive == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "INVALID DISK");
    return 3;
  }
  ChunkSpec largest;
  const uint64_t length = CommonFunctions::findMaxChunk(drive, largest);
  const unsigned long channel = engine::channelOf(*drive);
  const unsigned long device = drive->getDeviceID();
  const std::string name = spec.name;
  spec.reset(spec.raidLevel, static_cast<EnumStripeSize>(stripeSizeKB_), name.c_str());
  spec.addChunk(channel, device, largest.start, engine::roundDown(length, engine::kSectorsPerMiB), 0,
                static_cast<EnumChunkType>(0));
  return 0;
}

ACCESS_NAMESPACE_END
