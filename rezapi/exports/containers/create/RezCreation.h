#pragma once
// Creating logical drives (containers) from free space: the one-command
// creation request of controllers that take a whole logical-drive description
// (CT 237), the per-kind CreateContainer records of the other controllers
// (CT 179, its 64-bit form 221, and the old form 124), RAID 50 and RAID 60
// with the caller's members per leg, and the steps every creation shares.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/exports/containers/create/CtContainerCreate.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezExport.h"

extern "C" {
// Creates a logical drive in one controller command. options: four words
// (read cache, write cache, keep-read-cache, the third cache option) or
// null for all zero; name: up to 16 bytes (a shorter name ends at its NUL).
REZ_EXPORT unsigned int RezCreateLogicalDrive(void* handle, tag_REZ_CONTAINER* out, uint32_t raidCode,
                                              const char* name, uint32_t legCount, uint32_t count,
                                              const STORLIB_NS::REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t chunkSize,
                                              const uint32_t* options, uint32_t initMethod, uint32_t priority,
                                              uint32_t writeBack, uint32_t hidden, uint32_t blockSize,
                                              uint32_t expose);
// Asks the controller to commit its drive configuration (CT 152).
REZ_EXPORT unsigned int RezCommitDriveConfiguration(void* handle);
// Creates a single-level container of a REZ_CONTAINER_TYPE from free space.
REZ_EXPORT unsigned int RezCreatePrimaryContainer(void* handle, tag_REZ_CONTAINER* out, uint32_t type,
                                                  const char* name, uint32_t count,
                                                  const STORLIB_NS::REZ_STORAGE_DEVICE_SPACE* spaces,
                                                  uint32_t chunkSize, const uint32_t* options, uint32_t blockSize,
                                                  uint32_t noBuild, uint32_t expose);
// RAID 50 (types 26, 27, 32) or RAID 60 (50, 51, 53) with membersPerLeg
// members in each leg; the type alone decides the level.
REZ_EXPORT unsigned int RezCreateRAID50(void* handle, tag_REZ_CONTAINER* out, uint32_t type, const char* name,
                                        uint32_t membersPerLeg, uint32_t count,
                                        const STORLIB_NS::REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t chunkSize,
                                        const uint32_t* options, uint32_t blockSize, uint32_t noBuild,
                                        uint32_t expose);
REZ_EXPORT unsigned int RezCreateRAID60(void* handle, tag_REZ_CONTAINER* out, uint32_t type, const char* name,
                                        uint32_t membersPerLeg, uint32_t count,
                                        const STORLIB_NS::REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t chunkSize,
                                        const uint32_t* options, uint32_t blockSize, uint32_t noBuild,
                                        uint32_t expose);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// 24 when count members exceed the controller's member limit; 89 when the
// partition table has no room for them.
void CT_CheckCreationRoom(REZAPI_CONTEXT* ctx, uint32_t count);
// The identifier of a new container: its number, uid (cache, else asked)
// and the controller's first serial word.
void CT_FillCreatedIdentifier(REZAPI_CONTEXT* ctx, uint32_t number, tag_REZ_CONTAINER* out);
// The cache settings of a new container when the controller takes them and
// the caller gave any: 1 or the status of setting them.
unsigned int CT_SetCreatedCache(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* id, const uint32_t* options);
// What a new container's type asks for once it exists (unless not built).
enum class CreatedFollowUp { None, Scrub, Zero };

// The steps after a container was created from free space: the controller
// re-reads its configuration, the name, the file-system area erased (unless
// not built), exposure below exposeLimit, the identifier, the cache settings
// and the follow-up. The cache settings' status when it is not 1, else the
// follow-up's.
unsigned int CT_FinishCreatedContainer(REZAPI_CONTEXT* ctx, uint32_t number, const char* name, uint32_t noBuild,
                                       uint32_t expose, uint32_t exposeLimit, const uint32_t* options,
                                       CreatedFollowUp followUp, tag_REZ_CONTAINER* out);

STOR_NAMESPACE_END
