#pragma once
// The SSD cache pool's exports: drives added to and removed from the pool,
// the pool cleared, the background check, the cache's container list and
// features, dirty data, and the logical drives' SSD write-cache and
// preferred-cache settings. A controller without the cache generation an
// export needs answers 31 before anything is sent.

#include <stdint.h>

#include "rezapi/commands/containers/CtVandrellCommands.h"
#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

struct tag_REZ_CONTAINER;

extern "C" {
// *devices points to count drive addresses (1 to 256, on channels of mode
// 1); add non-zero adds them to the pool, zero removes them.
REZ_EXPORT unsigned int RezStorageDeviceSetCachePool(void* handle, REZ_STORAGE_DEVICE** devices, unsigned int* count,
                                                     int add);
REZ_EXPORT unsigned int RezClearVandrellPool(void* handle);
REZ_EXPORT unsigned int RezStartVandrellBgCheck(void* handle);
// list has room for *count entries; on 1 *count is the number of containers
// listed; 642 when none, 643 when they did not fit.
REZ_EXPORT unsigned int RezGetVandrellIndexList(void* handle, int32_t* list, unsigned int* count);
// features is zeroed, and filled only on 1.
REZ_EXPORT unsigned int RezGetVandrellFeatures(void* handle, VandrellFeatures* features);
// 639 when the cache holds data not yet written back, 640 when it does not.
REZ_EXPORT unsigned int RezHasDirtyData(void* handle);
// The same for one container; 641 when the controller cannot tell.
REZ_EXPORT unsigned int RezHasDirtyDataContainer(void* handle, const tag_REZ_CONTAINER* container);
REZ_EXPORT unsigned int RezVandrellWriteCacheDisableAll(void* handle);
// setting 1 is off; a policy of 5 or more goes as "any".
REZ_EXPORT unsigned int RezContainerSetVandrellWriteCacheSettings(void* handle, const tag_REZ_CONTAINER* container,
                                                                  unsigned int setting, unsigned int policy);
REZ_EXPORT unsigned int RezContainerSetWEMCacheSettings(void* handle, const tag_REZ_CONTAINER* container, int on);
}
