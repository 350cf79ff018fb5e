// The exports of a performance mode's parameters: read them into the
// callers' 64-byte record, change the user-tunable ones, and the default
// record.

#include <string.h>

#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/settings/RezDynamicProperties.h"

using namespace STORLIB_NS;

namespace {

// Where the record's tunables lie in the SPM block.
constexpr size_t kRecordTunables = 16;
constexpr size_t kBlockTunables = 28;
// The tunables take bytes 16 to 63 of the record, up to its end, and bytes 28 to 75 of the block.
constexpr size_t kTunableBytes = 48;

// Everything except the mode at byte 5 is zero, so the same start serves a read request and a
// change.
KES_SPM blockForMode(uint8_t mode) {
  KES_SPM block = {};
  block.bytes[5] = mode;
  return block;
}

}  // namespace

extern "C" {

// Byte 2 of the record is input, the mode to read, and is not written back. The other fields are
// filled only after the read succeeded.
REZ_EXPORT unsigned int RezGetSPMParameters(void* handle, PERF_MODE_PARAMS* record) {
  return RezRunExport("RezGetSPMParameters", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (record == nullptr) return REZ_STS_BAD_PARAMETER;
                        KES_SPM block = blockForMode(record->bytes[2]);
                        // The block goes out as the request and comes back holding the reply.
                        const unsigned int status = SendGetSPMParametersFib(ctx, &block);
                        if (status != REZ_STS_SUCCESS) return status;
                        setRecordU16(record->bytes, 0, recordU16(block.bytes, 6));
                        setRecordU32(record->bytes, 4, recordU32(block.bytes, 0));
                        setRecordU64(record->bytes, 8, recordU64(block.bytes, 8));
                        memcpy(record->bytes + kRecordTunables, block.bytes + kBlockTunables, kTunableBytes);
                        return status;
                      });
}

// Reads the mode's current block first, only to learn whether it can be tuned; the change is then
// built from the caller's record.
REZ_EXPORT unsigned int RezSetSPMParameters(void* handle, PERF_MODE_PARAMS* record) {
  return RezRunExport("RezSetSPMParameters", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (record == nullptr) return REZ_STS_BAD_PARAMETER;
                        const uint8_t mode = record->bytes[2];
                        KES_SPM block = blockForMode(mode);
                        const unsigned int status = SendGetSPMParametersFib(ctx, &block);
                        if (status != REZ_STS_SUCCESS) return status;
                        // Bit 0 of the 16-bit word at block offset 6 must be set, or the mode's
                        // parameters cannot be changed.
                        if ((recordU16(block.bytes, 6) & 1u) == 0) return REZ_STS_SPM_NOT_TUNABLE;
                        const uint64_t mask = recordU64(record->bytes, 8);
                        // One bit outside the allowed mask refuses the whole request; the mask is
                        // not trimmed to its permitted part.
                        if ((mask & ~SPM_ALLOWED_MASK) != 0) return REZ_STS_SPM_BAD_MASK;
                        if (mask == 0) return REZ_STS_SPM_EMPTY_MASK;
                        // Starts again from a zeroed block so that nothing from the reply is sent
                        // back with the change.
                        block = blockForMode(mode);
                        block.bytes[4] = 1;
                        setRecordU16(block.bytes, 6, 1);
                        setRecordU64(block.bytes, 8, mask);
                        // All 48 bytes are copied whatever the mask holds; the mask travels beside
                        // them at block offset 8.
                        memcpy(block.bytes + kBlockTunables, record->bytes + kRecordTunables, kTunableBytes);
                        return SendSetSPMParametersFib(ctx, &block);
                      });
}

// Ignores the handle and sends nothing, so it works without an open controller.
REZ_EXPORT unsigned int RezGetSPMParametersDefault(void*, PERF_MODE_PARAMS* record) {
  if (record == nullptr) return REZ_STS_BAD_PARAMETER;
  memset(record->bytes, 0, sizeof record->bytes);
  // Both other exports send this byte as the mode, so a caller puts a real mode here before
  // passing the record on.
  record->bytes[2] = 0xFF;
  setRecordU64(record->bytes, 8, SPM_ALLOWED_MASK);
  // Offsets 16, 20 and 27 are tunables 0, 4 and 11, which a change would place at block offsets
  // 28, 32 and 39.
  setRecordU32(record->bytes, 16, 0xFFFFFFFFu);
  record->bytes[20] = 0xBA;
  record->bytes[27] = 10;
  return REZ_STS_SUCCESS;
}

}  // extern "C"
