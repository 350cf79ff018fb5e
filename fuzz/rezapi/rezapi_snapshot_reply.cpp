// The controller's snapshot replies: the 96-byte statistics (ratios divide by
// words of the reply) and the 384-byte snapshot map. Short inputs are padded
// with zeros, as the reply buffers are zeroed before the command.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/exports/containers/change/RezContainerOperation.h"
#include "rezapi/exports/containers/change/RezSnapshot.h"

using namespace STORLIB_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  unsigned char statistics[SNAPSHOT_INFO_SIZE] = {};
  memcpy(statistics, data, std::min<size_t>(size, sizeof statistics));
  REZ_SNAPSHOT_STATISTICS out{};
  RezSnapshotStatisticsFromReply(statistics, &out);

  unsigned char map[SNAPSHOT_MAP_SIZE] = {};
  memcpy(map, data, std::min<size_t>(size, sizeof map));
  volatile uint64_t mask = RezSnapshotSlotMask(map);
  (void)mask;
  return 0;
}
