// Clearing a drive of the containers that would be lost with it, before the
// drive is initialised or given back.

#include <new>
#include <vector>

#include "rezapi/CtDeletionHelpers.h"
#include "rezapi/CtPartitionCache.h"
#include "rezapi/PckChecks.h"
#include "rezapi/RezApiContext.h"
#include "rezapi/RezApiEntryExit.h"
#include "rezapi/RezCommandStatus.h"
#include "rezapi/RezContainerOperation.h"
#include "rezapi/RezEvent.h"
#include "rezapi/RezStatus.h"
#include "rezapi/RezThrow.h"
#include "rezapi/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned int kListBytes = 1536;
// Serves both as the length of each list and as the limit on deletion rounds.
constexpr unsigned int kListEntries = kListBytes / sizeof(tag_REZ_CONTAINER);

// Both lists of one search with their counts. Only entries below a count are meaningful, as the
// vectors keep their full length throughout. The affected list is needed for the search call but
// is not read afterwards.
struct LostContainers {
  std::vector<tag_REZ_CONTAINER> lost;
  std::vector<tag_REZ_CONTAINER> affected;
  unsigned int lostCount = 0;
  unsigned int affectedCount = 0;
};

// Overwrites the previous result in place. The vectors must already hold kListEntries records,
// because the search gets raw pointers and the byte size.
void findLost(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE& device, LostContainers& found) {
  found.lostCount = 0;
  found.affectedCount = 0;
  CT_FindContainersToDeleteByDisk(ctx, &device, 1, found.lost.data(), &found.lostCount, kListBytes,
                                  found.affected.data(), &found.affectedCount, kListBytes);
}

unsigned int removeActive(REZAPI_CONTEXT* ctx, uint32_t handle, int allowRemoval, int unconditional) {
  LostContainers found;
  // Running out of memory becomes a status here, so it takes the same way out as other failures,
  // through the cache refresh in the caller.
  try {
    found.lost.assign(kListEntries, tag_REZ_CONTAINER{});
    found.affected.assign(kListEntries, tag_REZ_CONTAINER{});
  } catch (const std::bad_alloc&) {
    return REZ_STS_ALLOCATION_FAILED;
  }
  REZ_STORAGE_DEVICE device{};
  SCSI_GetStandardID(ctx, &device, static_cast<int>(handle));
  findLost(ctx, device, found);
  // Each round deletes one container; a controller that keeps listing a
  // container it reported deleted must not hold the call forever.
  for (unsigned int round = 0; found.lostCount != 0; ++round) {
    // With one lost container and removal allowed, round 0 deletes it, the new search sets
    // lostCount to 0 and the loop ends in success. With allowRemoval 0 the same container ends the
    // call in round 0, before any deletion.
    if (allowRemoval == 0 || round >= kListEntries) return REZ_STS_DISK_HAS_ACTIVE_CONTAINERS;
    // A copy, so the identifier being deleted does not depend on the list that findLost rewrites.
    const tag_REZ_CONTAINER first = found.lost[0];
    const unsigned int status = RezContainer(ctx->hAdapter, &first, unconditional != 0 ? REZ_CO_DELETE_UNCONDITIONAL
                                                                                        : REZ_CO_DELETE,
                                             nullptr);
    if (status != REZ_STS_SUCCESS) return status;
    findLost(ctx, device, found);
  }
  return REZ_STS_SUCCESS;
}

}  // namespace

void PCK_CheckAndRemoveActiveCtrs(REZAPI_CONTEXT* ctx, uint32_t handle, int allowRemoval, int unconditional) {
  RezApiEntryExit trace("PCK_CheckAndRemoveActiveCtrs");
  unsigned int status = REZ_STS_SUCCESS;
  // A thrown status is held back rather than passed straight on, so that the cache calls below
  // also run after a failure partway through the deletions.
  try {
    status = removeActive(ctx, handle, allowRemoval, unconditional);
  } catch (REZ_STATUS thrown) {
    status = thrown;
  }
  CT_InvalidateCache(ctx);
  CT_UpdateCache(ctx);
  if (status != REZ_STS_SUCCESS) faos_Throw(status, "PCK_CheckAndRemoveActiveCtrs");
}

STOR_NAMESPACE_END
