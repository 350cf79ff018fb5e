// The first sectors of a container's host disk: the MBR partition types and,
// behind a protective MBR, the GPT header with its entry count and size. The
// input is the disk's start (any length, short reads included).

#include <stddef.h>
#include <stdint.h>

#include "RaidModel/Implementation/Qel/Logical/HostDiskPartitions.h"

using namespace STORLIB_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int state = hostDiskPartitionState(data, size);
  if (state < 0 || state > 2) __builtin_trap();
  return 0;
}
