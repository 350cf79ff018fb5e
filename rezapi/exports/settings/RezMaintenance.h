#pragma once
// Controller-wide maintenance: pausing host I/O and letting it resume, bus
// and controller resets, the NVSRAM clear, the controller's device cache
// policy, the cache the controller preserved for logical drives that went
// away, the split of a device handle, and the clock synchronisation that the
// configuration read runs.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

// One preserved-cache entry: u16 logical-drive number (the key), u16, u32, u64.
struct _REZ_PRESERVED_CACHE_INFO_ENTRIES_V1 {
  unsigned char bytes[16];
};
static_assert(sizeof(_REZ_PRESERVED_CACHE_INFO_ENTRIES_V1) == 16, "a preserved-cache entry is 16 bytes");

// The list: u32 version (1 or 2), u32 count (at most 64), u32 extra word
// (version 2), then the entries from offset 16.
struct REZ_PRESERVED_CACHE_INFO {
  unsigned char bytes[16 + 64 * 16];
};
static_assert(sizeof(REZ_PRESERVED_CACHE_INFO) == 1040, "room for 64 preserved-cache entries");

extern "C" {
REZ_EXPORT unsigned int RezPauseResumeIo(void* handle, unsigned int seconds);
REZ_EXPORT unsigned int RezPauseResumeIoStatus(void* handle, unsigned int* state);
REZ_EXPORT unsigned int RezPauseResumeIoStatusEx(void* handle, unsigned int index, unsigned int* state);
REZ_EXPORT unsigned int RezResetScsiBus(void* handle, unsigned int bus);
REZ_EXPORT unsigned int RezResetScsiBusEx(void* handle, unsigned int index, unsigned int bus);
REZ_EXPORT unsigned int RezResetController(void* handle);
REZ_EXPORT unsigned int RezClearControllerNvsRam(void* handle);
REZ_EXPORT unsigned int RezSetControllerDeviceCachePolicy(void* handle, int first, int second);
REZ_EXPORT unsigned int RezClearPreservedLogicalDriveCache(void* handle, unsigned int logicalDrive);
REZ_EXPORT unsigned int RezGetPreservedLogicalDriveInfo(void* handle, REZ_PRESERVED_CACHE_INFO* list);
REZ_EXPORT unsigned int RezGetBusTargetLunFromDevHandle(void* handle, unsigned int deviceHandle, unsigned int* bus,
                                                        unsigned int* target, unsigned int* lun);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// Pauses (seconds not 0) or pauses and at once releases the controller's I/O,
// waiting up to 120 s for the controller to run again.
unsigned int internalPauseResumeIo(void* handle, unsigned int seconds, int flag);
// Corrects the controller's clock or UTC difference from the host's time
// when it drifted; 1 whenever there is nothing to correct.
unsigned int RezSyncTimeStructs(REZAPI_CONTEXT* ctx);

STOR_NAMESPACE_END
