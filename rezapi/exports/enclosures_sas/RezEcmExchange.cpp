// The enclosure service's exchange: one FIB 500 with VM command 12, and a
// reply longer than one FIB collected in pieces (CT_CONTINUE_DATA) and closed
// (CT_STOP_DATA) on the same context, so no other command comes between.

#include <string.h>

#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/enclosures_sas/RezEnclosureMgt.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/os/trace/RezThrow.h"

// Sends one enclosure command to the controller and brings its reply back to the caller.
// EcmExchange builds a FIB, sends it and has judge check the reply; a short reply is copied
// straight from the FIB, while a pieced one goes to collectPieces, which asks for the pieces and
// then closes. One FIB serves all these steps and is cleared for each new request, so whatever is
// needed from a reply must be read before the next send. Success is 1, and a 0 from collectPieces
// tells EcmExchange to carry on with the FIB as it stands.
STOR_NAMESPACE_BEGIN

namespace {

// Data-area offsets of an EM request and its reply.
constexpr size_t kCommand = 4;
// Five 32-bit parameter words start here, at 8, 12, 16, 20 and 24, and end where the length word
// begins at 28.
constexpr size_t kParams = 8;
constexpr size_t kLength = 28;
constexpr size_t kPayload = 32;
constexpr uint32_t kPiecedReply = 201;
constexpr uint32_t kCloseDone = 198;

// A reported capacity of 0, or one too large for a small FIB, is replaced by the room after the
// payload offset; a 0 would break the division in collectPieces.
unsigned int pieceCapacity(const REZAPI_CONTEXT* ctx) {
  const uint32_t capacity = ctx->generalInfo.maxScsiPayload();
  return capacity != 0 && capacity <= FIB_SMALL_DATA_SIZE - kPayload ? capacity : FIB_SMALL_DATA_SIZE - kPayload;
}

void startFib(_FIB& fib, uint32_t vmClass, uint32_t command) {
  // Clearing the whole block keeps words of the previous reply out of a follow-up request and
  // leaves unset parameters at 0.
  memset(fib.bytes, 0, sizeof fib.bytes);
  setFibStateFlags(&fib, FIB_STATE_FLAGS_DIRECT);
  setFibCommand(&fib, FIB_CONTAINER_COMMAND);
  setFibStructType(&fib, FIB_STRUCT_TYPE_FIB);
  setFibSize(&fib, FIB_SMALL_DATA_SIZE);
  setFibDataU32(&fib, 0, vmClass);
  setFibDataU32(&fib, kCommand, command);
}

// The EM status and the echo of a reply: 1, a mapped status or 257.
unsigned int judge(const _FIB& fib, uint32_t command) {
  // The second argument of 0 makes ECM_CheckError return the mapped status rather than throw; a
  // result of 0 means no error and lets the echo check run.
  const unsigned int mapped = ECM_CheckError(static_cast<int>(fibDataU32(&fib, 0)), 0);
  if (mapped != 0) return mapped;
  if (fibDataU32(&fib, kCommand) != command) return REZ_STS_EM_COMMAND_FAILED;
  return REZ_STS_SUCCESS;
}

// Sends one piece request or the close of a pieced reply.
unsigned int sendFollowUp(REZAPI_CONTEXT* ctx, _FIB& fib, uint32_t subCommand, uint32_t pieceContext,
                          uint32_t piece) {
  startFib(fib, VM_ContainerConfig, subCommand);
  // The context goes back in the same word from which collectPieces took it.
  setFibDataU32(&fib, kParams + 12, pieceContext);
  setFibDataU32(&fib, kParams + 16, piece);
  const unsigned int status = RezInternalSendReceiveFib(ctx, &fib, 0, FIB_SMALL_SIZE);
  return status != REZ_STS_SUCCESS ? status : judge(fib, subCommand);
}

// Collects a pieced reply into output (never past outputLength) and closes
// it. A total longer than the output is drained all the same and answers 5;
// one beyond any enclosure reply is closed without fetching its pieces.
unsigned int collectPieces(REZAPI_CONTEXT* ctx, _FIB& fib, unsigned int* p1, void* output,
                           unsigned int outputLength) {
  // These words are taken out first because sendFollowUp clears the FIB that holds them.
  const uint32_t total = fibDataU32(&fib, kParams + 4);
  const uint32_t remembered = fibDataU32(&fib, kParams + 8);
  const uint32_t pieceContext = fibDataU32(&fib, kParams + 12);
  const unsigned int capacity = pieceCapacity(ctx);
  const bool fits = output != nullptr && total <= outputLength;
  const bool drain = fits || total <= kEmMaxPiecedReply;
  // Rounds up to whole pieces: a total of 1000 with a capacity of 480 gives 1479 / 480 = 3, the
  // last piece starting at 960 with 40 bytes. The 64-bit sum cannot wrap for a total near the
  // 32-bit limit.
  const uint64_t pieces = drain ? (static_cast<uint64_t>(total) + capacity - 1) / capacity : 0;
  unsigned char* out = static_cast<unsigned char*>(output);
  for (uint64_t i = 0; i < pieces; ++i) {
    const unsigned int status = sendFollowUp(ctx, fib, CT_CONTINUE_DATA, pieceContext, static_cast<uint32_t>(i));
    if (status != REZ_STS_SUCCESS) return status;
    const uint64_t offset = i * capacity;
    const uint64_t length = total - offset < capacity ? total - offset : capacity;
    // Without room for the whole reply the piece is fetched but dropped, so the caller's buffer
    // stays untouched.
    if (fits) memcpy(out + offset, fibData(&fib) + kPayload, static_cast<size_t>(length));
  }
  const unsigned int status = sendFollowUp(ctx, fib, CT_STOP_DATA, pieceContext, 0);
  if (status != REZ_STS_SUCCESS) return status;
  if (total != 0 && !fits) return REZ_STS_BUFFER_TOO_SMALL;
  // The 0 is no error here: EcmExchange goes on to read parameters and payload from the close's
  // reply, which is still in the FIB.
  if (fibDataU32(&fib, kParams) != kCloseDone) return 0;  // the close carries the reply
  if (p1 != nullptr) *p1 = remembered;
  return REZ_STS_SUCCESS;
}

}  // namespace

// Maps an enclosure status to a library status, with 0 for no error. Values without a case, such
// as 21, give REZ_STS_EM_COMMAND_FAILED. With bThrow set only errors throw, since status 0 returns
// before the throw is reached.
unsigned int ECM_CheckError(int emStatus, int bThrow) {
  unsigned int status = 0;
  switch (emStatus) {
    case 0:
      return 0;
    case 16:
      status = REZ_STS_EM_NO_DEVICE;
      break;
    case 17:
      status = REZ_STS_EM_OPERATION_FAILED;
      break;
    case 18:
      status = REZ_STS_EM_BAD_COMMAND;
      break;
    case 19:
      status = REZ_STS_EM_BAD_SUBCOMMAND;
      break;
    case 20:
      status = REZ_STS_EM_BAD_PARAMETER;
      break;
    case 22:
      status = REZ_STS_EM_NOT_SUPPORTED;
      break;
    case 23:
      status = REZ_STS_EM_OFFLINE;
      break;
    default:
      status = REZ_STS_EM_COMMAND_FAILED;
      break;
  }
  if (bThrow != 0) faos_Throw(status, "ECM_CheckError");
  return status;
}

// The params entries go both ways: a null one is sent as 0 and gets no answer, and on an error
// none of them is changed. After a pieced reply that ends with kCloseDone only the first is
// updated.
unsigned int EcmExchange(REZAPI_CONTEXT* ctx, unsigned int command, unsigned int* params[5], const void* input,
                         unsigned int inputLength, void* output, unsigned int outputLength) {
  // Bounds the copy of the input into the FIB below.
  if (inputLength > kEmMaxData) return REZ_STS_CONTAINER_BAD_STATUS;
  const bool hasInput = input != nullptr && inputLength != 0;
  const unsigned int capacity = pieceCapacity(ctx);
  const bool large = hasInput && inputLength > capacity;

  _FIB fib;
  startFib(fib, VM_EnclosureMgt, command);
  for (size_t i = 0; i < 5; ++i) setFibDataU32(&fib, kParams + 4 * i, params[i] != nullptr ? *params[i] : 0);
  // The one length word gives the size of the input or, when there is none, how much output the
  // caller takes.
  setFibDataU32(&fib, kLength, hasInput ? inputLength : outputLength);
  if (hasInput) memcpy(fibData(&fib) + kPayload, input, inputLength);
  // The input is rounded up to a multiple of 8 and added to the part of the data area outside the
  // capacity. With the fallback capacity that part is the 32 bytes before the payload, so 1001
  // input bytes give 32 + 1008 = 1040.
  if (large) setFibSize(&fib, static_cast<uint16_t>(FIB_SMALL_DATA_SIZE - capacity + ((inputLength + 7) & ~7u)));
  unsigned int status = RezInternalSendReceiveFib(ctx, &fib, 0, large ? FIB_LARGE_SIZE : FIB_SMALL_SIZE);
  if (status != REZ_STS_SUCCESS) return status;
  status = judge(fib, command);
  if (status != REZ_STS_SUCCESS) return status;

  if (fibDataU32(&fib, kParams) == kPiecedReply) {
    status = collectPieces(ctx, fib, params[0], output, outputLength);
    // Any status but 0 ends the exchange here, success included: the pieces are already in output,
    // and the copy below would overwrite them with the FIB's content.
    if (status != 0) return status;
  }
  // Checked only now because a pieced reply may fill an output larger than one FIB can carry,
  // while a reply in a single FIB cannot.
  if (outputLength > kEmMaxData) return REZ_STS_EM_COMMAND_FAILED;
  for (size_t i = 0; i < 5; ++i) {
    if (params[i] != nullptr) *params[i] = fibDataU32(&fib, kParams + 4 * i);
  }
  // The block is zeroed past what the reply filled, so the copy stays inside it.
  if (output != nullptr && outputLength != 0) memcpy(output, fibData(&fib) + kPayload, outputLength);
  return REZ_STS_SUCCESS;
}

unsigned int ECM_SendReceiveFIB(void* handle, unsigned int command, unsigned int* p1, unsigned int* p2,
                                unsigned int* p3, unsigned int* p4, unsigned int* p5, const void* input,
                                unsigned int inputLength, void* output, unsigned int outputLength, int bThrow) {
  const unsigned int status =
      RezRunExport("ECM_SendReceiveFIB", handle, RezAccessClass::Query, REZ_FRAME_NO_PAUSED_CHECK,
                   [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                     unsigned int* params[5] = {p1, p2, p3, p4, p5};
                     return EcmExchange(ctx, command, params, input, inputLength, output, outputLength);
                   });
  // The throw comes after RezRunExport has returned, outside the frame.
  if (status != REZ_STS_SUCCESS && bThrow != 0) faos_Throw(status, "ECM_SendReceiveFIB");
  return status;
}

STOR_NAMESPACE_END
