// Cache buffers of one container, and the scan for buffers that belong to
// container numbers the controller no longer knows.

#include "rezapi/exports/containers/change/RezContainerCache.h"

#include <algorithm>
#include <new>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtCacheCommands.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/events_tasks/RezEvent.h"

STOR_NAMESPACE_BEGIN

namespace {

// The uid the host keeps for this controller's container, else the one the
// controller gives.
uint32_t orphanUid(REZAPI_CONTEXT* ctx, uint32_t container) {
  // The host's table can hold entries of other controllers, so an entry counts only when its owner
  // serial matches as well as the container number.
  const uint32_t owner = ctx->generalInfo.serialNumber(0);
  {
    FaosMutexLock hold(ctx->hCtrUidMutex);
    for (uint32_t i = 0; i < ctx->nCtrUids; ++i) {
      const REZ_CTR_UID& entry = ctx->pCtrUids[i];
      if (entry.container == container && entry.ownerSerial == owner) return entry.uid;
    }
  }
  // The lock ends with the block above, so the controller is not queried while it is held.
  // CTGetUid's return value is ignored: if it leaves uid untouched, the answer is 0.
  unsigned int uid = 0;
  CTGetUid(ctx, container, &uid);
  return uid;
}

}  // namespace

unsigned int RezApiInternalReleaseContainerCache(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* container,
                                                 unsigned int* result) {
  // *result is input as well as output. Its value seeds the word sent with the toss, and the word
  // is written back even when the toss fails. A null result sends 0.
  uint32_t word = result != nullptr ? *result : 0;
  const unsigned int status = CT_CacheToss(ctx, container->container, &word);
  if (result != nullptr) *result = word;
  return status;
}

unsigned int RezApiInternalAreThereOphanRawBuffers(REZAPI_CONTEXT* ctx, int release) {
  // Every container number the controller can use, and no more than the
  // numbers a controller has.
  const uint32_t count = std::min<uint32_t>(ctx->generalInfo.maxContainerNumber() + 1, MAX_CONTAINER_NUMBERS);
  // Asks for one container record more than the loop below reads.
  const uint32_t size = (count + 1) * CACHE_STATS_CONTAINER_SIZE + 172;
  std::vector<unsigned char> stats;
  try {
    stats.assign(size, 0);
  } catch (const std::bad_alloc&) {
    throw static_cast<REZ_STATUS>(REZ_STS_ALLOCATION_FAILED);
  }
  const unsigned int status = CT_GetGlobalCacheStats(ctx, 0, size, stats.data());
  // A failing status goes out through the same return value as the 0 or 1 answer.
  if (status != REZ_STS_SUCCESS) return status;
  unsigned int found = 0;
  for (uint32_t n = 0; n < count; ++n) {
    // For n = 2 the word lies two container records past the first one, plus the buffer word's
    // offset inside a record.
    const size_t word = CACHE_STATS_FIRST_CONTAINER + static_cast<size_t>(CACHE_STATS_CONTAINER_SIZE) * n +
                        CACHE_STATS_BUFFER_WORD;
    // The zero test comes first, so CT_CheckConflicts is called only for numbers that hold
    // buffers. A non-zero answer from it means the number is not an orphan.
    if (recordU32(stats.data(), word) == 0 || CT_CheckConflicts(ctx, n) != 0) continue;
    found = 1;
    if (release == 0) continue;
    const tag_REZ_CONTAINER orphan{n, orphanUid(ctx, n), 0};
    // The status is dropped: a failed toss neither stops the scan nor changes the answer of 1.
    RezApiInternalReleaseContainerCache(ctx, &orphan, nullptr);
  }
  return found;
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT unsigned int RezReleaseContainerCache(void* handle, tag_REZ_CONTAINER* container, unsigned int* result) {
  return RezRunExport("RezReleaseContainerCache", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (container == nullptr) return REZ_STS_BAD_PARAMETER;
                        return RezApiInternalReleaseContainerCache(ctx, container, result);
                      });
}

REZ_EXPORT unsigned int RezAreThereOphanRawBuffers(void* handle, int release) {
  return RezRunExport("RezAreThereOphanRawBuffers", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return RezApiInternalAreThereOphanRawBuffers(ctx, release); });
}
}
