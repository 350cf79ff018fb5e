// Free space on the drives of a logical-drive request: the best-fit search
// and the check and rebuild of each named drive's free-space map. Callers
// hold the storage-library lock; these helpers take none.
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

CIM_FWF_NAMESPACE_BEGIN

using namespace STORLIB_NS;

namespace {

// Drive states (EnumPhysicalDeviceState) in which no chunk may be placed.
constexpr int kDriveDead = 2;
constexpr int kDriveSpare = 4;
constexpr int kDrivePartitionedSingle = 6;

bool isUsableForNewChunks(const HardDrive& drive) {
  const int state = drive.getState();
  if (state == kDriveDead || state == kDriveSpare || state == kDrivePartitionedSingle) return false;
  return !drive.taskInProgress;
}

// The hard drive at the chunk's channel and device on the adapter, or null.
HardDrive* driveOfChunk(Adapter& adapter, const ChunkSpec& chunk) {
  Addr address;
  address.setAdapterID(adapter.getAddr2().getAdapterID());
  address.setChannelID(chunk.channelID);
  address.setDeviceID(chunk.deviceID);
  RaidObject* found = adapter.getObject(address);
  if (found == nullptr || !found->isInstanceOf("HardDrive")) return nullptr;
  return static_cast<HardDrive*>(found);
}

}  // namespace

uint64_t CommonFunctions::findChunk(HardDrive* drive, ChunkSpec& chunk, uint64_t wanted) {
  if (drive == nullptr) return 0;
  unsigned long long start = 0;
  unsigned long long size = wanted;
  drive->getFreeSpace().FindAdequate(start, size);
  chunk.start = start;
  return size;
}

uint64_t CommonFunctions::findMaxChunk(HardDrive* drive, ChunkSpec& chunk) { return findChunk(drive, chunk, 0); }

int CommonFunctions::initHDFreeSpace(Adapter* adapter, LogicalDriveSpec& spec) {
  for (const ChunkSpec& chunk : spec.chunks) {
    HardDrive* drive = adapter != nullptr ? driveOfChunk(*adapter, chunk) : nullptr;
    if (drive == nullptr || !isUsableForNewChunks(*drive)) {
      KyvLogMsg(KYV_LOG_ERROR, "INVALID DISK");
      return 3;
    }
    drive->InitFreeSpace(0);
  }
  return 0;
}

CIM_FWF_NAMESPACE_END
