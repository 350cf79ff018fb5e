#pragma once
// What every pool, volume and statistics operation of the tiering adapter
// shares: its request buffer (from malloc, freed on every path), the error
// entry when that buffer cannot be had, the request builder, and the Ret that
// a request's result becomes.

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "RaidLib/Util/Ret.h"
#include "RaidModel/Implementation/Harnoke/ZeltLinuxIoctlCommand.h"

STOR_NAMESPACE_BEGIN

// Room the operations take for a pool creation: more than the request uses.
constexpr size_t kCreatePoolBufferBytes = 667;

// A request record of at least its own size; operations that ask for more
// room than the record needs get that much.
template <typename Record>
class JovRequestBuffer {
 public:
  explicit JovRequestBuffer(size_t bytes = sizeof(Record)) : block(malloc(bytes < sizeof(Record) ? sizeof(Record) : bytes)) {}
  ~JovRequestBuffer() { free(block); }
  JovRequestBuffer(const JovRequestBuffer&) = delete;
  JovRequestBuffer& operator=(const JovRequestBuffer&) = delete;

  bool isAllocated() const { return block != nullptr; }
  Record* get() const { return static_cast<Record*>(block); }

 private:
  void* block;
};

// The adapter's error entry for a buffer it could not allocate, and the
// resource code (1) in the result.
void reportAdapterResourceError(Ret& result, const char* what);
// The adapter's error entry for a bad argument, and the bad-parameter code
// (1) with the value.
void reportAdapterBadParameter(Ret& result, const char* what, long value);

// A request's result as the operation's Ret: 0, the driver's status (1 to 6)
// or a failed jov_ioctl call (-1, kept as the IOCTL return as well).
Ret retOfRequest(uint32_t requestResult);

// Allocates the operation's buffer (at least `bytes`), then has `send` fill
// and send it with a new request builder; answers the resource code with the
// error entry `allocationText` when the buffer cannot be had, else what
// `send` answers (a request result).
template <typename Record, typename Send>
Ret sendAdapterRequest(const char* allocationText, Send send, size_t bytes = sizeof(Record)) {
  Ret result(0);
  JovRequestBuffer<Record> buffer(bytes);
  if (!buffer.isAllocated()) {
    reportAdapterResourceError(result, allocationText);
    return result;
  }
  ZeltLinuxIoctlCommand command;
  return retOfRequest(send(command, buffer.get()));
}

STOR_NAMESPACE_END
