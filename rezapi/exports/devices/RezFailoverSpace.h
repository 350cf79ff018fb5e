#pragma once
// Hot spares: RezFailoverSpace assigns, removes and lists dedicated and
// global spares and sets or clears the candidate-spare mark, by action code.
// Controllers with the logical/physical device commands take the controller
// path (RezNewFailoverSpace), the others the host path. RezFailPartition
// marks a drive's partitions dead.

#include <stdint.h>

#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

enum REZ_FAILOVER_ACTION : unsigned int {
  REZ_FO_ASSIGN_DEDICATED = 0,
  REZ_FO_REMOVE_DEDICATED = 1,
  REZ_FO_LIST_DEDICATED = 2,
  REZ_FO_ASSIGN_GLOBAL = 3,
  REZ_FO_REMOVE_GLOBAL = 4,
  REZ_FO_LIST_GLOBAL = 5,
  REZ_FO_ASSIGN_DEDICATED_CHECKED = 6,  // after checking the drives' free space
  REZ_FO_SET_CANDIDATE = 7,
  REZ_FO_CLEAR_CANDIDATE = 8
};

extern "C" {
// count: in, the records given or the room in devices; out for the listings,
// the number of spares (5 when they do not fit, 1 with no array).
REZ_EXPORT unsigned int RezFailoverSpace(void* handle, tag_REZ_CONTAINER* container, unsigned int action,
                                         unsigned int* count, REZ_STORAGE_DEVICE* devices);
// The controller path; only the container number (the first word) is read.
REZ_EXPORT unsigned int RezNewFailoverSpace(void* handle, unsigned int* container, unsigned int action,
                                            unsigned int* count, REZ_STORAGE_DEVICE* devices);
// The work on the controller for the container of this unique identifier.
REZ_EXPORT unsigned int RezFailoverSpaceByUniqueCtrID(void* handle, unsigned int uniqueId, unsigned int action,
                                                      unsigned int* count, REZ_STORAGE_DEVICE* devices);
REZ_EXPORT unsigned int RezNewFailoverSpaceByUniqueCtrID(void* handle, unsigned int uniqueId, unsigned int action,
                                                         unsigned int* count, REZ_STORAGE_DEVICE* devices);
// Marks dead every partition of the drive (start and size 0) or the one
// partition at start with size, in bytes. The second argument is not read.
REZ_EXPORT unsigned int RezFailPartition(void* handle, void* unused, const STORLIB_NS::REZ_STORAGE_DEVICE_SPACE* space);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum : unsigned int {
  REZ_STS_CHANNEL_MODE = 28,
  REZ_STS_FAILOVER_OPTION_INVALID = 29,
  REZ_STS_NOT_A_FAILOVER_DISK = 553,
  REZ_STS_SPARE_TOO_SMALL = 607
};

// Throws 607 when a drive's largest free area is smaller than the
// container's largest partition.
void PCK_ValidateContainerDedicatedHotSpares(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* container,
                                             unsigned int count, const REZ_STORAGE_DEVICE* devices);

// The routine behind the ByUniqueCtrID exports. hostPath: the host path's
// form, which also lists the global spares (action 5) and passes over
// global spares that the controller no longer sees (action 4).
unsigned int failoverOnController(REZAPI_CONTEXT* ctx, uint32_t uniqueId, unsigned int action, unsigned int* count,
                                  REZ_STORAGE_DEVICE* devices, bool hostPath);

// What both paths do alike.
// 31 for a snapshot container on a controller that cannot take its spares.
void failoverRefuseSnapshot(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* container);
// Actions 7 and 8 on the first `m` devices: 1, or thrown.
unsigned int failoverCandidateMarks(REZAPI_CONTEXT* ctx, unsigned int action, unsigned int count, unsigned int m,
                                    const REZ_STORAGE_DEVICE* devices);
// The PPI entry type of a global spare (low four bits of byte 13).
constexpr uint32_t PPI_TYPE_GLOBAL_SPARE = 3;

// The missing entries of the context's PPI table (none without a table);
// 91 thrown when there is no memory for them.
std::vector<REZ_PPI_ENTRY> failoverMissingEntries(REZAPI_CONTEXT* ctx);
// The records a listing works on: at least 1, at most 64.
unsigned int failoverListRoom(unsigned int count);

STOR_NAMESPACE_END
