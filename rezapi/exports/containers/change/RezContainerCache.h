#pragma once
// Discarding cache buffers: those of one container, and those the controller
// still holds for container numbers that no longer exist (orphans).

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

struct tag_REZ_CONTAINER;

extern "C" {
// The status of the cache toss; result (when given) gets its result word 1.
REZ_EXPORT unsigned int RezReleaseContainerCache(void* handle, tag_REZ_CONTAINER* container, unsigned int* result);
// 0 when no orphan buffers are found, 1 when some are (and, with release
// non-zero, discarded), or the failing status.
REZ_EXPORT unsigned int RezAreThereOphanRawBuffers(void* handle, int release);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// The forms for callers already inside the context.
unsigned int RezApiInternalReleaseContainerCache(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* container,
                                                 unsigned int* result);
unsigned int RezApiInternalAreThereOphanRawBuffers(REZAPI_CONTEXT* ctx, int release);

STOR_NAMESPACE_END
