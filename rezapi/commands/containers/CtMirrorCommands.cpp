/*
 * Sends the mirror and promotion commands along one path: check the partition limit, send, then
 * judge result word 0. Transport failures are already thrown by CT_SendReceiveFIB, so the judging
 * deals only with the controller's own answer. Success drops the partition cache, which would
 * otherwise still describe the layout from before the command.
 */
#include "rezapi/commands/containers/CtMirrorCommands.h"

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t CT_GEN_MIRROR = 26;
constexpr uint32_t CT_GEN_MIRROR2 = 27;
constexpr uint32_t CT_PROMOTE = 71;

constexpr uint32_t ST_MIRRORED = 37;
constexpr uint32_t ST_LOCKED = 3;
constexpr uint32_t ST_PROMOTED = 186;
constexpr uint32_t ST_PROMOTE_NO_CONTAINER = 188;
constexpr uint32_t ST_PROMOTE_REFUSED = 189;

// A mirror command's answer: success invalidates the partition cache.
void judgeMirror(REZAPI_CONTEXT* ctx, uint32_t r0, const char* where) {
  if (r0 == ST_MIRRORED) {
    CT_InvalidateCache(ctx);
    return;
  }
  // Every answer other than 37 and 3 ends as status 47.
  faos_Throw(r0 == ST_LOCKED ? 42 : 47, where);
}

}  // namespace

void CT_GenerateMirror(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t slice) {
  RezApiEntryExit trace("CT_GenerateMirror");
  CT_CheckMaxNumberOfPartitions(ctx, 1);
  uint32_t w0 = container;
  uint32_t w1 = slice;
  // w0 carries the container out and the controller's answer back.
  CT_SendReceiveFIB(ctx, CT_GEN_MIRROR, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 1);
  judgeMirror(ctx, w0, "CT_GenerateMirror");
}

void CT_GenerateMirror2(REZAPI_CONTEXT* ctx, const MirrorCommand* command) {
  RezApiEntryExit trace("CT_GenerateMirror2");
  // Each slice counts as one more partition, hence the slice count where the other commands pass
  // 1.
  CT_CheckMaxNumberOfPartitions(ctx, command->sliceCount);
  unsigned char record[MIRROR_COMMAND_SIZE] = {};
  setRecordU16(record, 0, command->container);
  setRecordU16(record, 2, command->sliceCount);
  setRecordU32(record, 4, command->reserved);
  // All 32 entries are sent whatever sliceCount says; the last lies at 8 + 4 * 31 = 132 and ends
  // the 136-byte record.
  for (uint32_t i = 0; i < MIRROR_COMMAND_SLICES; ++i) setRecordU32(record, 8 + 4 * i, command->slices[i]);
  uint32_t w0 = 0;
  CT_SendReceiveFIB(ctx, CT_GEN_MIRROR2, &w0, nullptr, nullptr, record, MIRROR_COMMAND_SIZE, nullptr, 0, 1);
  judgeMirror(ctx, w0, "CT_GenerateMirror2");
}

void CT_Promote(REZAPI_CONTEXT* ctx, uint32_t container) {
  RezApiEntryExit trace("CT_Promote");
  CT_CheckMaxNumberOfPartitions(ctx, 1);
  uint32_t w0 = container;
  CT_SendReceiveFIB(ctx, CT_PROMOTE, &w0, nullptr, nullptr, nullptr, 0, nullptr, 0, 1);
  // The cases have no breaks and rely on faos_Throw not returning; otherwise 188 would run on into
  // the throw for 189.
  switch (w0) {
    case ST_PROMOTED:
      CT_InvalidateCache(ctx);
      return;
    case ST_PROMOTE_NO_CONTAINER:
      faos_Throw(11, "CT_Promote");
    case ST_PROMOTE_REFUSED:
      faos_Throw(22, "CT_Promote");
    default:
      faos_Throw(108, "CT_Promote");
  }
}

STOR_NAMESPACE_END
