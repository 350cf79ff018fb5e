#pragma once
// Deleting one container through RezContainer: a configured container is
// destroyed by the controller; a missing one is removed from the partition
// entries or the dead partitions it left on its drives. The host's view
// follows: its file system is cleared, its disk prepared for removal and
// removed afterwards, and a snapshot partner released first.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/exports/containers/change/RezContainerOperation.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;
class ContainerHookRecords;

enum : unsigned int {
  REZ_STS_CONTAINER_HAS_DATA = 93,
  REZ_STS_CONTAINER_IS_FT_DISK = 315,
  REZ_STS_HIDDEN_RECONFIGURE_CONTAINER = 402,
  REZ_STS_REMOVAL_DRIVE_INVALID = 395
};

// Segments one dead-partition deletion command carries.
constexpr uint32_t DEAD_PARTITION_BATCH = 20;

// Codes 10-13. Returns 1, 93, 11 or 421, or throws a status to the caller's
// failure handler, which completes the records left outstanding.
unsigned int RezDeleteContainer(REZAPI_CONTEXT* ctx, ContainerHookRecords& records, const tag_REZ_CONTAINER& container,
                                REZ_CONTAINER_OPERATION operation);

STOR_NAMESPACE_END
