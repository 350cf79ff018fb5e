/*
 * Walks the chunks of a request, looks up each named drive in the tree and stops at the first one
 * that may not take a new member. The general refusal check comes first and holds in every JBOD
 * mode; only a JBOD that passes it is measured against the caller's rule. Refusals go through one
 * helper, which logs the drive as controller, channel and device.
 */
#include "CIM_Providers/access/creation/MemberDriveChecks.h"

#include "CIM_Providers/access/creation/EngineTree.h"
#include "CIM_Providers/access/wrappers/DriveRoleChecks.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

ACCESS_NAMESPACE_BEGIN

using namespace STORLIB_NS;

namespace {

_REZIF_Return refusedDrive(uint32_t controller, const ChunkSpec& chunk, const char* reason) {
  KyvLogMsg(KYV_LOG_ERROR, "Drive %u_%lu_%lu cannot take a new member: %s", controller, chunk.channelID,
            chunk.deviceID, reason);
  return REZIF_INVALID_PARAM;
}

// A client's chunk on a JBOD: the conversion of that one drive to a simple
// volume over its whole space, as the creation engine converts one. A
// smaller chunk would leave the rest of the host's data outside the volume.
bool isWholeJbodConversion(HardDrive& drive, const LogicalDriveSpec& request) {
  if (request.raidLevel != SIMPLE_VOLUME || request.chunks.size() != 1) return false;
  drive.InitFreeSpace(0);
  ChunkSpec largest;
  const uint64_t length = CommonFunctions::findMaxChunk(&drive, largest);
  const ChunkSpec& chunk = request.chunks.front();
  // The client must give the exact start and the length cut down to whole MiB: a largest chunk of
  // 10000 sectors calls for a count of 8192, and 10000 itself is refused.
  return chunk.start == largest.start && chunk.count == engine::roundDown(length, engine::kSectorsPerMiB);
}

}  // namespace

_REZIF_Return checkNamedMemberDrives(StorLibPlugin& library, uint32_t controller, LogicalDriveSpec& request,
                                     JbodMembers jbods) {
  Adapter* adapter = engine::adapterOf(&library, controller);
  if (adapter == nullptr) return REZIF_SUCCESS;
  for (const ChunkSpec& chunk : request.chunks) {
    HardDrive* drive = engine::driveAt(adapter, chunk.channelID, chunk.deviceID);
    // A drive that is not found is skipped, so success here does not prove that every named drive
    // exists.
    if (drive == nullptr) continue;
    if (const char* reason = newMemberRefusal(*drive)) return refusedDrive(controller, chunk, reason);
    if (!drive->jbod) continue;
    switch (jbods) {
      case JbodMembers::Refused:
        return refusedDrive(controller, chunk, "the drive is a JBOD");
      case JbodMembers::Converted:
        break;
      case JbodMembers::WholeDriveOnly:
        if (!isWholeJbodConversion(*drive, request))
          return refusedDrive(controller, chunk, "a JBOD converts only whole, to a simple volume of its own");
        break;
    }
  }
  return REZIF_SUCCESS;
}

ACCESS_NAMESPACE_END
