/*
 * Turns the chunks of one drive into CIM instances. Both overloads build an address with the
 * unused fields unset, look it up on the gateway's tree and check the kind of the object found.
 * Each chunk then goes through addChunkDetails into a fresh wrapper, which is moved into out. The
 * logical-drive form asks a chunk for the disk below it; the physical-drive form asks for the
 * logical drive above it and then adds the free segments.
 */
#include "CIM_Providers/access/wrappers/ChunkDetails.h"

#include <utility>

#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/instances/ChunkInstances.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/System.h"

ACCESS_NAMESPACE_BEGIN

namespace {

using namespace STORLIB_NS;

// A chunk without a provider drive gets kUnsetId in all three fields, so it is still listed
// instead of being dropped.
_pdiskIdf providerOf(const Chunk* chunk) {
  _pdiskIdf device;
  const HardDrive* drive = chunk->getProviderHardDrive();
  if (drive == nullptr) {
    device.adapterId = device.channelId = device.deviceId = static_cast<int>(kUnsetId);
    return device;
  }
  const Addr& address = drive->getAddr2();
  device.adapterId = static_cast<int>(address.getAdapterID());
  device.channelId = static_cast<int>(address.getChannelID());
  device.deviceId = static_cast<int>(address.getDeviceID());
  return device;
}

// A drive state: dead.
constexpr int kDriveDead = 2;

}  // namespace

unsigned int RezIfExGetChunkDetails(_vdiskIdf target, std::vector<CIMInstance>& out) {
  try {
    const Addr address(static_cast<STORID_T>(target.adapterId), kUnsetId, static_cast<STORID_T>(target.logicalDriveId),
                       kUnsetId, kUnsetId, kUnsetChunkId, kUnsetId, kUnsetId);
    System* system = gatewayLibrary()->getSystem();
    RaidObject* found = system != nullptr ? system->getObject(address) : nullptr;
    // The kind is tested by name first because the static_cast below checks nothing. A missing
    // system, no object and an object of another kind give the same code.
    if (found == nullptr || !found->isInstanceOf("LogicalDrive")) return REZIF_INVALID_OBJECT_REF;
    for (Chunk* chunk : static_cast<LogicalDrive*>(found)->enumerateChunks()) {
      rezCIMInstanceWrapper work;
      addChunkDetails(work, providerOf(chunk), target.logicalDriveId, chunk->getStartSector(), chunk->getNumSector(),
                      chunk->getChunkType(), static_cast<unsigned int>(chunk->getGroup()), chunk->getChunkState(),
                      static_cast<unsigned int>(chunk->getGroupPosition()),
                      static_cast<unsigned int>(chunk->getGroupSize()));
      out.push_back(std::move(work));
    }
    return REZIF_SUCCESS;
  } catch (...) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to get HCunks");
    return REZIF_ADAP_OPEN_FAILED;
  }
}

unsigned int RezIfExGetChunkDetails(_pdiskIdf target, std::vector<CIMInstance>& out) {
  try {
    const Addr address(static_cast<STORID_T>(static_cast<int64_t>(target.adapterId)), kUnsetId, kUnsetId,
                       static_cast<STORID_T>(static_cast<int64_t>(target.channelId)),
                       static_cast<STORID_T>(static_cast<int64_t>(target.deviceId)), kUnsetChunkId, kUnsetId,
                       kUnsetId);
    System* system = gatewayLibrary()->getSystem();
    RaidObject* found = system != nullptr ? system->getObject(address) : nullptr;
    // dynamic_cast yields null for a null object as well as for one of another kind, so the single
    // test below covers both.
    HardDrive* drive = dynamic_cast<HardDrive*>(found);
    if (drive == nullptr) return REZIF_INVALID_OBJECT_REF;
    // Refused before the first push_back, so out is unchanged for a dead drive.
    if (static_cast<int>(drive->getState()) == kDriveDead) return REZIF_INVALID_PARAM;
    for (Chunk* chunk : drive->getChunkVector()) {
      rezCIMInstanceWrapper work;
      const LogicalDrive* consumer = chunk->getConsumer();
      // -1 stands for a chunk that no logical drive uses; the free segments below carry the same
      // value.
      const int user = consumer != nullptr ? static_cast<int>(consumer->getAddr2().getLogicalDriveID()) : -1;
      addChunkDetails(work, target, user, chunk->getStartSector(), chunk->getNumSector(), chunk->getChunkType(),
                      static_cast<unsigned int>(chunk->getGroup()), chunk->getChunkState(),
                      static_cast<unsigned int>(chunk->getGroupPosition()),
                      static_cast<unsigned int>(chunk->getGroupSize()));
      out.push_back(std::move(work));
    }
    // The map has to be rebuilt before its extents are read, or the segments could describe an
    // earlier layout.
    drive->InitFreeSpace(0);
    for (const FreeSpace& free : drive->getFreeSpace().getExtents()) {
      rezCIMInstanceWrapper work;
      // A free segment has no Chunk object to ask, so type 2, state 0 and group 0 are fixed here,
      // and group position and size stay unset.
      addChunkDetails(work, target, -1, free.startSector, free.numSectors, static_cast<EnumChunkType>(2), 0,
                      static_cast<EnumChunkState>(0), kUnsetId, kUnsetId);
      out.push_back(std::move(work));
    }
    return REZIF_SUCCESS;
  } catch (...) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to get HCunks");
    return REZIF_ADAP_OPEN_FAILED;
  }
}

ACCESS_NAMESPACE_END
