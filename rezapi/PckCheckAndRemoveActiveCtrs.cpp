/*
 * Deletes the containers that would be lost with a drive, one per round, and searches again after
 * each deletion until the search finds none. Failures reach the public function either as a
 * returned status or as a thrown REZ_STATUS; it folds both into one status, refreshes the
 * partition cache and only then throws.
 */
#include "rezapi/PckActiveContainers.h"

#include <vector>

#include "rezapi/CtDeletionHelpers.h"
#include "rezapi/CtPartitionCache.h"
#include "rezapi/RezApiContext.h"
#include "rezapi/RezApiEntryExit.h"
#include "rezapi/RezContainerOperation.h"
#include "rezapi/RezEvent.h"
#include "rezapi/RezStatus.h"
#include "rezapi/RezThrow.h"
#include "rezapi/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

namespace {

// Size in bytes of each result list, not a number of entries; the vectors are sized by dividing it
// by the record size.
constexpr unsigned int kListBytes = 1536;

// The containers lost with the drive, into lost (sized for kListBytes).
unsigned int findLostContainers(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE& device,
                                std::vector<tag_REZ_CONTAINER>& lost, std::vector<tag_REZ_CONTAINER>& degraded) {
  unsigned int lostCount = 0;
  unsigned int degradedCount = 0;
  CT_FindContainersToDeleteByDisk(ctx, &device, 1, lost.data(), &lostCount, kListBytes, degraded.data(),
                                  &degradedCount, kListBytes);
  return lostCount;
}

unsigned int removeActiveContainers(REZAPI_CONTEXT* ctx, uint32_t deviceHandle, int allowRemoval,
                                    int unconditional) {
  std::vector<tag_REZ_CONTAINER> lost(kListBytes / sizeof(tag_REZ_CONTAINER));
  std::vector<tag_REZ_CONTAINER> degraded(kListBytes / sizeof(tag_REZ_CONTAINER));
  REZ_STORAGE_DEVICE device{};
  SCSI_GetStandardID(ctx, &device, static_cast<int>(deviceHandle));
  // A controller that keeps reporting a deleted container would hold the
  // loop forever: no drive carries more containers than the list holds.
  for (size_t round = 0; findLostContainers(ctx, device, lost, degraded) != 0; ++round) {
    // Without allowRemoval the first search decides, before anything is deleted. Otherwise round
    // equals the deletions done so far, so at most lost.size() containers are deleted before the
    // call gives up.
    if (allowRemoval == 0 || round == lost.size()) return REZ_STS_DISK_HAS_ACTIVE_CONTAINERS;
    const REZ_CONTAINER_OPERATION operation = unconditional != 0 ? REZ_CO_DELETE_UNCONDITIONAL : REZ_CO_DELETE;
    // Only the first entry is used, because the next search overwrites the list with what is left
    // after this deletion.
    const unsigned int status = RezContainer(ctx->hAdapter, &lost[0], operation, nullptr);
    if (status != REZ_STS_SUCCESS) return status;
  }
  return REZ_STS_SUCCESS;
}

}  // namespace

void PCK_CheckAndRemoveActiveCtrs(REZAPI_CONTEXT* ctx, uint32_t deviceHandle, int allowRemoval, int unconditional) {
  RezApiEntryExit trace("PCK_CheckAndRemoveActiveCtrs");
  unsigned int status = REZ_STS_SUCCESS;
  try {
    status = removeActiveContainers(ctx, deviceHandle, allowRemoval, unconditional);
  } catch (REZ_STATUS thrown) {
    status = thrown;
  }
  // Runs before the status is looked at, since earlier rounds may have deleted containers even
  // when a later one failed.
  CT_InvalidateCache(ctx);
  CT_UpdateCache(ctx);
  if (status != REZ_STS_SUCCESS) faos_Throw(status, "PCK_CheckAndRemoveActiveCtrs");
}

STOR_NAMESPACE_END
