// Growing a volume set by one free extent (CT 44) and adding a level above a
// container (CT 98).

#include "rezapi/exports/containers/create/RezMorphContainer.h"

#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/os/host/FauxCtrExpand.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

using namespace STORLIB_NS;

namespace {

constexpr uint32_t CT_VOLUME_ADD = 44;
constexpr uint32_t CT_ADD_LEVEL = 98;
// Either of these two replies counts as success for the volume add.
constexpr uint32_t ST_VOLUME_ADDED = 7;
constexpr uint32_t ST_VOLUME_ADDED_OTHER = 131;
constexpr uint32_t ST_LOCKED = 3;
constexpr uint32_t ST_LEVEL_ADDED = 216;
constexpr uint64_t kGrowCheck = 0x400008DCull;
// In 512-byte blocks this is 65536, so an accepted extent never rounds down to zero blocks.
constexpr uint64_t kSmallestExtension = 0x2000000ull;  // 32 MiB
// Fixed for the command's block count, whatever blockSize the caller passes; that value is used
// only in the free-space check.
constexpr uint64_t kSectorSize = 512;

}  // namespace

STOR_NAMESPACE_BEGIN

void CT_VolumeAdd(REZAPI_CONTEXT* ctx, uint32_t number, uint32_t slice, uint32_t blocks) {
  RezApiEntryExit trace("CT_VolumeAdd");
  // Growing adds one partition entry, so room for one is checked before the command goes out.
  CT_CheckMaxNumberOfPartitions(ctx, 1);
  // The words are passed by address, and the first serves both ways: it carries the container
  // number out and holds the controller's reply afterwards. After the send, use number, not w0,
  // for the container.
  uint32_t w0 = number;
  uint32_t w1 = slice;
  uint32_t w2 = blocks;
  CT_SendReceiveFIB(ctx, CT_VOLUME_ADD, &w0, &w1, &w2, nullptr, 0, nullptr, 0, 1);
  if (w0 == ST_VOLUME_ADDED || w0 == ST_VOLUME_ADDED_OTHER) {
    // The controller's partitions have changed, so cached entries would be stale. The failure
    // paths below leave the cache alone.
    CT_InvalidateCache(ctx);
    return;
  }
  // A locked container gets its own status, so callers can tell it from a general failure to add.
  if (w0 == ST_LOCKED) faos_Throw(42, "CT_VolumeAdd");
  faos_Throw(REZ_STS_VOLUME_ADD_FAILED, "CT_VolumeAdd");
}

void CT_AddLevel(REZAPI_CONTEXT* ctx, uint32_t number) {
  RezApiEntryExit trace("CT_AddLevel");
  CT_CheckMaxNumberOfPartitions(ctx, 1);
  uint32_t w0 = number;
  CT_SendReceiveFIB(ctx, CT_ADD_LEVEL, &w0, nullptr, nullptr, nullptr, 0, nullptr, 0, 1);
  // Only this one reply means success. Throwing first means the cache is dropped only when a level
  // was really added.
  if (w0 != ST_LEVEL_ADDED) faos_Throw(REZ_STS_ADD_LEVEL_FAILED, "CT_AddLevel");
  CT_InvalidateCache(ctx);
}

STOR_NAMESPACE_END

extern "C" {

REZ_EXPORT unsigned int RezGrowPrimaryVolumeSet(void* handle, const tag_REZ_CONTAINER* container,
                                                const STORLIB_NS::REZ_STORAGE_DEVICE_SPACE* extent,
                                                unsigned int /*reserved*/, unsigned int blockSize) {
  // Both pointers are tested before use, and all checks come before CT_VolumeAdd, the step that
  // changes the container. The lambda captures by reference, so it must finish before this
  // function returns.
  return RezRunExport("RezGrowPrimaryVolumeSet", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (container == nullptr || extent == nullptr) return REZ_STS_BAD_PARAMETER;
                        const uint32_t number = container->container;
                        PCK_ContainerIs(ctx, number, kGrowCheck, REZ_THROW);
                        PCK_ValidateFreeSpace(ctx, extent, 1, 1, blockSize);
                        if (extent->size < kSmallestExtension) return REZ_STS_EXTENSION_TOO_SMALL;
                        // The command counts 512-byte blocks in 32 bits: a larger
                        // extent is refused, not cut.
                        const uint64_t blocks = extent->size / kSectorSize;
                        // The largest accepted count is 4294967295 blocks, one block short of 2
                        // TiB. This test is what makes the narrowing cast in the CT_VolumeAdd call
                        // lossless.
                        if (blocks > 0xFFFFFFFFull) return REZ_STS_BAD_PARAMETER;
                        // The command names a slice, not a device, so the device is first turned
                        // into its internal ID and then into the slice.
                        const uint32_t slice =
                            CT_GetSliceFromDriveHandle(ctx, SCSI_GetInternalID(ctx, &extent->device), 1, nullptr);
                        CT_VolumeAdd(ctx, number, slice, static_cast<uint32_t>(blocks));
                        // Comes last because the host can only be shown the extended container
                        // once the controller has accepted the extent; a throw from CT_VolumeAdd
                        // skips it.
                        faos_ExposeExtendedContainer(ctx, static_cast<int>(number));
                        return REZ_STS_SUCCESS;
                      });
}

}
