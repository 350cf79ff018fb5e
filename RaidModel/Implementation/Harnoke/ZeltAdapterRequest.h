#pragma once
// What every pool, volume and statistics operation of the tiering adapter
// shares: its request buffer (from malloc, freed on every path), the error
// entry when that buffer cannot be had, and the Ret that a request's result
// becomes.

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "RaidLib/Util/Ret.h"

STOR_NAMESPACE_BEGIN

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

// A request's result as the operation's Ret: 0, the driver's status (1 to 6)
// or a failed jov_ioctl call (-1, kept as the IOCTL return as well).
Ret retOfRequest(uint32_t requestResult);

STOR_NAMESPACE_END
