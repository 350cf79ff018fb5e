#pragma once
// WRITE BUFFER as an initiator sends it to the simulated enclosure processor,
// and the additional sense code its answer carries.
#include <cstdint>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"

namespace writebuffer {

// The ten-byte command block: mode, buffer ID, a 24-bit buffer offset and a
// 24-bit parameter list length.
inline std::vector<uint8_t> writeBufferCdb(uint8_t mode, uint8_t buffer, uint32_t offset, uint32_t length) {
  return {0x3B,
          mode,
          buffer,
          static_cast<uint8_t>(offset >> 16),
          static_cast<uint8_t>(offset >> 8),
          static_cast<uint8_t>(offset),
          static_cast<uint8_t>(length >> 16),
          static_cast<uint8_t>(length >> 8),
          static_cast<uint8_t>(length),
          0};
}

// The additional sense code of a CHECK CONDITION answer; 0 for GOOD.
inline uint8_t senseCodeOf(const unsigned char (&reply)[52]) {
  return STORLIB_NS::recordU32(reply, 8) == 2 ? reply[20 + 12] : 0;
}

}  // namespace writebuffer
