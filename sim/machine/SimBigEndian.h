#pragma once
// SAS addresses and identifiers travel in SCSI pages most significant byte
// first.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

// Writes `value` big-endian into the eight bytes at `at`.
inline void simPutBigEndian64(uint8_t* at, uint64_t value) {
  for (size_t i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(value >> (56 - 8 * i));
}

}  // namespace rezsim
STOR_NAMESPACE_END
