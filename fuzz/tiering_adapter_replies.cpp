// The tiering driver's replies to the adapter's operations: the statistics of
// a volume and their reset, pool and volume deletion, flush and metadata
// clearing, each followed by the tree refresh they cause, and the system
// build through the configuration builder. This program's jov_ioctl stands
// in for the driver and answers every request from the input: a status byte,
// a 16-bit length and that many bytes, repeated over the reply area of the
// requests whose replies carry data (so that short pieces still reach the
// counts at the end of large replies).
//
// Input byte 0 picks the operation, byte 1 the pool or volume it names.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidModel/Implementation/Harnoke/JovIoctl.h"
#include "RaidModel/Implementation/Harnoke/JovIoctlRecords.h"
#include "RaidModel/Implementation/Harnoke/JovUserStat.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltConfigBuilder.h"
#include "RaidModel/Implementation/Harnoke/ZeltSystem.h"
#include "fuzz/TieringFuzzGlobals.h"

using namespace STORLIB_NS;

namespace {

const uint8_t* g_data = nullptr;
size_t g_size = 0;
size_t g_at = 0;

// The size of a reply that carries data; 0 for a status-only reply.
size_t dataReplySize(uint32_t code) {
  switch (code) {
    case JOV_IOCTL_GET_INFO: return jovinfo::kSize;
    case JOV_IOCTL_GET_DEVICES: return jovdevices::kSize;
    case JOV_IOCTL_GET_TIERS: return jovtiers::kSize;
    case JOV_IOCTL_GET_VDS: return jovvds::kSize;
    case JOV_IOCTL_VD_STATS: return jovstats::kSize;
    case JOV_IOCTL_GET_EVENTS: return jovevents::kSize;
    default: return 0;
  }
}

}  // namespace

extern "C" short jov_ioctl(void* request) {
  if (g_size - g_at < 3) return -1;
  uint8_t* bytes = static_cast<uint8_t*>(request);
  const uint8_t status = g_data[g_at];
  const size_t length = std::min<size_t>(g_data[g_at + 1] | g_data[g_at + 2] << 8, g_size - g_at - 3);
  const uint8_t* piece = g_data + g_at + 3;
  g_at += 3 + length;
  const size_t size = dataReplySize(recordU32(bytes, jovheader::kCode));
  if (size > jovheader::kSize) {
    memset(bytes + jovheader::kSize, 0, size - jovheader::kSize);
    for (size_t at = jovheader::kSize; length > 0 && at < size; at += length) {
      memcpy(bytes + at, piece, std::min(length, size - at));
    }
  }
  setRecordU32(bytes, jovheader::kStatus, status);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const bool mapper = [] {
    const std::string root = tieringfuzz::scratchDir();
    mkdir((root + "/dev").c_str(), 0700);
    mkdir((root + "/dev/mapper").c_str(), 0700);
    std::ofstream(root + "/dev/mapper/jov_dev").close();
    return true;
  }();
  (void)mapper;
  g_data = data + 2;
  g_size = size - 2;
  g_at = 0;
  const unsigned id = data[1];
  ZeltSystem system;  // owns the tree from here
  if ((data[0] & 7) == 7) {
    ZeltConfigBuilder::getControllerCount();
    ZeltConfigBuilder::buildSystem(&system);
    return 0;
  }
  ZeltAdapter* adapter = ZeltAdapter::build();
  if (adapter == nullptr) return 0;
  system.addChild(adapter);
  switch (data[0] & 7) {
    case 0: {
      d_ioctl_user_stat stats{};
      adapter->getVirtualVolumeStats(&stats, id);
      break;
    }
    case 1:
      adapter->resetVirtualVolumeStats(id);
      break;
    case 2:
      adapter->deleteVirtualPool(id);
      break;
    case 3:
      adapter->deleteVirtualVolume(id);
      break;
    case 4:
      adapter->flushVirtualVolume(id);
      break;
    case 5:
      adapter->clearLogicalDeviceMetaData(id);
      break;
    default:
      adapter->getVirtualVolumeStats(static_cast<d_ioctl_user_stat*>(nullptr), id);
      break;
  }
  return 0;
}
