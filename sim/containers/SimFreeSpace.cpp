/*
 * Places new partitions by first fit: one function gathers the sectors a slice's partitions hold,
 * the other walks them in order for a gap.
 */
#include "sim/containers/SimFreeSpace.h"

#include <algorithm>

#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

int64_t simFirstFit(uint64_t sliceSize, SimTakenSectors taken, uint64_t blocks) {
  std::sort(taken.begin(), taken.end());
  uint64_t start = kDataStart;
  for (const auto& extent : taken) {
    if (extent.first >= start + blocks) break;
    // The max keeps start from moving back when a stretch ends inside an earlier, longer one.
    start = std::max(start, extent.second);
  }
  if (start + blocks > kDataStart + sliceSize) return -1;
  return static_cast<int64_t>(start);
}

SimTakenSectors simTakenOn(const SimContainerSetup& setup, uint32_t slice) {
  SimTakenSectors taken;
  for (const SimPartition& p : setup.table) {
    if (p.ownerId() != 0 && p.quad(264) != 0 && p.slice() == slice) taken.push_back({p.quad(256), p.quad(256) + p.quad(264)});
  }
  return taken;
}

}  // namespace rezsim
STOR_NAMESPACE_END
