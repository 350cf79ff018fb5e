// The tiering driver's replies to the adapter's operations: the statistics of
// a volume and their reset, pool and volume deletion, flush and metadata
// clearing, each followed by the tree refresh they cause, and the system
// build through the configuration builder. This program's jov_ioctl stands
// in for the driver and answers every request from the input
// (fuzz/TieringReplyInput.h).
//
// Input byte 0 picks the operation, byte 1 the pool or volume it names.

#include <stddef.h>
#include <stdint.h>
#include <fstream>
#include <memory>
#include <string>

#include "RaidModel/Implementation/Harnoke/JovUserStat.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltConfigBuilder.h"
#include "RaidModel/Implementation/Harnoke/ZeltSystem.h"
#include "fuzz/TieringFuzzGlobals.h"
#include "fuzz/TieringReplyInput.h"

using namespace STORLIB_NS;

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
  tieringreplies::answerFrom(data + 2, size - 2);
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
