#pragma once
// Preparing drives for array use: one drive gets the controller's master
// record; a set of drives is initialised, given back (uninitialised) or
// protected in one physical-device operation, after which the caller's
// array and count name the drives the controller could not handle.

#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

extern "C" {
// Ends the drive's tasks when endTasks is set; with endTasks clear the drive
// must be readable (12), carry no controller or host record unless override
// is set (20) and hold no logical drive (137). 145 while a task runs on it.
REZ_EXPORT unsigned int RezInitStorageDeviceForRez(void* handle, int override, const REZ_STORAGE_DEVICE* device,
                                                   int endTasks);
// *devices points to *count drive addresses (1 to 256); bAllDrives is not
// supported (7). On 1 or 6 the array and count are rewritten.
REZ_EXPORT unsigned int RezInitStorageDeviceSetForRez(void* handle, int override, int endTasks,
                                                      REZ_STORAGE_DEVICE** devices, unsigned int* count,
                                                      int bAllDrives, int uninitialise);
// On 1 the array and count are rewritten.
REZ_EXPORT unsigned int RezProtectStorageDeviceSet(void* handle, REZ_STORAGE_DEVICE** devices, unsigned int* count,
                                                   int bAllDrives, int protect);
}
