#pragma once
// Container information exports: one container's REZ_CONTAINER_INFO_EXTND
// (or its older REZ_CONTAINER_INFO), or a walk over all containers, from the
// controller's container records and partitions or from the cached device
// configuration; and the check that containers can be joined.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezExport.h"

// The smallest records; callers pass larger buffers with their size.
struct REZ_CONTAINER_INFO_EXTND {
  unsigned char bytes[656];
};
struct REZ_CONTAINER_INFO {
  unsigned char bytes[560];
};
static_assert(sizeof(REZ_CONTAINER_INFO_EXTND) == STORLIB_NS::CI_MIN_SIZE, "fixed part and one member");
static_assert(sizeof(REZ_CONTAINER_INFO) == STORLIB_NS::CI_OLD_MIN_SIZE, "older fixed part and one member");

extern "C" {
// walk 0 describes the container; otherwise the first one after it (the
// first of all for a null identifier). 17 ends a walk.
REZ_EXPORT unsigned int RezGetContainerInfo2(void* handle, int walk, const tag_REZ_CONTAINER* container,
                                             REZ_CONTAINER_INFO_EXTND* info, unsigned int size);
// The same without the host special-file name.
REZ_EXPORT unsigned int RezGetMostContainerInfo2(void* handle, int walk, const tag_REZ_CONTAINER* container,
                                                 REZ_CONTAINER_INFO_EXTND* info, unsigned int size);
// From the cached device configuration.
REZ_EXPORT unsigned int RezNewGetMostContainerInfo2(void* handle, int walk, const tag_REZ_CONTAINER* container,
                                                    REZ_CONTAINER_INFO_EXTND* info, unsigned int size);
// Writes the host special-file name of the container the record names.
REZ_EXPORT unsigned int RezGetExtendedInfo2(void* handle, int walk, const tag_REZ_CONTAINER* container,
                                            REZ_CONTAINER_INFO_EXTND* info, unsigned int size);
REZ_EXPORT unsigned int RezGetContainerInfo(void* handle, int walk, const tag_REZ_CONTAINER* container,
                                            REZ_CONTAINER_INFO* info, unsigned int size);
REZ_EXPORT unsigned int RezGetMostContainerInfo(void* handle, int walk, const tag_REZ_CONTAINER* container,
                                                REZ_CONTAINER_INFO* info, unsigned int size);
REZ_EXPORT unsigned int RezGetExtendedInfo(void* handle, int walk, const tag_REZ_CONTAINER* container,
                                           REZ_CONTAINER_INFO* info, unsigned int size);
REZ_EXPORT void RezInitContainerInfo(REZ_CONTAINER_INFO_EXTND* info);
REZ_EXPORT void DebugPrintContainerInfo(const char* text, REZ_CONTAINER_INFO_EXTND* info);
// 1 when the containers can be joined into one: all of one type, and no
// more than 48 members in all for volumes; 421, 24 or the query's status.
REZ_EXPORT unsigned int CheckMContainerValidity(void* handle, const tag_REZ_CONTAINER* containers, unsigned int count,
                                                unsigned int type);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// What a fill answers besides a status: the container is there but not
// described. A walk moves on past a mirror without a state; past the second
// half of a split mirror or a number the controller does not confirm
// (CI_HIDDEN) only when it was given an identifier to walk from.
constexpr unsigned int CI_NOT_DESCRIBED = 0xFFFFFFFEu;
constexpr unsigned int CI_HIDDEN = 0xFFFFFFFDu;

// Fills info from the controller's container record; 1, 5, 11, CI_NOT_DESCRIBED,
// CI_HIDDEN, or a thrown status.
unsigned int RezFillContainerInfoFromRecord(REZAPI_CONTEXT* ctx, uint32_t container, unsigned char* info,
                                            unsigned int size);

STOR_NAMESPACE_END
