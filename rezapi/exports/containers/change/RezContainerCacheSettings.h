#pragma once
// A container's read-cache and write-cache settings: setting them, reading
// them back, and reading the cache mode the controller has in force.
//
// Each pair is {read word, write word}. Settings: read bit 0 = read caching
// on; write bit 1 = on, write bit 0 = on only while the controller's cache
// is protected, 0 = off. Modes: the read word as the controller reports it;
// the write word 8 and 4 for the logical device's two write-cache state
// flags, plus 2 while its write cache is in force.

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

struct tag_REZ_CONTAINER;

extern "C" {
// Sends settings[0] (read) and settings[1] (write) for an existing container:
// 1, 31 (no cache parameters on this controller), 11 (no such container),
// 401 (a hidden container number), 42 (locked), 321 (refused), or a status
// of the container query.
REZ_EXPORT unsigned int RezContainerSetCacheParams(void* handle, const tag_REZ_CONTAINER* container,
                                                   const unsigned int* settings);
// out = the container's settings ({0, 0} for a missing container); 1, 11 or
// a failing status. nested is handed on when the answer comes from another
// container.
REZ_EXPORT unsigned int RezContainerGetCacheParams(void* handle, const tag_REZ_CONTAINER* container,
                                                   unsigned int* out, unsigned int nested);
// out = the container's cache mode ({0, 0} without cache parameters or for a
// missing container); 1, 11, 91, 329 or a failing status.
REZ_EXPORT unsigned int RezContainerGetCacheMode(void* handle, const tag_REZ_CONTAINER* container,
                                                 unsigned int* out);
}

STOR_NAMESPACE_BEGIN

// The size of the cache statistics the mode read asks for.
constexpr unsigned int CACHE_MODE_STATS_SIZE = 23724;

STOR_NAMESPACE_END
