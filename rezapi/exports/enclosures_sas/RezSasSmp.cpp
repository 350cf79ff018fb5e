// FIB 910 exchanges: the SMP pass-through with its request and response
// pieces, the expander count and the SAS address. Every FIB goes out with the
// throw flag, so a transport failure ends the call with its status.

#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/transport/RezApiFibDebugger.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/exports/enclosures_sas/RezSas.h"

using namespace STORLIB_NS;

namespace {

// Carries SMP requests to an expander and answers two small queries, all through one reusable
// 480-byte request block. An SMP call runs in a fixed order: sendRequest pushes the request out in
// pieces, smpStatus judges the flags of the last reply, and receiveResponse collects the answer.
// The reply to the last request piece already holds the first response piece, so the same block
// must pass through all three steps untouched. The two queries fill a block, send it once and read
// the piece area.
constexpr int kSmpPieceSize = SAS_PIECE_SIZE;

// One request block, sent in place; the reply replaces it.
class SasBlock {
 public:
  // A block starts zeroed, so the queries need to set only the words they use.
  SasBlock() { clear(); }
  void clear() { memset(fib_.bytes, 0, FIB_SMALL_SIZE); }
  uint32_t word(size_t offset) const { return fibDataU32(&fib_, offset); }
  void setWord(size_t offset, uint32_t value) { setFibDataU32(&fib_, offset, value); }
  unsigned char* piece() { return fibData(&fib_) + SAS_OFFSET_PIECE; }
  // Writes the header fields anew on each send, because clear() wipes the whole small frame and
  // the previous reply has replaced it. The request words and the piece must be set before this
  // call, and anything needed from them afterwards must be saved first.
  void send(REZAPI_CONTEXT* ctx) {
    setFibStateFlags(&fib_, FIB_STATE_FLAGS_DIRECT);
    setFibCommand(&fib_, FIB_SAS_REQUEST);
    setFibStructType(&fib_, FIB_STRUCT_TYPE_FIB);
    setFibSize(&fib_, FIB_SMALL_DATA_SIZE);
    RezInternalSendReceiveFib(ctx, &fib_, 1, FIB_SMALL_SIZE);
  }

 private:
  _FIB fib_;
};

// Compares the whole flags word, not single bits, so a status combined with the more-response flag
// lands in the default case. So does a firmware that still asks for more request data after the
// last piece was sent.
unsigned int smpStatus(uint32_t flags) {
  switch (flags) {
    case 0:
    case SAS_FLAG_MORE_RESPONSE:
      return REZ_STS_SUCCESS;
    case 2:
      return REZ_STS_SMP_STATUS_2;
    case 3:
      return REZ_STS_SMP_STATUS_3;
    case 4:
      return REZ_STS_SMP_STATUS_4;
    default:
      RezDebugPrintf("SMP Header Status: %x\n", flags);
      return REZ_STS_SMP_FAILED;
  }
}

// Sends the request in pieces of at most 452 bytes while the firmware asks
// for more; 1, or 672 when it stops before the whole request is sent.
unsigned int sendRequest(REZAPI_CONTEXT* ctx, SasBlock& block, unsigned int expander, unsigned int total,
                         const unsigned char* request, unsigned int responseLength) {
  // A request of 1000 bytes goes out as 452, 452 and 96. The loop body runs before its condition
  // is tested, so total must not be 0; sendSmp rejects that earlier.
  unsigned int sent = 0;
  do {
    const unsigned int piece = std::min<unsigned int>(SAS_PIECE_SIZE, total - sent);
    block.clear();
    block.setWord(SAS_OFFSET_FUNCTION, SAS_FUNCTION_SMP);
    block.setWord(SAS_OFFSET_TARGET, expander);
    // The first piece goes out with flags 0 and each later one with the more-request flag; the
    // total and response length are repeated in all of them.
    block.setWord(SAS_OFFSET_FLAGS, sent == 0 ? 0u : static_cast<uint32_t>(SAS_FLAG_MORE_REQUEST));
    block.setWord(SAS_OFFSET_TOTAL, total);
    block.setWord(SAS_OFFSET_RESPONSE_LENGTH, responseLength);
    memcpy(block.piece(), request + sent, piece);
    block.send(ctx);
    sent += piece;
  } while (block.word(SAS_OFFSET_FLAGS) == SAS_FLAG_MORE_REQUEST && sent < total);
  // The firmware ended the exchange early, for instance by answering the first 452 of 1000 bytes
  // with flags 0. The flags themselves are not examined on this path, so an SMP error status in
  // that reply is reported as a cut request.
  if (sent < total) {
    RezDebugPrintf("Request Loop is completed but firmware did not accept the whole request\n");
    return REZ_STS_SMP_REQUEST_CUT;
  }
  return REZ_STS_SUCCESS;
}

// Copies the response pieces, asking for the next while the firmware says
// more follow; 1, or 673 when it stops before the whole response.
unsigned int receiveResponse(REZAPI_CONTEXT* ctx, SasBlock& block, unsigned char* response, unsigned int length) {
  // For a length of 1000 this copies 452 bytes from the block as it stands, then sends twice for
  // the next 452 and the last 96. A length of 0 copies nothing, sends nothing and succeeds.
  unsigned int received = 0;
  for (;;) {
    const unsigned int piece = std::min<unsigned int>(SAS_PIECE_SIZE, length - received);
    memcpy(response + received, block.piece(), piece);
    received += piece;
    // Both conditions are needed: the flag stops the loop when the firmware has no more, and the
    // count stops it once the length is reached, even if the flag is still set.
    if (block.word(SAS_OFFSET_FLAGS) != SAS_FLAG_MORE_RESPONSE || received >= length) break;
    uint32_t words[5];
    const size_t offsets[5] = {SAS_OFFSET_FUNCTION, SAS_OFFSET_TARGET, SAS_OFFSET_FLAGS, SAS_OFFSET_TOTAL,
                               SAS_OFFSET_RESPONSE_LENGTH};
    // The five words of the last reply go back as the next request, including the more-response
    // flag. They are saved first because clear() erases them along with the old piece.
    for (size_t i = 0; i < 5; ++i) words[i] = block.word(offsets[i]);
    block.clear();
    for (size_t i = 0; i < 5; ++i) block.setWord(offsets[i], words[i]);
    block.send(ctx);
  }
  if (received < length) {
    RezDebugPrintf("Response Loop is completed but firmware did not give us the whole response\n");
    return REZ_STS_SMP_RESPONSE_CUT;
  }
  return REZ_STS_SUCCESS;
}

unsigned int sendSmp(REZAPI_CONTEXT* ctx, unsigned int expander, unsigned int requestLength, const void* request,
                     void* response, unsigned int responseLength) {
  if (request == nullptr || response == nullptr || requestLength == 0) return REZ_STS_BAD_PARAMETER;
  const bool generic = (ctx->generalInfo.supportedOptions3() & OPTIONS3_GENERIC_SMP) != 0;
  // Without the generic SMP option, request and response must each fit one piece: 452 bytes pass,
  // 453 are refused before anything is sent.
  if (!generic && requestLength > SAS_PIECE_SIZE) {
    RezDebugPrintf("transferLength is more than %d Bytes and Genric SMP Support: %d\n", kSmpPieceSize, 0);
    return REZ_STS_SMP_REQUEST_TOO_LONG;
  }
  if (!generic && responseLength > SAS_PIECE_SIZE) {
    RezDebugPrintf("reponseDataLengthIN is more than %d Bytes and Genric SMP Support: %d\n", kSmpPieceSize, 0);
    return REZ_STS_SMP_RESPONSE_TOO_LONG;
  }
  SasBlock block;
  unsigned int status =
      sendRequest(ctx, block, expander, requestLength, static_cast<const unsigned char*>(request), responseLength);
  if (status != REZ_STS_SUCCESS) return status;
  status = smpStatus(block.word(SAS_OFFSET_FLAGS));
  if (status != REZ_STS_SUCCESS) return status;
  const uint32_t length = block.word(SAS_OFFSET_RESPONSE_LENGTH);
  // The firmware's length is checked against the caller's buffer before any copy, since
  // receiveResponse writes exactly that many bytes. A shorter response leaves the rest of the
  // buffer as it was.
  if (length > responseLength) {
    RezDebugPrintf("Response buffer size is smaller than dataReceiveLength in SMP Response: %d Bytes\n", length);
    return REZ_STS_BUFFER_TOO_SMALL;
  }
  RezDebugPrintf("SMP Request completed successfully\n");
  return receiveResponse(ctx, block, static_cast<unsigned char*>(response), length);
}

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezSendSMPCommand(void* handle, unsigned int expander, unsigned int requestLength,
                                          void* request, void* response, unsigned int* responseLength) {
  // Read ahead of the frame for the trace line; a null pointer counts as 0 here and is rejected
  // inside the frame.
  const unsigned int responseIn = responseLength != nullptr ? *responseLength : 0;
  RezDebugPrintf("transferLengthIN: %d   responseDataLengthIN: %d\n", requestLength, responseIn);
  return RezRunExport("RezSendSMPCommand", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (responseLength == nullptr) return REZ_STS_BAD_PARAMETER;
                        return sendSmp(ctx, expander, requestLength, request, response, responseIn);
                      });
}

REZ_EXPORT unsigned int RezGetSASAddress(void* handle, unsigned int selector, unsigned int* length, void* out) {
  return RezRunExport("RezGetSASAddress", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (length == nullptr || out == nullptr) return REZ_STS_BAD_PARAMETER;
                        // The address comes from one reply piece.
                        if (*length > SAS_PIECE_SIZE) return REZ_STS_BAD_PARAMETER;
                        SasBlock block;
                        block.setWord(SAS_OFFSET_FUNCTION, SAS_FUNCTION_ADDRESS);
                        block.setWord(SAS_OFFSET_TARGET, selector);
                        block.setWord(SAS_OFFSET_RESPONSE_LENGTH, *length);
                        block.send(ctx);
                        // Copies as many bytes as the caller asked for, which the check above
                        // holds to one piece.
                        memcpy(out, block.piece(), *length);
                        return REZ_STS_SUCCESS;
                      });
}

REZ_EXPORT unsigned int RezGetExpanderCount(void* handle, unsigned int* count) {
  return RezRunExport("RezGetExpanderCount", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (count == nullptr) return REZ_STS_BAD_PARAMETER;
                        SasBlock block;
                        block.setWord(SAS_OFFSET_FUNCTION, SAS_FUNCTION_EXPANDER_COUNT);
                        // The count is a single word, so 4 bytes are requested and read from the
                        // start of the piece area.
                        block.setWord(SAS_OFFSET_RESPONSE_LENGTH, 4);
                        block.send(ctx);
                        *count = block.word(SAS_OFFSET_PIECE);
                        return REZ_STS_SUCCESS;
                      });
}

}  // extern "C"
