#pragma once
// The payload of a raw container-creation request (container command 237):
// a stripe over whole drives on bus 0 unless a case changes it.

#include <string.h>

#include <cstdint>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"

namespace transporttest {

using STORLIB_NS::setRecordU16;
using STORLIB_NS::setRecordU32;
using STORLIB_NS::setRecordU64;

// RAID codes of the creation request.
constexpr uint8_t kStripe = 2, kMirror = 3, kRaid10 = 4, kRaid5 = 7, kRaid50 = 8;

struct Creation {
  uint8_t version = 1;
  uint8_t code = kStripe;
  uint16_t legs = 0;
  uint32_t number = 0;
  uint16_t chunkBlocks = 128;
  std::vector<uint32_t> targets = {0, 1};  // drives on bus 0, one segment each
  uint16_t declaredSegments = 0;           // 0: as many as there are

  std::vector<uint8_t> payload() const {
    const size_t segment = 12;
    std::vector<uint8_t> p(128 + segment * targets.size(), 0);
    p[0] = version;
    p[8] = code;
    setRecordU32(p.data(), 12, number);
    setRecordU16(p.data(), 26, chunkBlocks);
    setRecordU16(p.data(), 28, legs);
    setRecordU16(p.data(), 30, declaredSegments != 0 ? declaredSegments : static_cast<uint16_t>(targets.size()));
    setRecordU64(p.data(), 32, 0x8000 * targets.size());
    memcpy(p.data() + 40, "raw", 3);
    for (size_t i = 0; i < targets.size(); ++i) {
      setRecordU32(p.data(), 64 + segment * i, targets[i]);  // bus 0, lun 0
      setRecordU32(p.data(), 68 + segment * i, 128);         // first block of the slice's data
    }
    return p;
  }
};

}  // namespace transporttest
