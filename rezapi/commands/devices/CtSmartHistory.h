#pragma once
// The SMART history commands: container sub-command 263 under the VM command
// 2, whose request and answers travel in words 2-7 of the FIB (offsets
// 40-60) instead of the container command's parameter words, with up to 432
// bytes of reply data at 64. Status, module count, descriptor, one module's
// dictionary and the buffer's data; the larger reads go in 432-byte chunks.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum : unsigned int {
  CT_SMART_HISTORY = 263,
  SMART_HISTORY_CHUNK = 432,
  SMART_HISTORY_REQUEST_STATUS = 0,
  SMART_HISTORY_REQUEST_TABLE = 1,
  SMART_HISTORY_REQUEST_DATA = 2,
  SMART_HISTORY_ANSWER_SUCCESS = 218,
  SMART_HISTORY_ANSWER_DATA = 150,
  SMART_HISTORY_ANSWER_NOT_FOUND = 151,
  // Table selectors for the two sources.
  SMART_HISTORY_SELECT_MODULE_COUNT = 0,
  SMART_HISTORY_SELECT_DESCRIPTOR = 1,
  SMART_HISTORY_SELECT_DICTIONARY = 2,
  SMART_HISTORY_SOURCE1_OFFSET = 3
};

enum : unsigned int { REZ_STS_HISTORY_LOG_NOT_FOUND = 168, REZ_STS_HISTORY_DATA_REFUSED = 169 };

// Sends one history command: words 2-7 from the pointers (0 for null), the
// reply judged (transport status 37, echo 38), words 2-7 copied back and up to
// dataLength bytes of reply data copied to data.
unsigned int CT_SendReceiveHistBufferFIB(REZAPI_CONTEXT* ctx, unsigned int subCommand, void* data,
                                         unsigned int dataLength, unsigned int* word2, unsigned int* word3,
                                         unsigned int* word4, unsigned int* word5, unsigned int* word6,
                                         unsigned int* word7, unsigned int vmCommand);

// One status exchange (word 2 = *request in, the answer out); its own status
// is not returned.
void CT_GetSmartLogStatus(REZAPI_CONTEXT* ctx, unsigned int* request, unsigned int* version, unsigned int* position,
                          unsigned int* bufferSize, unsigned int* dataLength, unsigned int* clockFrequency,
                          unsigned int subCommand);
// One module-count exchange (words 2, 3, 6); its own status is not returned.
void CT_GetSmartLogModuleCount(REZAPI_CONTEXT* ctx, unsigned int* request, unsigned int* selector,
                               unsigned int* count, unsigned int subCommand);
// Reads size bytes of the descriptor in chunks.
unsigned int CT_GetSmartHistoryLogDescriptor(REZAPI_CONTEXT* ctx, unsigned int* request, unsigned int* selector,
                                             unsigned int size, unsigned char* out, unsigned int subCommand);

// A chunked read of size bytes into out: a table (request 1, with selector in
// word 3 and moduleId in word 6) or the buffer's data (request 2). 1, the
// sender's status, 6 for an unexpected table answer or a chunk that brings
// nothing, 168/169 for a refused data chunk.
unsigned int CT_ReadSmartHistoryChunks(REZAPI_CONTEXT* ctx, unsigned int request, unsigned int selector,
                                       unsigned int moduleId, unsigned int size, unsigned char* out,
                                       unsigned int subCommand = CT_SMART_HISTORY);

STOR_NAMESPACE_END
