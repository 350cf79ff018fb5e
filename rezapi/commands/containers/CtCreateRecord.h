#pragma once
// The CreateContainer records that the container-creating commands build: a
// zeroed buffer from calloc(), freed with free(), filled one 32-bit word at a
// time, and the build modes a record names.

#include <stdint.h>
#include <stdlib.h>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// How the controller prepares a new container: build it, clear it, or neither.
enum : uint32_t { BUILD_NORMAL = 0, BUILD_CLEAR = 3, BUILD_NONE = 5 };

struct FreeDeleter {
  void operator()(unsigned char* p) const { free(p); }
};

// Sets word w (bytes 4w to 4w+3) of a record.
inline void putWord(unsigned char* r, uint32_t w, uint32_t v) { setRecordU32(r, 4 * w, v); }

STOR_NAMESPACE_END
