/*
 * Packs a snapshot request of seven 32-bit words, sends it as the payload and turns the
 * controller's answer into a return or an exception. The partition cache is invalidated only after
 * success.
 */
#include "rezapi/commands/containers/CtSnapshotCommands.h"

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {
constexpr uint32_t CT_MAKE_SNAPSHOT = 104;
}  // namespace

void CT_MakeSnapshot(REZAPI_CONTEXT* ctx, uint32_t original, uint32_t target, uint32_t hidden, uint32_t cowWord2,
                     uint32_t cowWord, uint32_t signature, uint32_t alternateKind) {
  RezApiEntryExit trace("CT_MakeSnapshot");
  CT_CheckMaxNumberOfPartitions(ctx, 2);
  unsigned char request[SNAPSHOT_REQUEST_SIZE] = {};
  setRecordU32(request, 0, original);
  setRecordU32(request, 4, target);
  setRecordU32(request, 8, hidden);
  // The two copy-on-write words are stored in the opposite order to the parameters: cowWord at 12,
  // cowWord2 at 16.
  setRecordU32(request, 12, cowWord);
  setRecordU32(request, 16, cowWord2);
  setRecordU32(request, 20, signature != 0 ? signature : CT_GetFakeSimSignature(ctx));
  setRecordU32(request, 24, alternateKind);
  // These go out as zero parameter words; only w0 is looked at afterwards.
  uint32_t w0 = 0;
  uint32_t w1 = 0;
  uint32_t w2 = 0;
  CT_SendReceiveFIB(ctx, CT_MAKE_SNAPSHOT, &w0, &w1, &w2, request, SNAPSHOT_REQUEST_SIZE, nullptr, 0, 1);
  // The cases rely on faos_Throw not returning, as nothing else stops one from running into the
  // next.
  switch (w0) {
    case 232:
      CT_InvalidateCache(ctx);
      return;
    case 3:
      faos_Throw(42, "CT_MakeSnapshot");
    case 242:
      faos_Throw(245, "CT_MakeSnapshot");
    case 250:
      faos_Throw(190, "CT_MakeSnapshot");
    case 327:
      faos_Throw(472, "CT_MakeSnapshot");
    default:
      faos_Throw(183, "CT_MakeSnapshot");
  }
}

STOR_NAMESPACE_END
