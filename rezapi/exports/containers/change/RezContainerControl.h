#pragma once
// Exports that act on one container outside the container operation
// dispatcher: making a container number 0, its power-management timers,
// forcing an offline logical drive online, and the disk-manager queries of
// other hosts, which answer here without asking anything.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

struct tag_REZ_CONTAINER;

extern "C" {
// Makes the container number 0 and the former container 0 its number,
// through the highest free number (17 when none); a move that fails undoes
// the moves before it and its status is returned.
REZ_EXPORT unsigned int RezContainerSwapDrives(void* handle, const tag_REZ_CONTAINER* container);
// Sets the power-management timers (in the caller's units) and switch.
REZ_EXPORT unsigned int RezContainerSetPowerManagement(void* handle, const tag_REZ_CONTAINER* container, int enabled,
                                                       unsigned int standby, unsigned int off, unsigned int verify);
// Forces an offline logical drive online; 7 for command 0, else the
// controller's answer (1, 11, 612-618, or 6).
REZ_EXPORT unsigned int RezContainerForceOnline(void* handle, const tag_REZ_CONTAINER* container, unsigned int command,
                                                unsigned int parameter);
// Is-FT-disk 0, result 1.
REZ_EXPORT unsigned int RezNTCheckFTDiskOnContainer(void* handle, const tag_REZ_CONTAINER* container,
                                                    unsigned int* isFtDisk);
// 514; the buffer is not written.
REZ_EXPORT unsigned int RezNTGetByContainer(void* handle, const tag_REZ_CONTAINER* container, unsigned int size,
                                            void* buffer);
// Every output 0 (set before the handle is checked), result 1.
REZ_EXPORT unsigned int RezNTCheckDynamicDiskOnContainer(void* handle, const tag_REZ_CONTAINER* container,
                                                         unsigned int* partitionCount, unsigned int* isDynamic,
                                                         unsigned int* spansContainers, unsigned int* hasFileSystem);
}

STOR_NAMESPACE_BEGIN

enum : unsigned int {
  REZ_STS_FORCE_ONLINE_ORDER_UNKNOWN = 612,
  REZ_STS_FORCE_ONLINE_AGE_CHANGED = 613,
  REZ_STS_FORCE_ONLINE_TOO_FEW_PARTITIONS = 614,
  REZ_STS_FORCE_ONLINE_NO_PARTITIONS = 615,
  REZ_STS_FORCE_ONLINE_ALREADY_ONLINE = 616,
  REZ_STS_FORCE_ONLINE_MIRROR_HALF_UNKNOWN = 617,
  REZ_STS_FORCE_ONLINE_BAD_UID = 618
};

constexpr uint32_t CT_ENABLE_RAID_ENHANCED = 224;

STOR_NAMESPACE_END
