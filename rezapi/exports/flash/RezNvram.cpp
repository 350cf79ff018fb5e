// The NVRAM operations: the state of the cache backup and its battery, the
// discarding of cache data left for containers that no longer exist, a
// battery recondition (both through FIB 300), and the announcement of a new
// battery (device sub-command 0xF0000).

#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/commands/devices/ScsiMethodScope.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/containers/change/RezContainerCache.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/exports/flash/RezFlash.h"
#include "rezapi/commands/devices/ScsiDevice.h"

using namespace STORLIB_NS;

namespace {

enum : uint16_t { FIB_NVRAM = 300 };
enum : uint32_t {
  NVRAM_REQUEST = 30,
  NVRAM_STATUS = 1,
  NVRAM_RECONDITION = 10,
  NVRAM_NEW_BATTERY = 0xF0000,
  OPTIONS_NO_SOFT_RECONDITION = 1u << 9,
  NVRAM_STATE_ORPHAN_DATA = 2,
  ADAPTER_TYPE_NO_REPLACEMENT = 18
};
enum : unsigned int {
  REZ_STS_NVRAM_FAILED = 166,
  REZ_STS_RECONDITION_BUSY = 167,
  REZ_STS_BATTERY_UPDATE_FAILED = 535,
  REZ_STS_NO_BATTERY_REPLACEMENT = 601,
  REZ_STS_NO_SOFT_RECONDITION = 602
};
// The request goes out at this full size although nvramRequest sets only its first two words; the
// rest stays zero.
constexpr size_t kRequestSize = 56;

// One FIB 300 exchange; a failing transport is thrown.
void FS_SendReceiveFib(REZAPI_CONTEXT* ctx, const void* request, uint32_t requestLength, void* reply,
                       uint32_t replyLength) {
  _FIB fib;
  memset(fib.bytes, 0, FIB_SMALL_SIZE);
  setFibStateFlags(&fib, 0x21);
  setFibCommand(&fib, FIB_NVRAM);
  setFibStructType(&fib, FIB_STRUCT_TYPE_FIB);
  // Request and reply are both cut to the data area of a small FIB, so neither copy can run past
  // fib.bytes.
  const uint32_t sent = std::min<uint32_t>(requestLength, FIB_SMALL_DATA_SIZE);
  setFibSize(&fib, static_cast<uint16_t>(sent));
  memcpy(fibData(&fib), request, sent);
  RezInternalSendReceiveFib(ctx, &fib, 1, FIB_SMALL_SIZE);
  memcpy(reply, fibData(&fib), std::min<uint32_t>(replyLength, FIB_SMALL_DATA_SIZE));
}

// Sends one NVRAM sub-operation; the reply's first four words.
unsigned int nvramRequest(REZAPI_CONTEXT* ctx, uint32_t subOperation, uint32_t words[4]) {
  unsigned char request[kRequestSize] = {};
  setRecordU32(request, 0, NVRAM_REQUEST);
  setRecordU32(request, 4, subOperation);
  unsigned char reply[16] = {};
  FS_SendReceiveFib(ctx, request, sizeof request, reply, sizeof reply);
  // The words are handed over before the status tests, because the status operation needs words 2
  // and 3. Word 0 is tested first, so a failure hides a busy report in word 1.
  for (size_t i = 0; i < 4; ++i) words[i] = recordU32(reply, 4 * i);
  if (words[0] != 0) return REZ_STS_NVRAM_FAILED;
  if (words[1] != 0) return REZ_STS_RECONDITION_BUSY;
  return REZ_STS_SUCCESS;
}

// Renumbers the controller's battery code for callers: 1 becomes 2, 3 stays 3, 4 becomes 1, and
// every other code, 2 included, becomes 0.
uint32_t batteryState(uint32_t reported) {
  switch (reported) {
    case 1:
      return 2;
    case 3:
      return 3;
    case 4:
      return 1;
    default:
      return 0;
  }
}

unsigned int NVRAM_NewBattery(REZAPI_CONTEXT* ctx, uint32_t value) {
  // The scope object must live across the send, since it sets the battery method for this context;
  // it ends when the function returns.
  ScsiMethodScope method(ctx, kBatteryScsiMethod);
  unsigned char payload[2] = {};
  // Only the low 16 bits travel: 0x12345 is sent as 0x2345.
  setRecordU16(payload, 0, static_cast<uint16_t>(value));
  const unsigned int status = SCSI_sendfib(ctx, 0, NVRAM_NEW_BATTERY, payload, sizeof payload, 0);
  if (status != REZ_STS_SUCCESS) return REZ_STS_BATTERY_UPDATE_FAILED;
  return REZ_STS_SUCCESS;
}

// The state report only asks whether orphan data exist: a scan that fails
// counts as none found.
unsigned int orphanScan(REZAPI_CONTEXT* ctx) {
  try {
    return RezApiInternalAreThereOphanRawBuffers(ctx, 0);
  } catch (REZ_STATUS) {
    return 0;
  }
}

// The export itself runs in the Query class so that the status stays open to read-only handles;
// the operations that change something ask for Change access through this test instead.
bool mayChange(const REZAPI_CONTEXT* ctx) { return rezAccessAllowed(RezAccessClass::Change, ctx->accessMode); }

// The meaning of out depends on op: operation 0 fills out[0] to out[3] and only on success,
// operation 3 reads out[4] as its input, and operations 1 and 2 leave the array alone.
unsigned int nvram(REZAPI_CONTEXT* ctx, unsigned int op, unsigned int out[5]) {
  const REZ_GENERAL_INFO2& gi = ctx->generalInfo;
  const bool noSoftRecondition = (gi.supportedOptions() & OPTIONS_NO_SOFT_RECONDITION) != 0;
  uint32_t words[4] = {};
  switch (op) {
    case 0: {
      const unsigned int orphans = orphanScan(ctx);
      const unsigned int status = nvramRequest(ctx, NVRAM_STATUS, words);
      if (status != REZ_STS_SUCCESS) return status;
      // Orphan data override the reported state. Otherwise values from 4 up are folded to 4, so a
      // reported 7 gives 4 and a reported 1 stays 1.
      out[0] = orphans == 1 ? NVRAM_STATE_ORPHAN_DATA : (words[2] < 4 ? words[2] : 4);
      out[1] = batteryState(words[3]);
      // Their source is not in the reply.
      out[2] = 0;
      out[3] = 0;
      return REZ_STS_SUCCESS;
    }
    case 1: {
      if (!mayChange(ctx)) return REZ_STS_CHANGE_ACCESS_REQUIRED;
      // Nothing is sent to the NVRAM itself; a failed scan is not success.
      const unsigned int scan = RezApiInternalAreThereOphanRawBuffers(ctx, 1);
      // Both 0 and 1 are answers of the scan, none found and some found; any other value is a
      // status and is passed on.
      return scan == 0 || scan == 1 ? REZ_STS_SUCCESS : scan;
    }
    case 2:
      if (!mayChange(ctx)) return REZ_STS_CHANGE_ACCESS_REQUIRED;
      // The access test comes before the option test, so a read-only handle gets the access status
      // whatever the controller supports.
      if (noSoftRecondition) return REZ_STS_NO_SOFT_RECONDITION;
      return nvramRequest(ctx, NVRAM_RECONDITION, words);
    case 3:
      if (!mayChange(ctx)) return REZ_STS_CHANGE_ACCESS_REQUIRED;
      // Both conditions must hold: an adapter of type 18 without the option still accepts the
      // announcement.
      if (gi.adapterType() == ADAPTER_TYPE_NO_REPLACEMENT && noSoftRecondition) return REZ_STS_NO_BATTERY_REPLACEMENT;
      return NVRAM_NewBattery(ctx, out[4]);
    default:
      return REZ_STS_INVALID_OPERATION;
  }
}

}  // namespace

extern "C" REZ_EXPORT unsigned int RezNvram(void* handle, unsigned int op, unsigned int out[5]) {
  return RezRunExport("RezNvram", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // The pointer is required for every operation, even those that do not use
                        // the array.
                        if (out == nullptr) return REZ_STS_BAD_PARAMETER;
                        return nvram(ctx, op, out);
                      });
}
