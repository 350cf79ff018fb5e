/*
 * Exchanges SMART history requests with the controller in hand-built FIBs and reads larger tables
 * and data piece by piece. CT_SendReceiveHistBufferFIB does the exchange and the other functions
 * only choose which words to send. Those words are in and out parameters, so a caller finds the
 * answer in the variables that held its request. The chunked reader relies on this: it takes the
 * delivered length and the next position from the returned words and feeds the position into the
 * next request.
 */
#include "rezapi/commands/devices/CtSmartHistory.h"

#include <string.h>

#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {

// Words 2 to 7 lie at 40, 44, 48, 52, 56 and 60, so the last one ends where the reply data begins.
enum : size_t {
  HIST_OFFSET_VM = 32,
  HIST_OFFSET_SUBCOMMAND = 36,
  HIST_OFFSET_WORD2 = 40,
  HIST_OFFSET_DATA = 64
};

}  // namespace

unsigned int CT_SendReceiveHistBufferFIB(REZAPI_CONTEXT* ctx, unsigned int subCommand, void* data,
                                         unsigned int dataLength, unsigned int* word2, unsigned int* word3,
                                         unsigned int* word4, unsigned int* word5, unsigned int* word6,
                                         unsigned int* word7, unsigned int vmCommand) {
  // The order sets the offset: words[i] belongs at 40 + 4 * i, both on the way out and on the way
  // back.
  unsigned int* const words[6] = {word2, word3, word4, word5, word6, word7};
  _FIB fib;
  unsigned char* f = fib.bytes;
  memset(f, 0, FIB_SMALL_SIZE);
  setFibCommand(f, FIB_CONTAINER_COMMAND);
  setFibStructType(f, FIB_STRUCT_TYPE_FIB);
  setFibSize(f, FIB_SMALL_DATA_SIZE);
  setRecordU32(f, HIST_OFFSET_VM, vmCommand);
  setRecordU32(f, HIST_OFFSET_SUBCOMMAND, subCommand);
  for (size_t i = 0; i < 6; ++i) {
    setRecordU32(f, HIST_OFFSET_WORD2 + 4 * i, words[i] != nullptr ? *words[i] : 0);
  }
  const unsigned int status = RezInternalSendReceiveFib(ctx, &fib, 0, FIB_SMALL_SIZE);
  // The three checks run before anything is copied back, so on failure the caller's words and data
  // keep their old values.
  if (status != REZ_STS_SUCCESS) return status;
  // The reply reuses the slot of the VM command for a status, where 0 is success. The sub-command
  // slot must come back unchanged.
  if (recordU32(f, HIST_OFFSET_VM) != 0) return REZ_STS_CT_BAD_STATUS;
  if (recordU32(f, HIST_OFFSET_SUBCOMMAND) != subCommand) return REZ_STS_CT_BAD_RESPONSE;
  for (size_t i = 0; i < 6; ++i) {
    if (words[i] != nullptr) *words[i] = recordU32(f, HIST_OFFSET_WORD2 + 4 * i);
  }
  if (data != nullptr && dataLength != 0) {
    // The reply's size field counts the header; never past the FIB.
    const unsigned int replySize = fibFibSize(f);
    const unsigned int bounded = replySize < FIB_SMALL_SIZE ? replySize : static_cast<unsigned int>(FIB_SMALL_SIZE);
    // A reply size of 264 leaves 264 - 64 = 200 bytes of data, and a size of 64 or less leaves
    // none, which keeps the subtraction from wrapping. If fewer bytes arrive than dataLength, the
    // rest of data is not touched, and the return value does not tell.
    const unsigned int delivered = bounded > HIST_OFFSET_DATA ? bounded - static_cast<unsigned int>(HIST_OFFSET_DATA) : 0;
    memcpy(data, f + HIST_OFFSET_DATA, delivered < dataLength ? delivered : dataLength);
  }
  return REZ_STS_SUCCESS;
}

void CT_GetSmartLogStatus(REZAPI_CONTEXT* ctx, unsigned int* request, unsigned int* version, unsigned int* position,
                          unsigned int* bufferSize, unsigned int* dataLength, unsigned int* clockFrequency,
                          unsigned int subCommand) {
  // The pointers go by word number, not in the order of the parameters: request 2, bufferSize 3,
  // dataLength 4, position 5, version 6, clockFrequency 7. After a failed exchange they hold what
  // the caller put in, so set them beforehand.
  CT_SendReceiveHistBufferFIB(ctx, subCommand, nullptr, 0, request, bufferSize, dataLength, position, version,
                              clockFrequency, VM_ContainerConfig);
}

void CT_GetSmartLogModuleCount(REZAPI_CONTEXT* ctx, unsigned int* request, unsigned int* selector,
                               unsigned int* count, unsigned int subCommand) {
  // Words 4, 5 and 7 are sent as 0 and their answers are dropped; the count comes back in word 6.
  CT_SendReceiveHistBufferFIB(ctx, subCommand, nullptr, 0, request, selector, nullptr, nullptr, count, nullptr,
                              VM_ContainerConfig);
}

unsigned int CT_GetSmartHistoryLogDescriptor(REZAPI_CONTEXT* ctx, unsigned int* request, unsigned int* selector,
                                             unsigned int size, unsigned char* out, unsigned int subCommand) {
  // A null request stands for the table request and a null selector for 0. Both are passed by
  // value, so the caller's variables are not updated.
  return CT_ReadSmartHistoryChunks(ctx, request != nullptr ? *request : SMART_HISTORY_REQUEST_TABLE,
                                   selector != nullptr ? *selector : 0, 0, size, out, subCommand);
}

// A size of 1000 is read as 432, 432 and 136 bytes if the controller delivers what is asked. A
// size of 0 returns success without sending anything. After a failure, out still holds the chunks
// that arrived before it.
unsigned int CT_ReadSmartHistoryChunks(REZAPI_CONTEXT* ctx, unsigned int request, unsigned int selector,
                                       unsigned int moduleId, unsigned int size, unsigned char* out,
                                       unsigned int subCommand) {
  RezApiEntryExit trace("CT_ReadSmartHistoryChunks");
  const bool isData = request == SMART_HISTORY_REQUEST_DATA;
  unsigned int offset = 0;
  // offset counts the bytes stored in out, while position is the controller's own cursor, returned
  // in word 5. They are kept apart because the controller decides where to go on.
  unsigned int position = 0;
  while (offset < size) {
    const unsigned int wanted = size - offset;
    const unsigned int chunk = wanted < SMART_HISTORY_CHUNK ? wanted : static_cast<unsigned int>(SMART_HISTORY_CHUNK);
    unsigned char buffer[SMART_HISTORY_CHUNK] = {};
    unsigned int word2 = request;
    // A data request has neither selector nor module, so both words go out as 0 whatever the
    // caller passed.
    unsigned int word3 = isData ? 0 : selector;
    unsigned int word4 = chunk;
    unsigned int word5 = position;
    unsigned int word6 = isData ? 0 : moduleId;
    const unsigned int status = CT_SendReceiveHistBufferFIB(ctx, subCommand, buffer, chunk, &word2, &word3,
                                                            &word4, &word5, &word6, nullptr, VM_ContainerConfig);
    if (status != REZ_STS_SUCCESS) return status;
    // Word 2 held the request and now holds the answer, whose success value is 150 for data and
    // 218 for tables.
    if (isData && word2 != SMART_HISTORY_ANSWER_DATA) {
      return word2 == SMART_HISTORY_ANSWER_NOT_FOUND ? static_cast<unsigned int>(REZ_STS_HISTORY_LOG_NOT_FOUND)
                                                     : static_cast<unsigned int>(REZ_STS_HISTORY_DATA_REFUSED);
    }
    if (!isData && word2 != SMART_HISTORY_ANSWER_SUCCESS) return REZ_STS_GENERAL_FAILURE;
    // Never more than the chunk asked for; a chunk that brings nothing would
    // repeat for ever.
    const unsigned int delivered = word4 < chunk ? word4 : chunk;
    if (delivered == 0) return REZ_STS_GENERAL_FAILURE;
    // With a null out the chunks are still requested and counted, but nothing is stored.
    if (out != nullptr) memcpy(out + offset, buffer, delivered);
    // A short chunk moves on only by what arrived, so the next round asks for the remainder. If
    // 400 of 432 bytes come, the next chunk lands at out + 400.
    offset += delivered;
    position = word5;
  }
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END
