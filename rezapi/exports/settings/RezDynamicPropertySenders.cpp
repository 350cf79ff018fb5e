// The senders of the property block and of the SPM block. Each retries a
// failed transport once; the block's completion word and (for a property
// change) its detail status become the result.

#include "rezapi/exports/settings/RezDynamicProperties.h"

#include <string.h>

#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/vocabulary/RezStatus.h"

// Carries the 480-byte property block and the 96-byte SPM block to the controller and back inside
// a container-command FIB. A sender first tests its support bit in the context's general
// information, then builds the FIB, passes it to sendWithRetry and reads word 0 of the reply as
// the completion. The same word holds the VM command on the way out, so request and reply share
// one layout. DynPropRequest prepares change blocks, and the clock helpers reach the change sender
// through sendOneProperty.
STOR_NAMESPACE_BEGIN

DynPropRequest::DynPropRequest(uint32_t code) {
  // The valid bits run from byte 4 up to the code field at 36, which leaves 32 bytes, so a code
  // must stay below 256. Code 18 sets bit 2 of byte 6, since 4 + 18 / 8 is 6 and 18 % 8 is 2.
  setU32(DYN_CODE, code);
  block_.bytes[DYN_VALID_BITS + code / 8] = static_cast<unsigned char>(1u << (code % 8));
}

void DynPropRequest::setBit(size_t offset, int bit, bool on) {
  const unsigned char mask = static_cast<unsigned char>(1u << bit);
  // In a fresh block the bit is already 0, so "off" reaches the controller as that 0 together with
  // the property's valid bit.
  block_.bytes[offset] = static_cast<unsigned char>(on ? (block_.bytes[offset] | mask) : (block_.bytes[offset] & ~mask));
}

bool dynPropValid(const unsigned char* block, unsigned int n) {
  return ((block[DYN_VALID_BITS + n / 8] >> (n % 8)) & 1u) != 0;
}

namespace {

void buildBlockFib(_FIB* fib, uint16_t size, const void* data, size_t length) {
  // Clearing the whole FIB first leaves zeros after the copied data when size is larger than
  // length, as it is for the SPM change.
  memset(fib->bytes, 0, sizeof fib->bytes);
  setFibCommand(fib, FIB_CONTAINER_COMMAND);
  setFibStructType(fib, FIB_STRUCT_TYPE_FIB);
  setFibSize(fib, size);
  memcpy(fibData(fib), data, length);
}

// Sends the block and, when the transport fails, the same block once more.
unsigned int sendWithRetry(REZAPI_CONTEXT* ctx, _FIB* fib) {
  // The FIB is both request and reply buffer, so the request is saved before the first try and
  // restored before the second.
  _FIB copy = *fib;
  unsigned int status = RezInternalSendReceiveFib(ctx, fib, 0, FIB_SMALL_SIZE);
  if (status == REZ_STS_SUCCESS) return status;
  *fib = copy;
  return RezInternalSendReceiveFib(ctx, fib, 0, FIB_SMALL_SIZE);
}

// The controller's word in the reply's detail field, as a result.
unsigned int changeDetailStatus(uint32_t detail) {
  // A detail outside this list counts as success here, so the caller has to look at the completion
  // word as well.
  switch (detail) {
    case 285:
      return 688;
    case 430:
      return REZ_STS_NO_BATTERY;
    case 433:
      return 676;
    case 434:
      return 677;
    case 437:
      return 686;
    case 440:
      return 702;
    case 441:
      return 737;
    default:
      return REZ_STS_SUCCESS;
  }
}

// Caller numbering of the task priority from the controller's code.
uint32_t priorityFromCode(uint32_t code) {
  if (code == 1) return 1;
  if (code == 2) return 0;
  return 2;
}

constexpr uint32_t kSpmCompletionNotSupported = 10004;

}  // namespace

unsigned int SendGetDynamicAdapterPropertiesFib(REZAPI_CONTEXT* ctx, QELIO_DYN_ADAP_PROPS_INTERFACE_TYPE* out) {
  RezApiEntryExit trace("SendGetDynamicAdapterPropertiesFib");
  if ((ctx->generalInfo.supportedOptions2() & SUPPORTED_OPTIONS2_DYN_PROPS) == 0) return REZ_STS_NOT_SUPPORTED;
  unsigned char request[DYN_PROPS_SIZE] = {};
  setRecordU32(request, 0, VM_GetDynAdapProps);
  _FIB fib;
  buildBlockFib(&fib, DYN_PROPS_SIZE, request, sizeof request);
  const unsigned int status = sendWithRetry(ctx, &fib);
  if (status != REZ_STS_SUCCESS) return status;
  if (fibDataU32(&fib, 0) != 0) return REZ_STS_CONTROLLER_BAD_STATUS;
  memcpy(out->bytes, fibData(&fib), DYN_PROPS_SIZE);
  // Bit 0 is a separate flag and the priority code sits above it; only the code is renumbered.
  // Word 5 is code 2 with the flag set and becomes priority 0 with the flag, word 1. The returned
  // block therefore holds caller numbering, while a change request needs the controller's code.
  const uint32_t word = recordU32(out->bytes, DYN_PRIORITY);
  setRecordU32(out->bytes, DYN_PRIORITY, (priorityFromCode(word >> 1) << 1) | (word & 1u));
  return REZ_STS_SUCCESS;
}

unsigned int SendSetDynamicAdapterPropertiesFib(REZAPI_CONTEXT* ctx, QELIO_DYN_ADAP_PROPS_INTERFACE_TYPE* request) {
  RezApiEntryExit trace("SendSetDynamicAdapterPropertiesFib");
  if ((ctx->generalInfo.supportedOptions2() & SUPPORTED_OPTIONS2_DYN_PROPS) == 0) return REZ_STS_NOT_SUPPORTED;
  _FIB fib;
  buildBlockFib(&fib, DYN_PROPS_SIZE, request->bytes, DYN_PROPS_SIZE);
  // The command replaces word 0 of the copied block and must be in place before sendWithRetry
  // saves the request. The caller's own block stays unchanged.
  setFibDataU32(&fib, 0, VM_SetDynAdapProps);
  const unsigned int status = sendWithRetry(ctx, &fib);
  if (status != REZ_STS_SUCCESS) return status;
  const unsigned int result = changeDetailStatus(fibDataU32(&fib, DYN_DETAIL));
  // A nonzero completion outranks the detail: detail 430 gives REZ_STS_NO_BATTERY only when the
  // completion word is 0.
  return fibDataU32(&fib, 0) != 0 ? static_cast<unsigned int>(REZ_STS_CONTROLLER_BAD_STATUS) : result;
}

unsigned int SendGetSPMParametersFib(REZAPI_CONTEXT* ctx, KES_SPM* block) {
  RezApiEntryExit trace("SendGetSPMParametersFib");
  if ((ctx->generalInfo.supportedOptions2() & SUPPORTED_OPTIONS2_SPM) == 0) return REZ_STS_NOT_SUPPORTED;
  unsigned char request[KES_SPM_SIZE] = {};
  setRecordU32(request, 0, VM_GetSPMParameters);
  request[4] = 1;
  // Byte 5 of the caller's block is input and must be set before the call; its other bytes are not
  // sent.
  request[5] = block->bytes[5];
  _FIB fib;
  buildBlockFib(&fib, KES_SPM_SIZE, request, sizeof request);
  const unsigned int status = sendWithRetry(ctx, &fib);
  if (status != REZ_STS_SUCCESS) return status;
  const uint32_t completion = fibDataU32(&fib, 0);
  if (completion == kSpmCompletionNotSupported) return REZ_STS_SPM_NOT_SUPPORTED_MODE;
  if (completion != 0) return REZ_STS_CONTROLLER_BAD_STATUS;
  // The request carried 1 in byte 4, and a reply with another value is refused before the copy, so
  // the caller's block keeps its contents on failure.
  if (fibData(&fib)[4] != 1) return REZ_STS_SPM_VERSION;
  memcpy(block->bytes, fibData(&fib), KES_SPM_SIZE);
  return REZ_STS_SUCCESS;
}

unsigned int SendSetSPMParametersFib(REZAPI_CONTEXT* ctx, KES_SPM* block) {
  RezApiEntryExit trace("SendSetSPMParametersFib");
  if ((ctx->generalInfo.supportedOptions2() & SUPPORTED_OPTIONS2_SPM) == 0) return REZ_STS_NOT_SUPPORTED;
  _FIB fib;
  buildBlockFib(&fib, FIB_SMALL_DATA_SIZE, block->bytes, KES_SPM_SIZE);
  setFibDataU32(&fib, 0, VM_SetSPMParameters);
  const unsigned int status = sendWithRetry(ctx, &fib);
  if (status != REZ_STS_SUCCESS) return status;
  return fibDataU32(&fib, 0) == 0 ? static_cast<unsigned int>(REZ_STS_SUCCESS)
                                  : static_cast<unsigned int>(REZ_STS_CONTROLLER_BAD_STATUS);
}

namespace {

template <class Fill>
unsigned int sendOneProperty(REZAPI_CONTEXT* ctx, uint32_t code, Fill&& fill) {
  // A REZ_STATUS thrown while filling or sending becomes the return value, so these helpers report
  // it like an ordinary result.
  try {
    DynPropRequest request(code);
    fill(request);
    return SendSetDynamicAdapterPropertiesFib(ctx, request.block());
  } catch (REZ_STATUS status) {
    return status;
  }
}

}  // namespace

unsigned int SendSetDynPropPMTimeQualifier(REZAPI_CONTEXT* ctx, int a, int b) {
  RezApiEntryExit trace("SendSetDynPropPMTimeQualifierUTC");
  return sendOneProperty(ctx, 13, [&](DynPropRequest& r) {
    // Only the lowest bit of each argument counts: 2 clears the bit and 3 sets it.
    r.setBit(DYN_PM_FLAGS, 3, (a & 1) != 0);
    r.setBit(DYN_PM_FLAGS, 4, (b & 1) != 0);
  });
}

unsigned int SendSetDynPropAdapterTime(REZAPI_CONTEXT* ctx, unsigned int seconds) {
  RezApiEntryExit trace("SendSetDynPropAdapterTime");
  return sendOneProperty(ctx, 17, [&](DynPropRequest& r) { r.setU32(DYN_ADAPTER_TIME, seconds); });
}

unsigned int SendSetDynPropPMUTCToLocalTimeDiff(REZAPI_CONTEXT* ctx, int minutes) {
  RezApiEntryExit trace("SendSetDynPropPMUTCToLocalTimeDiff");
  // A negative offset travels as two's complement: -300 minutes is stored as 0xFFFFFED4.
  return sendOneProperty(ctx, 16,
                         [&](DynPropRequest& r) { r.setU32(DYN_UTC_DIFFERENCE, static_cast<uint32_t>(minutes)); });
}

STOR_NAMESPACE_END
