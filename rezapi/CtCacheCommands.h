#pragma once
// The controller's cache statistics and the discarding of one container's
// cache buffers (container sub-commands 112 and 132).

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// The statistics record: container n's record starts at byte 80 + 92 x n;
// in it, the word at 8 is non-zero while the controller holds cache buffers
// for the container, the words at 16 and 20 are its read and write modes.
enum : uint32_t {
  CACHE_STATS_FIRST_CONTAINER = 80,
  CACHE_STATS_CONTAINER_SIZE = 92,
  CACHE_STATS_BUFFER_WORD = 8,
  CACHE_STATS_READ_MODE = 16,
  CACHE_STATS_WRITE_MODE = 20
};

enum : unsigned int { REZ_STS_CACHE_TOSS_FAILED = 328, REZ_STS_CACHE_STATS_FAILED = 329 };

// Reads length bytes of statistics into stats: 1 or 329; a failing transport
// is thrown.
unsigned int CT_GetGlobalCacheStats(REZAPI_CONTEXT* ctx, uint32_t a, uint32_t length, void* stats);
// Discards the container's cache buffers; b is sent and gets result word 1.
// 1 or 328; a failing transport is thrown.
unsigned int CT_CacheToss(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t* b);

STOR_NAMESPACE_END
