// Run by the cross-process test with JOVSIM_ROOT naming the driver's
// directory: checks that the simulated driver made that directory the path
// root, then creates a pool over one logical device and prints its id.
// Usage: tiering_pool_maker <pool name> <device number>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Harnoke/ZeltLinuxIoctlCommand.h"

int main(int argc, char** argv) {
  const char* root = getenv("JOVSIM_ROOT");
  if (argc != 3 || root == nullptr) return 2;
  if (zelt::systemRoot() != root) {
    fprintf(stderr, "path root is '%s', not '%s'\n", zelt::systemRoot().c_str(), root);
    return 3;
  }
  zelt::VirtualPoolSpec params;
  snprintf(params.name, sizeof params.name, "%s", argv[1]);
  params.NumValidLds = 1;
  params.Lds[0].LdIndex = static_cast<uint32_t>(atoi(argv[2]));
  params.totalCapacity = 1024;
  params.chunkSize = 8;
  params.tierLevel = 1;
  auto buffer = std::make_unique<zelt::_JOV_TIER_IOCTL_CREATE_BUFFER>();
  uint32_t result = zelt::ZeltLinuxIoctlCommand().createTier(buffer.get(), params);
  if (result != 0) {
    fprintf(stderr, "create pool: %u\n", result);
    return 4;
  }
  printf("%u\n", zelt::recordU32(buffer->bytes, 0x10));
  return 0;
}
