// Deleting several containers in one controller command. The caller refreshes
// its own view afterwards: no cache or host step runs here.

#include <stdlib.h>
#include <string.h>

#include <memory>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/transport/RezApiFibDebugger.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/exports/containers/change/RezMultipleDelete.h"

STOR_NAMESPACE_BEGIN

namespace {
// The request comes from calloc, so it must be released with free and not with delete.
struct FreeBuffer {
  void operator()(unsigned char* p) const { free(p); }
};
}  // namespace

unsigned int CT_DeleteMultipleContainers(REZAPI_CONTEXT* ctx, tag_REZ_CONTAINER* containers, unsigned int* count) {
  // The limit keeps the request's two arrays inside the buffer: 256 uids of 4 bytes from offset 4
  // end at 1028, where the action bytes start, and 256 of those end at 1284, the request size.
  if (containers == nullptr || count == nullptr || *count == 0 || *count > MULTI_DELETE_MAX_ENTRIES) {
    return REZ_STS_BAD_PARAMETER;
  }
  std::unique_ptr<unsigned char, FreeBuffer> request(static_cast<unsigned char*>(calloc(1, MULTI_DELETE_REQUEST_SIZE)));
  if (!request) {
    RezDebugPrintf("RezDeleteAllContainer: Could not allocate memory to deleteAllContainerList");
    return REZ_STS_ALLOCATION_FAILED;
  }
  unsigned char* buffer = request.get();
  // Kept apart from *count, which is rewritten below while the size of the caller's array is still
  // needed.
  const unsigned int n = *count;
  setRecordU32(buffer, 0, n);
  for (unsigned int i = 0; i < n; ++i) {
    setRecordU32(buffer, MULTI_DELETE_UIDS + 4 * i, containers[i].uid);
    buffer[MULTI_DELETE_ACTIONS + i] = MULTI_DELETE_ACTION_DELETE;
  }
  uint32_t w0 = 0;
  uint32_t w1 = 0;
  // A failed exchange leaves w0 short of the all-deleted answer.
  CT_SendReceiveFIB(ctx, CT_DELETE_MULTIPLE_CONTAINERS, &w0, &w1, nullptr, buffer, MULTI_DELETE_REQUEST_SIZE, buffer,
                    MULTI_DELETE_REQUEST_SIZE, 0);
  // Must come after the request is built, since the uids are read from these entries.
  memset(containers, 0, sizeof(tag_REZ_CONTAINER) * n);
  if (w0 == MULTI_DELETE_ALL_DONE) {
    *count = 0;
    return REZ_STS_ALL_CONTAINERS_DELETED;
  }
  // The reply shares the request's buffer. If the exchange leaves it untouched, it still holds the
  // request, and all n uids are reported as kept.
  const uint32_t kept = recordU32(buffer, 0);
  // A count above n is ignored and *count stays n, so the loop below cannot write past the
  // caller's entries.
  if (kept <= n) *count = kept;
  for (unsigned int i = 0; i < *count; ++i) containers[i].uid = recordU32(buffer, MULTI_DELETE_UIDS + 4 * i);
  return REZ_STS_SOME_CONTAINERS_KEPT;
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT unsigned int RezDeleteMultipleContainer(void* handle, tag_REZ_CONTAINER* containers, unsigned int* count) {
  return RezRunExport("RezDeleteAllContainer", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [=](REZAPI_CONTEXT* ctx) { return CT_DeleteMultipleContainers(ctx, containers, count); });
}

}
