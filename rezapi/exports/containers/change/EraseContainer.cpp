// Erasing a container's file-system area or its whole space (container
// command 59), with the file-system change announced to every receiver.

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtDeletionHelpers.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/events_tasks/RezEventDelivery.h"
#include "rezapi/os/trace/RezThrow.h"

// Sends one zeroing command for either region and turns the controller's answer into a normal
// return or a thrown status. The change is announced only after the answer confirms the erase, so
// a failed one sends no event. The whole-space erase announces without condition, the file-system
// erase only when its caller asks.
STOR_NAMESPACE_BEGIN

namespace {

uint32_t sendZero(REZAPI_CONTEXT* ctx, unsigned int container, uint32_t region) {
  uint32_t w0 = 0;
  uint32_t w1 = container;
  uint32_t w2 = region;
  // The first word goes out as 0 and is passed by address; what it holds after the exchange is the
  // answer that callers switch on.
  CT_SendReceiveFIB(ctx, CT_ZERO_CONTAINER_SPACE, &w0, &w1, &w2, nullptr, 0, nullptr, 0, 1);
  return w0;
}

// The file-system change of one container: its reference heads the details.
void announceFileSystemChange(REZAPI_CONTEXT* ctx, unsigned int container) {
  // A cached value of 0 counts as unknown, and the uid is then looked up through CTGetUid.
  uint32_t uid = CT_CachedUid(ctx, container);
  if (uid == 0) CTGetUid(ctx, container, &uid);
  REZ_EVENT_DETAILS details;
  // Only the first 12 bytes are set below; clearing keeps stack remnants out of the rest.
  memset(details.bytes, 0, sizeof details.bytes);
  setRecordU32(details.bytes, 0, container);
  setRecordU32(details.bytes, 4, uid);
  setRecordU32(details.bytes, 8, ctx->generalInfo.serialNumber(0));
  AIF_SendEventToAllClients(ctx, REZ_EM_FILE_SYSTEM_CHANGE, &details);
}

}  // namespace

void CT_ClearFileSystem(REZAPI_CONTEXT* ctx, unsigned int container, int announce) {
  RezApiEntryExit trace("CT_ClearFileSystem");
  // The throwing cases have no break and rely on faos_Throw not returning.
  switch (sendZero(ctx, container, CT_ZERO_FILE_SYSTEM_AREA)) {
    case CT_ZERO_FILE_SYSTEM_DONE:
      break;
    case CT_ZERO_NOT_VALID:
      faos_Throw(REZ_STS_CONTAINER_NOT_VALID_FOR_OPERATION, "CT_ClearFileSystem");
    default:
      faos_Throw(REZ_STS_FILE_SYSTEM_ERASE_FAILED, "CT_ClearFileSystem");
  }
  if (announce != 0) announceFileSystemChange(ctx, container);
}

void CT_Zero(REZAPI_CONTEXT* ctx, unsigned int container) {
  RezApiEntryExit trace("CT_Zero");
  // Success has its own code for this region, separate from the file-system one, so the two
  // switches cannot be shared as they stand.
  switch (sendZero(ctx, container, CT_ZERO_WHOLE_CONTAINER)) {
    case CT_ZERO_WHOLE_DONE:
      break;
    case CT_ZERO_OUT_OF_MEMORY:
      faos_Throw(REZ_STS_CLEAR_OUT_OF_MEMORY, "CT_Zero");
    default:
      faos_Throw(REZ_STS_CLEAR_FAILED, "CT_Zero");
  }
  announceFileSystemChange(ctx, container);
}

STOR_NAMESPACE_END
