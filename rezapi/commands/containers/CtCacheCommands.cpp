// Container sub-commands 111 (cache set), 112 (cache statistics) and 132
// (cache toss).

#include "rezapi/commands/containers/CtCacheCommands.h"

#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"

STOR_NAMESPACE_BEGIN

namespace {
constexpr uint32_t CT_CACHE_SET = 111;
constexpr uint32_t CT_CACHE_STAT = 112;
constexpr uint32_t CT_TOSS_CACHE = 132;
constexpr uint32_t CT_REPLY_OK = 218;
constexpr uint32_t CT_CACHE_SET_OK = 264;
}  // namespace

// The answer here is judged against 264, not the 218 that the other two commands expect, and this
// check comes before the transport's status is returned.
unsigned int CT_UpdateCacheParms(REZAPI_CONTEXT* ctx, uint32_t container, const CacheSetCommand& command) {
  RezApiEntryExit trace("CT_UpdateCacheParms");
  // The payload names the container; the parameter words carry nothing.
  trace.logToFileV("CT_UpdateCacheParms: container %u read %u write %u", container, command.readWord(),
                   command.writeWord());
  // Goes out as 0, which is not 264, so a word that comes back unchanged counts as a failed set.
  uint32_t w0 = 0;
  const unsigned int status =
      CT_SendReceiveFIB(ctx, CT_CACHE_SET, &w0, nullptr, nullptr, command.bytes, sizeof command.bytes, nullptr, 0, 1);
  if (w0 != CT_CACHE_SET_OK) return REZ_STS_CACHE_SET_FAILED;
  return status;
}

// a travels in parameter word 1, and length sizes the reply area, so stats must have room for at
// least length bytes.
unsigned int CT_GetGlobalCacheStats(REZAPI_CONTEXT* ctx, uint32_t a, uint32_t length, void* stats) {
  RezApiEntryExit trace("CT_GetGlobalCacheStats");
  uint32_t w0 = 0;
  uint32_t w1 = a;
  const unsigned int status = CT_SendReceiveFIB(ctx, CT_CACHE_STAT, &w0, &w1, nullptr, nullptr, 0, stats, length, 1);
  if (w0 != CT_REPLY_OK) return REZ_STS_CACHE_STATS_FAILED;
  return status;
}

unsigned int CT_CacheToss(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t* b) {
  RezApiEntryExit trace("CT_CacheToss");
  uint32_t w0 = container;
  uint32_t w1 = b != nullptr ? *b : 0;
  const unsigned int status = CT_SendReceiveFIB(ctx, CT_TOSS_CACHE, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 1);
  // The caller gets word 1 before the result is judged, so *b is updated even when the function
  // goes on to return 328.
  if (b != nullptr) *b = w1;
  if (w0 != CT_REPLY_OK) return REZ_STS_CACHE_TOSS_FAILED;
  return status;
}

STOR_NAMESPACE_END
