#pragma once
// A container's cache settings, the controller's cache statistics and the
// discarding of one container's cache buffers (container sub-commands 111,
// 112 and 132).

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// The cache setting pair: the read word (bit 0: read caching on) and the
// write word (bit 1: on; bit 0: on only while the controller's cache is
// protected; 0: off).
enum : uint32_t { CACHE_READ_ON = 1u << 0, CACHE_WRITE_ON = 1u << 1, CACHE_WRITE_PROTECTED = 1u << 0 };

// The payload of the cache-set command: container number, read word, write
// word, four zero words. Bits the controller does not define are not sent:
// a read word without bit 0, or a write word without bits 0 and 1, goes as 0.
struct CacheSetCommand {
  unsigned char bytes[28] = {};

  CacheSetCommand(uint32_t container, uint32_t readWord, uint32_t writeWord) {
    setRecordU32(bytes, 0, container);
    setRecordU32(bytes, 4, (readWord & CACHE_READ_ON) != 0 ? readWord : 0);
    setRecordU32(bytes, 8, (writeWord & (CACHE_WRITE_ON | CACHE_WRITE_PROTECTED)) != 0 ? writeWord : 0);
  }
  uint32_t container() const { return recordU32(bytes, 0); }
  uint32_t readWord() const { return recordU32(bytes, 4); }
  uint32_t writeWord() const { return recordU32(bytes, 8); }
};
static_assert(sizeof(CacheSetCommand) == 28, "the cache-set payload");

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

// Sends the settings: 1 when the controller answers 264, else 321; a failing
// transport is thrown.
unsigned int CT_UpdateCacheParms(REZAPI_CONTEXT* ctx, uint32_t container, const CacheSetCommand& command);

// Reads length bytes of statistics into stats: 1 or 329; a failing transport
// is thrown.
unsigned int CT_GetGlobalCacheStats(REZAPI_CONTEXT* ctx, uint32_t a, uint32_t length, void* stats);
// Discards the container's cache buffers; b is sent and gets result word 1.
// 1 or 328; a failing transport is thrown.
unsigned int CT_CacheToss(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t* b);

STOR_NAMESPACE_END
