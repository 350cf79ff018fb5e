// The tiering driver's replies to the pool and volume requests and to the
// cached logical drive (an internal pool, then a cache volume over it and
// the SSD pool, the pool deleted again when the volume fails): the status
// and the new object's id of each reply. This program's jov_ioctl answers
// every request from the input (fuzz/TieringReplyInput.h); the records the
// caller hands in come from the input's first bytes.
//
// Input byte 0 picks the operation, byte 1 the pool level, byte 2 the
// member count, byte 3 the pool or volume id; eight bytes of capacity
// follow, then the replies.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "RaidLib/Util/VirtualPoolSpec.h"
#include "RaidLib/Util/VirtualVolumeSpec.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "fuzz/TieringFuzzGlobals.h"
#include "fuzz/TieringReplyInput.h"

using namespace STORLIB_NS;

namespace {

constexpr size_t kHeader = 12;

VirtualPoolSpec poolSpec(const uint8_t* data, uint64_t capacity) {
  VirtualPoolSpec spec;
  strncpy(spec.name, "fuzzpool", sizeof spec.name - 1);
  strncpy(spec.description, "a pool from the fuzzer", sizeof spec.description - 1);
  spec.tierLevel = data[1];
  spec.NumValidLds = data[2];
  for (uint32_t i = 0; i < 8; ++i) spec.Lds[i].LdIndex = i + data[3];
  spec.poolID = data[3];
  spec.totalCapacity = capacity;
  spec.chunkSize = 1u << (data[1] & 31);
  spec.flag = data[0] >> 7;
  return spec;
}

VirtualVolumeSpec volumeSpec(const uint8_t* data, uint64_t capacity) {
  VirtualVolumeSpec spec;
  strncpy(spec.name, "fuzzvolume", sizeof spec.name - 1);
  strncpy(spec.description, "a volume from the fuzzer", sizeof spec.description - 1);
  spec.capacity = capacity;
  spec.numValidPools = data[2];
  for (uint32_t i = 0; i < 2; ++i) {
    spec.vdSources[i].tierID = data[3] + i;
    spec.vdSources[i].usedSize = capacity / 2;
  }
  spec.featureType1 = static_cast<EnumVirtualDeviceType>(data[1] % 8);
  spec.knobSetting = 1 + data[1] % 3;
  return spec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  tieringfuzz::scratchDir();
  uint64_t capacity = 0;
  memcpy(&capacity, data + 4, sizeof capacity);
  tieringreplies::answerFrom(data + kHeader, size - kHeader);
  ZeltAdapter adapter;  // the requests need no tree
  VirtualPoolSpec pool = poolSpec(data, capacity);
  VirtualVolumeSpec volume = volumeSpec(data, capacity);
  switch (data[0] % 5) {
    case 0:
      adapter.createVirtualPool(pool);
      break;
    case 1:
      adapter.modifyVirtualPool(data[3], pool);
      break;
    case 2: {
      VirtualPoolSpec ssd = poolSpec(data, capacity / 2);
      adapter.createCachedLD(pool, ssd, volume);
      break;
    }
    case 3:
      adapter.createVirtualVolume(volume);
      break;
    default:
      adapter.modifyVirtualVolume(data[3], volume);
      break;
  }
  return 0;
}
