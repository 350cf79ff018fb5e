// Reading a drive's failover entries and its candidate-spare mark.

#include "rezapi/commands/devices/CtFailoverMarks.h"

#include <string.h>

#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezOptionBits.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {


// Read, change and write back one record. A failing read leaves by exception before anything is
// written, so the drive's sector is replaced only from a record that was really read.
void writeCandidateFlag(REZAPI_CONTEXT* ctx, uint32_t device, uint32_t flag) {
  unsigned char record[SW_SECTOR_SIZE] = {};
  CT_ReadSWSector(ctx, device, record);
  // A record with another signature is dropped whole, so none of its bytes survive into the new
  // one. A record with the right signature skips this block and keeps what it holds outside the
  // flag.
  if (!CT_HasSwSectorSignature(record)) {
    memset(record, 0, sizeof record);
    // The copy takes 12 bytes, the 11 characters and their zero, filling offsets 0 to 11. The two
    // fixed words follow directly at 12 and 16.
    memcpy(record, SW_SECTOR_SIGNATURE, sizeof SW_SECTOR_SIGNATURE);
    setRecordU32(record, SW_SECTOR_WORD_12, 1);
    setRecordU32(record, SW_SECTOR_WORD_16, 4);
  }
  setRecordU32(record, SW_SECTOR_CANDIDATE, flag);
  CT_WriteSWSector(ctx, device, record);
}

}  // namespace

bool CT_HasSwSectorSignature(const unsigned char* record) {
  return memcmp(record, SW_SECTOR_SIGNATURE, sizeof SW_SECTOR_SIGNATURE) == 0;
}

uint32_t CT_GetSliceFailoverCount(REZAPI_CONTEXT* ctx, uint32_t slice) {
  RezApiEntryExit trace("CT_GetSliceFailoverCount");
  unsigned char block[FAILOVER_BLOCK_SIZE] = {};
  // Only a thrown REZ_STATUS is turned into 0; an exception of another type still reaches the
  // caller.
  try {
    if (CT_ReadData(ctx, block, sizeof block, slice, FAILOVER_BLOCK) == 0) return 0;
  } catch (REZ_STATUS) {
    return 0;
  }
  uint32_t count = 0;
  for (uint32_t i = 0; i < FAILOVER_ENTRIES; ++i) {
    // The entries fill the block exactly: the last one, i = 63, starts at 63 * 8 = 504 and ends at
    // 512. Only the first word of an entry is looked at.
    const uint32_t first = recordU32(block, static_cast<size_t>(i) * FAILOVER_ENTRY_SIZE);
    if (first == FAILOVER_MARKER || first == FAILOVER_MARKER_2) ++count;
  }
  return count;
}

uint32_t CT_IsCandidateSpare(REZAPI_CONTEXT* ctx, uint32_t device) {
  RezApiEntryExit trace("CT_IsCandidateSpare");
  // The option bit is tested first, so a controller without software sectors is not sent the read
  // at all.
  if ((ctx->generalInfo.supportedOptions2() & OPTIONS2_SOFTWARE_SECTORS) == 0) return 0;
  unsigned char record[SW_SECTOR_SIZE] = {};
  try {
    CT_ReadSWSector(ctx, device, record);
  } catch (REZ_STATUS) {
    return 0;
  }
  if (!CT_HasSwSectorSignature(record)) return 0;
  // The word is returned as stored, not reduced to 0 or 1, so callers should test for non-zero.
  return recordU32(record, SW_SECTOR_CANDIDATE);
}

void CT_SetCandidateSpare(REZAPI_CONTEXT* ctx, uint32_t device) {
  RezApiEntryExit trace("CT_SetCandidateSpare");
  writeCandidateFlag(ctx, device, 1);
}

void CT_ClrCandidateSpare(REZAPI_CONTEXT* ctx, uint32_t device) {
  RezApiEntryExit trace("CT_ClrCandidateSpare");
  // Clearing also writes: a drive without a matching record ends up with a fresh one whose flag is
  // 0.
  writeCandidateFlag(ctx, device, 0);
}

STOR_NAMESPACE_END
