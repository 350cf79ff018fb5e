/*
 * Has the controller erase a container's file-system area and, if asked, tells every client about
 * it. CT_ClearFileSystem sends the request through erase and turns any answer but 153 into a
 * throw, so announce runs only after a successful erase.
 */
#include "rezapi/CtClearFileSystem.h"

#include "rezapi/ByteRecord.h"
#include "rezapi/CtContainerRecords.h"
#include "rezapi/CtPartitionCache.h"
#include "rezapi/CtSendReceiveFib.h"
#include "rezapi/RezApiContext.h"
#include "rezapi/RezApiEntryExit.h"
#include "rezapi/RezEvent.h"
#include "rezapi/RezEventDelivery.h"
#include "rezapi/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned int CT_ZERO_CONTAINER_SPACE = 59;
constexpr unsigned int kFileSystemArea = 64;

// Every client hears that the container's contents changed.
void announce(REZAPI_CONTEXT* ctx, unsigned int container) {
  REZ_EVENT_DETAILS details{};
  uint32_t uid = CT_CachedUid(ctx, container);
  // A cached uid of 0 counts as unknown, and only then is CTGetUid called.
  if (uid == 0) CTGetUid(ctx, container, &uid);
  setRecordU32(details.bytes, 0, container);
  setRecordU32(details.bytes, 4, uid);
  setRecordU32(details.bytes, 8, ctx->generalInfo.serialNumber(0));
  AIF_SendEventToAllClients(ctx, REZ_EM_FILE_SYSTEM_CHANGE, &details);
}

unsigned int erase(REZAPI_CONTEXT* ctx, unsigned int container, unsigned int area) {
  // w0 carries the container number out and brings the status back.
  unsigned int w0 = container;
  unsigned int w2 = area;
  CT_SendReceiveFIB(ctx, CT_ZERO_CONTAINER_SPACE, &w0, nullptr, &w2, nullptr, 0, nullptr, 0, 1);
  return w0;
}

}  // namespace

void CT_ClearFileSystem(REZAPI_CONTEXT* ctx, unsigned int container, int announceChange) {
  RezApiEntryExit trace("CT_ClearFileSystem");
  const unsigned int r0 = erase(ctx, container, kFileSystemArea);
  if (r0 == 154) faos_Throw(41, "CT_ClearFileSystem");
  if (r0 != 153) faos_Throw(45, "CT_ClearFileSystem");
  if (announceChange != 0) announce(ctx, container);
}

STOR_NAMESPACE_END
