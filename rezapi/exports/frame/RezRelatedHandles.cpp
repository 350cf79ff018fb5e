/*
 * Looks up the adapters related to a context and hands out its connector map. The lookups by
 * index, by serial word and by owner all walk the same table in the context, in table order, and
 * the first matching entry decides. The C exports reach the context through the frame's run
 * functions, while rezRelatedDeviceOwner takes it directly. A caller of the map asks for its size
 * first, then passes a buffer of that size.
 */
#include "rezapi/exports/frame/RezRelatedHandles.h"

#include <string.h>

#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"

using namespace STORLIB_NS;

namespace {

constexpr unsigned int kNotFound = 3;

// The index of the first entry with the serial word, or -1.
int findSerial(const REZAPI_CONTEXT* ctx, unsigned int serial) {
  // Two limits apply: the stored count and the array's capacity. A count above kMaxRelatedHandles
  // therefore cannot lead the loop past the table.
  for (uint32_t i = 0; i < ctx->nRelatedHandles && i < REZAPI_CONTEXT::kMaxRelatedHandles; ++i) {
    if (ctx->relatedHandles[i].serialWord1 == serial) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

STOR_NAMESPACE_BEGIN

void* rezRelatedDeviceOwner(const REZAPI_CONTEXT* ctx, uint32_t controllerId) {
  for (uint32_t i = 0; i < ctx->nRelatedHandles && i < REZAPI_CONTEXT::kMaxRelatedHandles; ++i) {
    const REZ_RELATED_HANDLE& related = ctx->relatedHandles[i];
    if (related.serialWord1 != controllerId) continue;
    // The first match settles the answer: if it has no handle or is the context's own, the result
    // is null and later entries with the same serial word are not tried.
    if (related.handle == nullptr || related.handle == ctx->hAdapter) return nullptr;
    return related.handle;
  }
  return nullptr;
}

STOR_NAMESPACE_END

extern "C" {

REZ_EXPORT unsigned int RezGetHandleFromIndex(void* handle, unsigned int index, void** related) {
  return RezRunLookupExport("RezGetHandleFromIndex", handle, [&](REZAPI_CONTEXT* ctx) -> unsigned int {
    if (index < ctx->nRelatedHandles && index < REZAPI_CONTEXT::kMaxRelatedHandles) {
      if (related != nullptr) *related = ctx->relatedHandles[index].handle;
      return REZ_STS_SUCCESS;
    }
    // The output pointer is optional, but when given it is written on both paths, so no stale
    // handle survives a failed lookup.
    if (related != nullptr) *related = nullptr;
    return kNotFound;
  });
}

REZ_EXPORT unsigned int RezGetIndexFromSerial(void* handle, unsigned int serial, unsigned int* index) {
  return RezRunLookupExport("RezGetIndexFromSerial", handle, [&](REZAPI_CONTEXT* ctx) -> unsigned int {
    int found = findSerial(ctx, serial);
    // A failed search stores 0, which is also the valid index of the context's own handle. Only
    // the status, kNotFound or REZ_STS_SUCCESS, tells the two apart.
    if (index != nullptr) *index = found < 0 ? 0 : static_cast<unsigned int>(found);
    return found < 0 ? kNotFound : REZ_STS_SUCCESS;
  });
}

REZ_EXPORT unsigned int RezGetHandleFromSerial(void* handle, unsigned int serial, void** related) {
  return RezRunLookupExport("RezGetHandleFromSerial", handle, [&](REZAPI_CONTEXT* ctx) -> unsigned int {
    int found = findSerial(ctx, serial);
    if (related != nullptr) *related = found < 0 ? nullptr : ctx->relatedHandles[found].handle;
    return found < 0 ? kNotFound : REZ_STS_SUCCESS;
  });
}

REZ_EXPORT unsigned int RezGetConnectorMapSize(void* handle, unsigned int* size) {
  return RezRunExport("RezGetConnectorMapSize", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) {
                        if (size != nullptr) *size = ctx->nConnectorMapSize;
                        return static_cast<unsigned int>(REZ_STS_SUCCESS);
                      });
}

REZ_EXPORT unsigned int RezGetConnectorMap(void* handle, void* buffer) {
  return RezRunExport("RezGetConnectorMap", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (buffer == nullptr || ctx->pConnectorMap == nullptr || ctx->nConnectorMapSize == 0) {
                          return REZ_STS_GENERAL_FAILURE;
                        }
                        // No capacity is passed in, so buffer must hold at least nConnectorMapSize
                        // bytes, the number RezGetConnectorMapSize reports.
                        memcpy(buffer, ctx->pConnectorMap, ctx->nConnectorMapSize);
                        return REZ_STS_SUCCESS;
                      });
}

}
