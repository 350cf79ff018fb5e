#pragma once
// The task exports: listing tasks and reading one task.

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/RezExport.h"
#include "rezapi/RezStorageDevice.h"
#include "rezapi/RezTaskRecords.h"

extern "C" {
// Tasks of a device or of a container (at most one of them, else 7), or of
// the controller. count gets the number found; out (outBytes bytes, or null
// for a count only) as many descriptors as fit: 5 when not all fit.
REZ_EXPORT unsigned int RezGetTaskList(void* handle, REZ_STORAGE_DEVICE* device, unsigned int* container,
                                       STORLIB_NS::REZ_TASK_DESCRIPTOR* out, unsigned int* count,
                                       unsigned int outBytes);
// 1 with the task's information; 100 unknown task, 111 ended (out untouched).
REZ_EXPORT unsigned int RezGetTaskDetails(void* handle, unsigned int task, STORLIB_NS::REZ_TASK_INFO* out);
}
