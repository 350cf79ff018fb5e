// Clearing a drive of the containers that live on it, before the drive is
// put to another use.

#include <vector>

#include "rezapi/commands/containers/CtDeletionHelpers.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/containers/change/RezContainerOperation.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

namespace {
constexpr unsigned int kListBytes = 1536;
constexpr unsigned int kListEntries = kListBytes / sizeof(tag_REZ_CONTAINER);
}  // namespace

void PCK_CheckAndRemoveActiveCtrs(REZAPI_CONTEXT* ctx, uint32_t handle, int allowRemoval, int unconditional) {
  std::vector<tag_REZ_CONTAINER> lost(kListEntries);
  std::vector<tag_REZ_CONTAINER> affected(kListEntries);
  REZ_STORAGE_DEVICE device{};
  unsigned int status = REZ_STS_SUCCESS;
  try {
    SCSI_GetStandardID(ctx, &device, static_cast<int>(handle));
    unsigned int count = 0;
    unsigned int affectedCount = 0;
    auto find = [&] {
      CT_FindContainersToDeleteByDisk(ctx, &device, 1, lost.data(), &count, kListBytes, affected.data(),
                                      &affectedCount, kListBytes);
    };
    find();
    // Each round deletes one container; a controller that keeps answering
    // success for a container it still lists cannot hold the caller longer
    // than the list is long.
    for (unsigned int round = 0; count != 0; ++round) {
      if (allowRemoval == 0) {
        status = REZ_STS_DISK_HAS_ACTIVE_CONTAINERS;
        break;
      }
      if (round == kListEntries) {
        status = REZ_STS_GENERAL_FAILURE;
        break;
      }
      status = RezContainer(ctx->hAdapter, &lost[0], unconditional != 0 ? REZ_CO_DELETE_UNCONDITIONAL : REZ_CO_DELETE,
                            nullptr);
      if (status != REZ_STS_SUCCESS) break;
      find();
    }
  } catch (REZ_STATUS thrown) {
    status = thrown;
  }
  CT_InvalidateCache(ctx);
  CT_UpdateCache(ctx);
  if (status != REZ_STS_SUCCESS) faos_Throw(status, "PCK_CheckAndRemoveActiveCtrs");
}

STOR_NAMESPACE_END
