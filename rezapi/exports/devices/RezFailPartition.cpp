// Marking a drive's partitions dead, all of them or the one at a given
// place, so that the controller treats the drive's part of each container
// as failed.

#include "rezapi/commands/partitions/CtMissingContainers.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/devices/RezFailoverSpace.h"
#include "rezapi/commands/devices/ScsiDevice.h"

using namespace STORLIB_NS;

namespace {
constexpr uint64_t kSectorBytes = 512;
}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezFailPartition(void* handle, void*, const REZ_STORAGE_DEVICE_SPACE* space) {
  return RezRunExport("RezFailPartition", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (space == nullptr) return REZ_STS_BAD_PARAMETER;
                        const uint32_t device = SCSI_GetInternalID(ctx, &space->device);
                        PCK_ValidateChannelMode(ctx, 1, &space->device, 1);
                        if (space->start == 0 && space->size == 0) return CT_SetDeadPartitions(ctx, device);
                        return CT_SetDeadPartition(ctx, device, space->start / kSectorBytes,
                                                   space->size / kSectorBytes);
                      });
}

}
